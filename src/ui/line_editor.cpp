#include "ui/line_editor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pc/presenter.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace ui {

// Key names in foreground 15 on background 0, their descriptions in foreground 7.

const char* const hint_text_input[] = {
    HINT_KEY "\x1B\x1A" HINT_TEXT "-Move cursor " HINT_KEY "ENTER" HINT_TEXT "-Update " HINT_KEY
             "ESC" HINT_TEXT "-Abort " HINT_KEY "INS" HINT_TEXT "-Ins/Rep " HINT_KEY "DEL" HINT_TEXT
             "-Delete " HINT_KEY "HOME" HINT_TEXT " " HINT_KEY "END" HINT_TEXT "        $"};
const char* const hint_string_field[] = {
    HINT_KEY "\x18\x19\x1B\x1A" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT "-Update DMI " HINT_KEY
             "ESC" HINT_TEXT "-Abort " HINT_KEY "INS" HINT_TEXT "-Ins/Rep " HINT_KEY "DEL" HINT_TEXT
             "-Delete " HINT_KEY "HOME" HINT_TEXT " " HINT_KEY "END" HINT_TEXT "    $"};
const char* const hint_device_field[] = {
    HINT_KEY "\x18\x19\x1B\x1A" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT "-Update DMI " HINT_KEY
             "ESC" HINT_TEXT "-Abort " HINT_KEY "F3" HINT_TEXT "/" HINT_KEY "F4" HINT_TEXT
             "-Add/Del device " HINT_KEY "INS" HINT_TEXT " " HINT_KEY "DEL" HINT_TEXT " " HINT_KEY
             "HOME" HINT_TEXT " " HINT_KEY "END" HINT_TEXT " $"};
const char* const hint_show_only[] = {HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "ESC" HINT_TEXT
                                               "-Abort                                               $"};

namespace {

constexpr uint8_t kBoxInside = 0x26;    // foreground 6 on background 2
constexpr uint8_t kFrameColour = 0x2B;  // foreground 11 on background 2
constexpr uint8_t kValueArea = 0x0F;    // foreground 15 on background 0

// The width of the widest label line as it shows on screen (escape bytes and the
// closing "$" take no column) and the number of lines.
void measure_labels(ScreenText labels, int& width, int& lines) {
  width = 0;
  lines = 0;
  for (ScreenText entry = labels; entry && *entry; ++entry) {
    const char* s = *entry;
    size_t n = std::strlen(s);
    const bool last = n > 0 && s[n - 1] == '$';
    int w = static_cast<int>(last ? n - 1 : n);
    for (size_t i = 0; i < n; ++i)
      if (static_cast<uint8_t>(s[i]) < 0x11) --w;
    width = std::max(width, w);
    ++lines;
    if (last) break;
  }
  if (lines == 0) lines = 1;
}

// The cells under a box, put back when it closes. Only the part on the screen is kept.
class SavedCells {
 public:
  SavedCells(int left, int top, int right, int bottom)
      : left_(std::max(left, 1)),
        top_(std::max(top, 1)),
        right_(std::min(right, 80)),
        bottom_(std::min(bottom, 25)) {
    if (right_ < left_ || bottom_ < top_) return;
    cells_.resize(static_cast<size_t>(right_ - left_ + 1) * (bottom_ - top_ + 1) * 2);
    save_screen_rect(u8(left_), u8(top_), u8(right_), u8(bottom_), cells_.data());
  }
  void restore() const {
    if (!cells_.empty()) restore_screen_rect(u8(left_), u8(top_), u8(right_), u8(bottom_), cells_.data());
  }

 private:
  static uint8_t u8(int v) { return static_cast<uint8_t>(v); }
  int left_, top_, right_, bottom_;
  std::vector<uint8_t> cells_;
};

// A character a person may type into a value. Control characters are refused: the
// screen format would take them for colour escapes and new lines.
bool typeable(uint8_t c) { return c >= 0x20; }

// The value being edited, its cursor and the scroll offset of its area.
class ValueEditor {
 public:
  ValueEditor(Input& input, int column, int row, int width, uint16_t max_length, uint8_t flags)
      : input_(input),
        column_(column),
        row_(row),
        width_(width),
        max_(max_length),
        flags_(flags),
        value_(static_cast<size_t>(max_length) + 6, '\0') {}

