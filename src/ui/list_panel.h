// The one list component of the screens: the structure browser, the add list, the
// raw view and its editor, the file dialog's entries, the check list of a bit-flag
// field (and the forms' fields). A list has a number of entries, a cursor on one of
// them (its place) and the place shown on its first visible row; Up, Down, PgUp,
// PgDn, Home and End move them here and nowhere else (on_key). The screen that owns
// a list draws its rows through a callback, and the list draws what all lists share:
// the cursor bar, the marks that more rows stand above or below, and the scroll
// marker on a track.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/key_result.h"

namespace ui {

// The scroll marker on a track, and the track character it is erased with.
inline constexpr uint8_t kScrollMarker = 0xFE;
inline constexpr uint8_t kScrollMarkerColour = 0x5F;  // foreground 15 on background 5
inline constexpr uint8_t kScrollTrack = 0xB1;
inline constexpr uint8_t kScrollTrackColour = 0x57;  // foreground 7 on background 5

class ListPanel {
 public:
  // Up on the first entry and Down on the last.
  enum class Wrap : uint8_t {
    Never,         // they stop there
    WhenAllShown,  // they wrap while the whole list stands on its rows, else stop
    Always,        // they wrap, the view following to the other end
  };
  // How the view follows the cursor.
  enum class Scroll : uint8_t {
    // A row at a time as the cursor passes the first or last row; PgUp and PgDn move
    // the cursor and the view a page (as far as the list goes); Home and End go to the
    // first and last entry.
    ByRow,
    // Whole pages: Up and Down wrap within the page shown, PgUp and PgDn turn to the
    // page before or after (keeping the row, within the entries of a short last
    // page), Home and End go to the first entry of the first page and the last entry.
    ByPage,
  };

  struct Layout {
    uint8_t top = 1;   // the screen row of the first visible row
    uint8_t rows = 1;  // how many rows are visible (a page)
    // The columns of the cursor bar that toggle_bar inverts (0: none).
    uint8_t bar_left = 0, bar_right = 0;
    Wrap wrap = Wrap::WhenAllShown;
    Scroll scroll = Scroll::ByRow;
    // False: a view without a cursor, whose keys scroll the rows (a row, a page, to
    // the top or the bottom).
    bool cursor = true;
  };

  // The scroll marker's track: the marker stands at column, first_row + step(place,
  // count), each screen with its own scale.
  struct Track {
    uint8_t column = 1;
    uint8_t first_row = 1;
    unsigned (*step)(unsigned place, unsigned count) = nullptr;
  };

  explicit ListPanel(const Layout& layout) : layout_(layout) {}

  const Layout& layout() const { return layout_; }
  unsigned rows() const { return layout_.rows; }
  unsigned count() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The entry under the cursor (0 in an empty list).
  unsigned place() const { return place_; }
  // The entry on the first visible row.
  unsigned first() const { return first_; }
  // The cursor's row among the visible rows, and on the screen.
  unsigned row() const { return place_ - first_; }
  uint8_t screen_row() const { return static_cast<uint8_t>(layout_.top + row()); }
  // The first place the view can start at that still fills the rows.
  unsigned last_first() const { return count_ > layout_.rows ? count_ - layout_.rows : 0; }
  bool all_shown() const { return first_ == 0 && count_ <= layout_.rows; }
  bool more_above() const { return first_ > 0; }
  bool more_below() const { return first_ + layout_.rows < count_; }

  // The number of entries. A cursor past the new end goes to the last entry, the
  // view back no further than needed; a cursor within the list stays where it is.
  void set_count(unsigned count);
  // The entries the cursor may stand on (every one when none is given). The moving
  // keys pass over the others.
  void set_selectable(std::function<bool(unsigned)> selectable) { selectable_ = std::move(selectable); }
  // The cursor onto `place` (within the list), the view scrolled no further than
  // needed (ByPage: to the cursor's page).
  void set_place(unsigned place);
  // The cursor on `place` and the view from `first` on, as given where the list
  // allows it (a state kept elsewhere, put back); a view without a cursor takes
  // `first` only.
  void set_view(unsigned first, unsigned place);
  // When the cursor stands on an entry it may not, onto the nearest one it may,
  // looking in `direction` (-1 up, 1 down) first.
  void settle(int direction);

  // Up, Down, PgUp, PgDn, Home and End: Moved. Any other key: Ignored.
  KeyResult on_key(uint16_t key);

  // The rows must be drawn again: the view scrolled, or the screen under them was
  // drawn over (invalidate).
  bool needs_redraw() const { return redraw_; }
  void invalidate() { redraw_ = true; }
  // Calls draw_row(place, screen row) for every visible row that holds an entry,
  // and clears the redraw flag. The screen clears the rows first where it must.
  void draw(const std::function<void(unsigned place, uint8_t row)>& draw_row);

  // Inverts the cursor bar on the cursor's row (again: puts it back); nothing in an
  // empty list or a list without a bar.
  void toggle_bar() const;
  // At `column` of the first and last visible rows: 18h when more entries stand
  // above, 19h when more stand below, in `attribute`; where there are none, a blank
  // when `blank` is true, else the cell is left as it is.
  void draw_more_marks(uint8_t column, uint8_t attribute, bool blank = false) const;
  // The scroll marker, FEh in foreground 15 on background 5, on `track` for the
  // cursor's place; erase_marker puts the track's B1h in foreground 7 on background
  // 5 back where it was drawn last (nothing when it was not drawn).
  void draw_marker(const Track& track);
  void erase_marker();

 private:
  bool may_stand(unsigned place) const { return !selectable_ || selectable_(place); }
  // The nearest entry the cursor may stand on from `from` in `direction`, `from`
  // itself included; -1 when there is none.
  int nearest(int from, int direction) const;
  int first_selectable() const { return nearest(0, 1); }
  int last_selectable() const { return nearest(static_cast<int>(count_) - 1, -1); }
  void set_first(unsigned first);
  // The view moved as little as needed to show the cursor.
  void follow_cursor();
  void step(int direction);
  void page(int direction);
  void scroll_view(uint16_t key);
  void turn_page(uint16_t key);

  Layout layout_;
  unsigned count_ = 0, place_ = 0, first_ = 0;
  bool redraw_ = true;
  std::function<bool(unsigned)> selectable_;
  uint8_t marker_column_ = 0, marker_row_ = 0;  // where the marker was drawn (row 0: nowhere)
};

}  // namespace ui
