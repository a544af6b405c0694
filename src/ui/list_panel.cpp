#include "ui/list_panel.h"

#include <algorithm>

#include "ui/keyboard.h"
#include "ui/screen.h"

namespace ui {

namespace {

bool is_moving_key(uint16_t k) {
  return k == key::Up || k == key::Down || k == key::PgUp || k == key::PgDn || k == key::Home ||
         k == key::End;
}

}  // namespace

void ListPanel::set_first(unsigned first) {
  if (first == first_) return;
  first_ = first;
  redraw_ = true;
}

void ListPanel::follow_cursor() {
  if (place_ < first_) set_first(place_);
  if (place_ >= first_ + layout_.rows) set_first(place_ - layout_.rows + 1);
}

int ListPanel::nearest(int from, int direction) const {
  for (int p = from; p >= 0 && p < static_cast<int>(count_); p += direction)
    if (may_stand(static_cast<unsigned>(p))) return p;
  return -1;
}

void ListPanel::set_count(unsigned count) {
  count_ = count;
  if (count == 0) {
    place_ = 0;
    set_first(0);
    return;
  }
  if (!layout_.cursor) {
    set_first(std::min(first_, last_first()));
    return;
  }
  if (place_ < count) return;
  place_ = count - 1;
  if (layout_.scroll == Scroll::ByPage) {
    set_first(place_ / layout_.rows * layout_.rows);
  } else {
    set_first(std::min(first_, last_first()));
    follow_cursor();
  }
}

void ListPanel::set_place(unsigned place) {
  place_ = count_ == 0 ? 0 : std::min(place, count_ - 1);
  if (layout_.scroll == Scroll::ByPage)
    set_first(place_ / layout_.rows * layout_.rows);
  else
    follow_cursor();
}

void ListPanel::set_view(unsigned first, unsigned place) {
  if (!layout_.cursor) {
    set_first(std::min(first, last_first()));
    return;
  }
  place_ = count_ == 0 ? 0 : std::min(place, count_ - 1);
  set_first(std::min(first, place_));
  follow_cursor();
}

void ListPanel::settle(int direction) {
  if (count_ == 0 || may_stand(place_)) return;
  int p = nearest(static_cast<int>(place_), direction);
  if (p < 0) p = nearest(static_cast<int>(place_), -direction);
  if (p >= 0) set_place(static_cast<unsigned>(p));
}

void ListPanel::step(int direction) {
  int p = nearest(static_cast<int>(place_) + direction, direction);
  if (p < 0) {
    const bool wrap = layout_.wrap == Wrap::Always || (layout_.wrap == Wrap::WhenAllShown && all_shown());
    if (!wrap) return;
    p = direction > 0 ? first_selectable() : last_selectable();
    if (p < 0) return;
  }
  place_ = static_cast<unsigned>(p);
  follow_cursor();
}

void ListPanel::page(int direction) {
  const int rows = layout_.rows;
  const int target = std::clamp(static_cast<int>(place_) + direction * rows, 0, static_cast<int>(count_) - 1);
  int p = nearest(target, direction);
  if (p < 0) p = nearest(target, -direction);
  if (p < 0) return;
  place_ = static_cast<unsigned>(p);
  set_first(direction > 0 ? std::min(first_ + layout_.rows, last_first())
                          : (first_ > layout_.rows ? first_ - layout_.rows : 0));
  follow_cursor();
}

void ListPanel::scroll_view(uint16_t k) {
  const unsigned rows = layout_.rows;
  switch (k) {
    case key::Up: set_first(first_ > 0 ? first_ - 1 : 0); break;
    case key::Down: set_first(std::min(first_ + 1, last_first())); break;
    case key::PgUp: set_first(first_ > rows ? first_ - rows : 0); break;
    case key::PgDn: set_first(std::min(first_ + rows, last_first())); break;
    case key::Home: set_first(0); break;
    default: set_first(last_first()); break;  // End
  }
}

void ListPanel::turn_page(uint16_t k) {
  const unsigned rows = layout_.rows;
  const unsigned row = place_ - first_;
  const unsigned on_page = std::min(rows, count_ - first_);
  switch (k) {
    case key::Up: place_ = first_ + (row == 0 ? on_page - 1 : row - 1); break;
    case key::Down: place_ = first_ + (row + 1 >= on_page ? 0 : row + 1); break;
    case key::PgUp:
      if (first_ == 0) return;
      set_first(first_ - rows);
      place_ = first_ + row;
      break;
    case key::PgDn:
      if (first_ + rows >= count_) return;
      set_first(first_ + rows);
      place_ = first_ + std::min(row, std::min(rows, count_ - first_) - 1);
      break;
    case key::Home:
      set_first(0);
      place_ = 0;
      break;
    default:  // End
      set_first((count_ - 1) / rows * rows);
      place_ = count_ - 1;
      break;
  }
}

KeyResult ListPanel::on_key(uint16_t k) {
  if (!is_moving_key(k)) return KeyResult::Ignored;
  if (count_ == 0) return KeyResult::Moved;
  if (!layout_.cursor) {
    scroll_view(k);
  } else if (layout_.scroll == Scroll::ByPage) {
    turn_page(k);
  } else {
    switch (k) {
      case key::Up: step(-1); break;
      case key::Down: step(1); break;
      case key::PgUp: page(-1); break;
      case key::PgDn: page(1); break;
      case key::Home:
        if (const int p = first_selectable(); p >= 0) {
          place_ = static_cast<unsigned>(p);
          set_first(0);
          follow_cursor();
        }
        break;
      default:  // End
        if (const int p = last_selectable(); p >= 0) {
          place_ = static_cast<unsigned>(p);
          set_first(last_first());
          follow_cursor();
        }
        break;
    }
  }
  return KeyResult::Moved;
}

void ListPanel::draw(const std::function<void(unsigned place, uint8_t row)>& draw_row) {
  for (unsigned i = 0; i < layout_.rows && first_ + i < count_; ++i)
    draw_row(first_ + i, static_cast<uint8_t>(layout_.top + i));
  redraw_ = false;
}

void ListPanel::toggle_bar() const {
  if (count_ == 0 || layout_.bar_left == 0) return;
  invert_area(layout_.bar_left, screen_row(), layout_.bar_right, screen_row());
}

void ListPanel::draw_more_marks(uint8_t column, uint8_t attribute, bool blank) const {
  const auto c = static_cast<int8_t>(column);
  if (more_above() || blank)
    put_cell(c, static_cast<int8_t>(layout_.top), more_above() ? 0x18 : ' ', attribute);
  if (more_below() || blank)
    put_cell(c, static_cast<int8_t>(layout_.top + layout_.rows - 1), more_below() ? 0x19 : ' ', attribute);
}

void ListPanel::draw_marker(const Track& track) {
  marker_column_ = track.column;
  marker_row_ = static_cast<uint8_t>(track.first_row + track.step(place_, count_));
  put_cell(static_cast<int8_t>(marker_column_), static_cast<int8_t>(marker_row_), kScrollMarker,
           kScrollMarkerColour);
}

void ListPanel::erase_marker() {
  if (marker_row_ == 0) return;
  put_cell(static_cast<int8_t>(marker_column_), static_cast<int8_t>(marker_row_), kScrollTrack,
           kScrollTrackColour);
  marker_row_ = 0;
}

}  // namespace ui