  // Runs the edit; true when the ending key (ended_by) keeps the value. A read-only
  // value ends at the first key.
  bool run(std::string_view text, uint8_t first_key, bool read_only) {
    start_value(text, first_key);
    set_cursor_size(static_cast<uint8_t>(input_.insert_mode * 10 + 2));
    clear_area();
    for (;;) {
      place_cursor();
      if (length_ > scroll_) draw_value();
      ended_by_ = input_.read_key();
      if (read_only) return false;
      switch (act(ended_by_)) {
        case Outcome::Keep: return true;
        case Outcome::Drop: return false;
        case Outcome::Continue: break;
      }
    }
  }
  uint16_t ended_by() const { return ended_by_; }

  std::string value() const { return std::string(value_.data(), static_cast<size_t>(length_)); }

 private:
  enum class Outcome { Continue, Keep, Drop };

  bool scrolls() const { return width_ < max_; }
  int last_position() const { return max_ - 1; }

  void start_value(std::string_view text, uint8_t first_key) {
    const auto typed = static_cast<uint8_t>(input_.last_key & 0xFF);
    if (first_key != 0 && input_.last_key != key::Enter && typed != 0 && typeable(typed)) {
      value_[0] = static_cast<char>(typed);
      length_ = 1;
    } else {
      // The text ends at its first NUL, and at most max_length characters of it are taken.
      text = text.substr(0, text.find('\0'));
      length_ = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(max_)));
      if (length_ > 0) std::memcpy(value_.data(), text.data(), static_cast<size_t>(length_));
    }
    cursor_ = length_ <= width_ ? length_ : 0;
    scroll_ = 0;
  }

  void clear_area() const {
    fill_window(static_cast<uint8_t>(column_), static_cast<uint8_t>(row_),
                static_cast<uint8_t>(column_ + width_ - 1), static_cast<uint8_t>(row_), kValueArea);
  }

  void place_cursor() const {
    const int offset = cursor_ - scroll_;
    const int column = offset < width_ ? column_ + offset : column_ + width_ - 1;
    move_cursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row_));
  }

  // The visible part of the value in foreground 7 on background 0: from the scroll
  // offset, or behind the lead mark once the start is scrolled away.
  void draw_value() const {
    clear_area();
    const int from = scroll_ == 0 ? 0 : scroll_ + 1;
    std::string shown(value_.data() + std::min(from, length_), value_.data() + length_);
    // Control bytes a stored string may hold show as "?", as the forms show them:
    // printed raw they would be colour escapes and line breaks. The value keeps them.
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return !typeable(static_cast<uint8_t>(c)); }, '?');
    shown.push_back('$');
    const char* const list[] = {shown.c_str()};
    uint8_t column = static_cast<uint8_t>(column_);
    uint8_t row = static_cast<uint8_t>(row_);
    if (scroll_ > 0) row |= kLeadMark;
    if (scrolls()) {
      column |= kClip;
      if (length_ <= width_) row |= kNoContinue;
    }
    show_text(column, row, list);
  }

  void scroll_after_moving_right() {
    if (!scrolls()) return;
    const int offset = cursor_ - scroll_;
    if ((offset == width_ - 1 && cursor_ < length_ - 1) || offset >= width_) ++scroll_;
  }

  void scroll_after_typing() {
    if (!scrolls()) return;
    const int offset = cursor_ - scroll_;
    if ((offset == width_ - 1 && cursor_ < length_ - 1) || offset > width_) ++scroll_;
  }

  // After a jump of several positions: the view follows the cursor as it does for
  // single steps, so that the cursor shown is where the next character goes.
  void bring_cursor_into_view() {
    if (!scrolls()) return;
    if (cursor_ < scroll_) scroll_ = cursor_;
    if (cursor_ == scroll_ && scroll_ > 0) --scroll_;  // the lead mark hides position S
    while ((cursor_ - scroll_ == width_ - 1 && cursor_ < length_ - 1) || cursor_ - scroll_ >= width_)
      ++scroll_;
  }

  void move_left() {
    if (cursor_ - scroll_ == width_) --cursor_;
    if (cursor_ > 0) --cursor_;
    if (cursor_ == scroll_ && scroll_ > 0) --scroll_;
  }

  void delete_at_cursor() {
    if (cursor_ >= length_) return;
    std::memmove(&value_[cursor_], &value_[cursor_ + 1], static_cast<size_t>(length_ - cursor_ - 1));
    --length_;
    value_[length_] = '\0';
    if (length_ == 0) put_cell(static_cast<int8_t>(column_), static_cast<int8_t>(row_), ' ', kValueArea);
  }

  void pad_to(int p) {
    for (int i = length_; i < p; ++i) value_[i] = ' ';
  }

  void type(char c) {
    const int p = cursor_;
    if (p >= last_position()) {
      // The last position (or behind a full value): written in place; a character
      // at max_length lies outside the value and is lost.
      pad_to(p);
      value_[p] = c;
      length_ = max_;
      scroll_ = std::max(0, max_ - width_);
      return;
    }
    if (input_.insert_mode) {
      if (p <= length_) {
        const int kept = length_ < max_ ? length_ : max_ - 1;  // a full value drops its last character
        std::memmove(&value_[p + 1], &value_[p], static_cast<size_t>(kept - p));
        value_[p] = c;
        length_ = kept + 1;
      } else {
        pad_to(p);
        value_[p] = c;
        length_ = p + 1;
      }
    } else {
      if (p >= length_) {
        pad_to(p);
        length_ = p + 1;
      }
      value_[p] = c;
    }
    cursor_ = p + 1;
    scroll_after_typing();
  }

  Outcome act(uint16_t k) {
    const bool form = flags_ & kFormField;
    switch (k) {
      case key::Enter:
      case key::F10: return Outcome::Keep;
      case key::Esc: return form ? Outcome::Keep : Outcome::Drop;
      case key::Up:
      case key::Down:
      case key::PgUp:
      case key::PgDn: return form ? Outcome::Keep : Outcome::Continue;
      case key::F3:
      case key::F4: return (flags_ & kDeviceKeys) ? Outcome::Keep : Outcome::Continue;
      case key::Right:
        cursor_ = std::min(cursor_ + 1, last_position());
        scroll_after_moving_right();
        break;
      case key::Left: move_left(); break;
      case key::Home: cursor_ = scroll_ = 0; break;
      case key::End:
        cursor_ = length_;
        scroll_ = length_ > width_ ? length_ - width_ : 0;
        cursor_ = std::min(cursor_, last_position());
        break;
      case key::Tab:
        cursor_ = std::min(cursor_ + 8, last_position());
        bring_cursor_into_view();
        break;
      case key::ShiftTab:
        cursor_ = std::max(cursor_ - 8, 0);
        bring_cursor_into_view();
        break;
      case key::Del: delete_at_cursor(); break;
      case key::Backspace:
        if (cursor_ > 0) {
          move_left();
          delete_at_cursor();
        }
        break;
      case key::Ins:
        input_.insert_mode = static_cast<uint8_t>(1 - input_.insert_mode);
        set_cursor_size(input_.insert_mode ? 12 : 2);
        break;
      default:
        if (const auto c = static_cast<uint8_t>(k & 0xFF); c != 0 && typeable(c)) type(static_cast<char>(c));
        break;
    }
    return Outcome::Continue;
  }

  Input& input_;
  const int column_, row_, width_, max_;
  const uint8_t flags_;
  std::vector<char> value_;
  int length_ = 0, cursor_ = 0, scroll_ = 0;
  uint16_t ended_by_ = 0;
};

// A box (or a line's value area), drawn: where it stands and the cells under it.
struct Box {
  int left, top, width, label_width, frame;
  SavedCells saved;
};

Box open_box(uint8_t column, uint8_t row, ScreenText labels, uint16_t max_length, uint8_t flags) {
  int label_width = 0, lines = 1;
  if (labels) measure_labels(labels, label_width, lines);

  int width = label_width + max_length;
  if ((flags & kClipValue) && width > 80 - column) width = 80 - column;
  if (max_length > 0) width = std::max(width, label_width + 1);  // room for the cursor at least
  const int frame = (flags & kFramed) ? 1 : 0;
  int left = column, top = row;
  if (left + width + 2 * frame - 1 > 80) left = 80 - width - frame;
  if (top + lines + 2 * frame - 1 > 25) top = 24 - lines;
  // A box larger than the screen starts at its top-left corner.
  left = std::max(left, 1);
  top = std::max(top, 1);
  const int right = left + width + 2 * frame - 1;
  const int bottom = top + lines + 2 * frame - 1;

  SavedCells saved(left, top, right, bottom);
  auto u8 = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  fill_window(u8(left + frame), u8(top + frame), u8(left + frame + width - 1), u8(top + frame + lines - 1),
              kBoxInside);
  if (frame) draw_frame(u8(left), u8(top), u8(width + 2), u8(lines + 2), 1, kFrameColour, kFrameColour);
  if (labels) show_text(u8(left + frame), u8(top + frame), labels);
  return {left, top, width, label_width, frame, std::move(saved)};
}

// A message box left on the screen while the caller works.
void leave_box_up() {
  hide_cursor();
  platform::screen_present();  // the box shows while the caller works
}

// What a box or a line ended with: the key, and whether the value is kept.
struct Ended {
  uint16_t key = 0;
  bool keep = false;
};

// Every box and line: labels in a box and, with max_length > 0, a value edited on
// its first line (`value` in and, when kept, out). A box with kNoWait and no value
// is left on the screen and ends at once.
Ended run_line(Input& input, uint8_t column, uint8_t row, ScreenText labels, std::string* value,
               uint16_t max_length, uint8_t flags, uint8_t first_key, const FormFlags* form) {
  const Box box = open_box(column, row, labels, max_length, flags);
  if (max_length == 0) {
    if (flags & kNoWait) {
      leave_box_up();
      return {};
    }
    const uint16_t k = input.read_key();
    hide_cursor();
    box.saved.restore();
    return {k, false};
  }

  const bool show_only = form && form->show_only_mode == 1;
  if (flags & kFormField)
    show_text(1, 25,
              show_only               ? hint_show_only
              : (flags & kDeviceKeys) ? hint_device_field
                                      : hint_string_field);
  else
    show_text(1, 25, hint_text_input);

  // The value area: the row below the labels' first line, right of the labels, as
  // wide as the box leaves for the value.
  ValueEditor editor(input, box.left + box.frame + box.label_width, box.top + box.frame,
                     box.width - box.label_width, max_length, flags);
  const bool read_only = (flags & kFormField) && form && form->string_read_only == 1;
  const bool keep = editor.run(value ? std::string_view(*value) : std::string_view(), first_key, read_only);
  hide_cursor();
  if (!(flags & kNoWait)) box.saved.restore();
  if (keep && value) *value = editor.value();
  return {editor.ended_by(), keep};
}

uint8_t area_flags(InputArea area) {
  return static_cast<uint8_t>((area.clip ? kClipValue : 0) | (area.stays ? kNoWait : 0));
}

}  // namespace

uint16_t message_box(Input& input, uint8_t column, uint8_t row, ScreenText lines, BoxFrame frame) {
  return run_line(input, column, row, lines, nullptr, 0, frame == BoxFrame::Framed ? kFramed : 0, 0, nullptr)
      .key;
}

bool ask(Input& input, uint8_t column, uint8_t row, ScreenText lines, BoxFrame frame) {
  return is_yes(message_box(input, column, row, lines, frame));
}

void open_window(uint8_t column, uint8_t row, ScreenText lines) {
  open_box(column, row, lines, 0, kFramed | kNoWait);
  leave_box_up();
}

TextInput input_text(Input& input, uint8_t column, uint8_t row, std::string_view text, uint16_t max_length,
                     InputArea area) {
  std::string value(text);
  const Ended ended = run_line(input, column, row, nullptr, &value, max_length, area_flags(area), 0, nullptr);
  const InputEnd end = ended.key == key::Enter ? InputEnd::Enter
                       : ended.key == key::F10 ? InputEnd::F10
                                               : InputEnd::Esc;
  return {end, std::move(value)};  // given up, the text as it was given
}

FieldEdit edit_form_field(Input& input, const FormFlags* form, uint8_t column, uint8_t row,
                          std::string_view text, uint16_t max_length, InputArea area, bool device_keys) {
  std::string value(text);
  const auto flags = static_cast<uint8_t>(kFormField | area_flags(area) | (device_keys ? kDeviceKeys : 0));
  const Ended ended = run_line(input, column, row, nullptr, &value, max_length, flags, 0, form);
  return {ended.key, std::move(value)};
}

void edit_field(Input& input, uint8_t column, uint8_t row, ScreenText labels, char* text, uint16_t max_length,
                uint8_t flags, uint8_t first_key, const FormFlags* form) {
  std::string value = text ? std::string(text, strnlen(text, max_length)) : std::string();
  const Ended ended =
      run_line(input, column, row, labels, text ? &value : nullptr, max_length, flags, first_key, form);
  if (ended.keep && text) {
    std::memcpy(text, value.data(), value.size());
    text[value.size()] = '\0';
  }
}

}  // namespace ui
