// The list component: the moving keys in every kind of list (scrolling by rows, by
// pages, without a cursor, with entries the cursor passes over), lists shorter than
// a page and empty ones, a count that shrinks under the cursor, the redraw flag, and
// what it draws: rows, the cursor bar, the more-above and more-below marks and the
// scroll marker.
#include "ui/list_panel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/screen_reader.h"
#include "support/scripted_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace {

using support::attr_at;
using support::char_at;
using ui::KeyResult;
using ui::ListPanel;
namespace key = ui::key;

using Wrap = ListPanel::Wrap;
using Scroll = ListPanel::Scroll;

constexpr ListPanel::Layout rows_of(uint8_t rows, Wrap wrap = Wrap::WhenAllShown,
                                    Scroll scroll = Scroll::ByRow) {
  return {.top = 4, .rows = rows, .wrap = wrap, .scroll = scroll};
}
constexpr ListPanel::Layout kFour = rows_of(4);
constexpr ListPanel::Layout kFourWrapping = rows_of(4, Wrap::Always);
constexpr ListPanel::Layout kFourStopping = rows_of(4, Wrap::Never);
constexpr ListPanel::Layout kFourPaged = rows_of(4, Wrap::WhenAllShown, Scroll::ByPage);
constexpr ListPanel::Layout kFourView{.top = 4, .rows = 4, .cursor = false};
// A form: 16 rows, wrapping at both ends.
constexpr ListPanel::Layout kForm = rows_of(16, Wrap::Always);

struct View {
  unsigned first, place;
  bool operator==(const View&) const = default;
};

std::ostream& operator<<(std::ostream& out, const View& v) {
  return out << "{first " << v.first << ", place " << v.place << "}";
}

TEST(ListPanel, MovingKeysInEveryKindOfList) {
  struct Case {
    const char* name;
    ListPanel::Layout layout;
    unsigned count;
    View start;
    std::vector<uint16_t> keys;
    View end;
  } cases[] = {
      // Rows of a long list (10 entries, 4 rows): the view follows the cursor.
      {"Down within the rows", kFour, 10, {0, 0}, {key::Down}, {0, 1}},
      {"Down on the last row scrolls by one", kFour, 10, {0, 3}, {key::Down}, {1, 4}},
      {"Down on the last entry stops", kFour, 10, {6, 9}, {key::Down}, {6, 9}},
      {"Up on the first entry stops", kFour, 10, {0, 0}, {key::Up}, {0, 0}},
      {"Up on the first row scrolls back by one", kFour, 10, {3, 3}, {key::Up}, {2, 2}},
      {"PgDn: cursor and view a page on", kFour, 10, {0, 1}, {key::PgDn}, {4, 5}},
      {"PgDn twice: the view as far as it goes", kFour, 10, {0, 1}, {key::PgDn, key::PgDn}, {6, 9}},
      {"PgUp: a page back", kFour, 10, {6, 9}, {key::PgUp}, {2, 5}},
      {"PgUp near the top: the first", kFour, 10, {0, 2}, {key::PgUp}, {0, 0}},
      {"End", kFour, 10, {0, 0}, {key::End}, {6, 9}},
      {"Home", kFour, 10, {6, 9}, {key::Home}, {0, 0}},
      // A list that fits its rows wraps, unless it never does.
      {"Up on the first of a short list: the last", kFour, 3, {0, 0}, {key::Up}, {0, 2}},
      {"Down on the last of a short list: the first", kFour, 3, {0, 2}, {key::Down}, {0, 0}},
      {"a list exactly as long as the rows wraps", kFour, 4, {0, 3}, {key::Down}, {0, 0}},
      {"PgDn in a short list: the last", kFour, 3, {0, 0}, {key::PgDn}, {0, 2}},
      {"PgUp in a short list: the first", kFour, 3, {0, 2}, {key::PgUp}, {0, 0}},
      {"End in a short list", kFour, 3, {0, 0}, {key::End}, {0, 2}},
      {"a stopping list does not wrap", kFourStopping, 3, {0, 0}, {key::Up}, {0, 0}},
      {"nor at its end", kFourStopping, 3, {0, 2}, {key::Down}, {0, 2}},
      {"one entry", kFour, 1, {0, 0}, {key::Down, key::Up, key::PgDn, key::End}, {0, 0}},
      // A list that always wraps takes the view to the other end.
      {"Up on the first of a long wrapping list", kFourWrapping, 10, {0, 0}, {key::Up}, {6, 9}},
      {"Down on the last of a long wrapping list", kFourWrapping, 10, {6, 9}, {key::Down}, {0, 0}},
      // Pages (4 rows, 10 entries: 0-3, 4-7, 8-9).
      {"pages: Down on a page's last row wraps to its first", kFourPaged, 10, {0, 3}, {key::Down}, {0, 0}},
      {"pages: Up on a page's first row wraps to its last", kFourPaged, 10, {4, 4}, {key::Up}, {4, 7}},
      {"pages: Down on a short last page wraps within it", kFourPaged, 10, {8, 9}, {key::Down}, {8, 8}},
      {"pages: PgDn keeps the row", kFourPaged, 10, {0, 2}, {key::PgDn}, {4, 6}},
      {"pages: PgDn onto a short page stops at its last", kFourPaged, 10, {4, 7}, {key::PgDn}, {8, 9}},
      {"pages: PgDn on the last page does nothing", kFourPaged, 10, {8, 9}, {key::PgDn}, {8, 9}},
      {"pages: PgUp keeps the row", kFourPaged, 10, {8, 9}, {key::PgUp}, {4, 5}},
      {"pages: PgUp on the first page does nothing", kFourPaged, 10, {0, 1}, {key::PgUp}, {0, 1}},
      {"pages: Home", kFourPaged, 10, {8, 9}, {key::Home}, {0, 0}},
      {"pages: End", kFourPaged, 10, {0, 1}, {key::End}, {8, 9}},
      // A view without a cursor: the keys scroll it.
      {"view: Down scrolls by one", kFourView, 10, {0, 0}, {key::Down}, {1, 0}},
      {"view: Down at the bottom stops", kFourView, 10, {6, 0}, {key::Down}, {6, 0}},
      {"view: Up at the top stops", kFourView, 10, {0, 0}, {key::Up}, {0, 0}},
      {"view: PgDn, then as far as it goes", kFourView, 10, {0, 0}, {key::PgDn, key::PgDn}, {6, 0}},
      {"view: PgUp", kFourView, 10, {6, 0}, {key::PgUp}, {2, 0}},
      {"view: End", kFourView, 10, {0, 0}, {key::End}, {6, 0}},
      {"view: Home", kFourView, 10, {6, 0}, {key::Home}, {0, 0}},
      {"view: a short view does not scroll", kFourView, 3, {0, 0}, {key::Down, key::End}, {0, 0}},
      // A form of 32 fields on 16 rows.
      {"form: PgDn from the first field", kForm, 32, {0, 0}, {key::PgDn}, {16, 16}},
      {"form: PgDn from the last page", kForm, 32, {16, 20}, {key::PgDn}, {16, 31}},
      {"form: PgUp from the last field", kForm, 32, {16, 31}, {key::PgUp}, {0, 15}},
      {"form: End", kForm, 32, {0, 3}, {key::End}, {16, 31}},
      {"form: Home", kForm, 32, {16, 31}, {key::Home}, {0, 0}},
      {"form: Down on the last field wraps to the first", kForm, 32, {16, 31}, {key::Down}, {0, 0}},
      {"form: Up on the first field wraps to the last", kForm, 32, {0, 0}, {key::Up}, {16, 31}},
      {"form: PgDn in a form that fits", kForm, 9, {0, 2}, {key::PgDn}, {0, 8}},
      // An empty list: the keys are the list's, nothing moves.
      {"empty", kFour, 0, {0, 0}, {key::Down, key::Up, key::PgDn, key::PgUp, key::End, key::Home}, {0, 0}},
      {"empty pages", kFourPaged, 0, {0, 0}, {key::Down, key::PgDn, key::End}, {0, 0}},
      {"empty view", kFourView, 0, {0, 0}, {key::Down, key::End}, {0, 0}},
  };
  for (const auto& c : cases) {
    ListPanel list(c.layout);
    list.set_count(c.count);
    list.set_view(c.start.first, c.start.place);
    ASSERT_EQ((View{list.first(), list.place()}), c.start) << c.name;
    for (uint16_t k : c.keys) EXPECT_EQ(list.on_key(k), KeyResult::Moved) << c.name;
    EXPECT_EQ((View{list.first(), list.place()}), c.end) << c.name;
    if (c.layout.cursor) {
      EXPECT_EQ(list.row(), c.end.place - c.end.first) << c.name;
    }
  }
}

TEST(ListPanel, OtherKeysAreIgnoredAndChangeNothing) {
  ListPanel list(kFour);
  list.set_count(10);
  list.set_view(2, 4);
  for (uint16_t k : {key::Enter, key::Esc, key::Left, key::Right, key::F10, key::Del, key::y}) {
    EXPECT_EQ(list.on_key(k), KeyResult::Ignored) << std::hex << k;
    EXPECT_EQ((View{list.first(), list.place()}), (View{2, 4}));
  }
}

// The raw editor's lines: a title line, byte lines, a blank and a heading, strings.
// The cursor passes over the lines it cannot stand on.
TEST(ListPanel, TheCursorPassesOverEntriesItMayNotStandOn) {
  const std::set<unsigned> closed = {0, 3, 4};
  struct Case {
    const char* name;
    View start;
    uint16_t key;
    View end;
  } cases[] = {
      {"Down over two", {0, 2}, key::Down, {2, 5}},
      {"Up over two", {2, 5}, key::Up, {2, 2}},
      {"Up on the first it may stand on stops", {1, 1}, key::Up, {1, 1}},
      {"Home: the first it may stand on, the view at the top", {2, 5}, key::Home, {0, 1}},
      {"End", {0, 1}, key::End, {4, 7}},
      {"PgUp onto a closed entry goes on up", {4, 7}, key::PgUp, {0, 2}},
      {"PgDn onto a closed entry goes on down", {0, 0}, key::PgDn, {4, 5}},
  };
  for (const auto& c : cases) {
    ListPanel list(kFourStopping);
    list.set_selectable([&](unsigned place) { return !closed.contains(place); });
    list.set_count(8);
    list.set_view(c.start.first, c.start.place);
    list.on_key(c.key);
    EXPECT_EQ((View{list.first(), list.place()}), c.end) << c.name;
  }

  // settle: from a closed entry to the nearest open one, in the direction asked
  // first, else the other way.
  ListPanel list(kFourStopping);
  list.set_selectable([&](unsigned place) { return !closed.contains(place); });
  list.set_count(8);
  list.set_view(0, 3);
  list.settle(-1);
  EXPECT_EQ(list.place(), 2u);
  list.set_view(0, 0);
  list.settle(-1);
  EXPECT_EQ(list.place(), 1u);
  list.set_view(0, 4);
  list.settle(1);
  EXPECT_EQ(list.place(), 5u);
}

TEST(ListPanel, AShorterListKeepsTheCursorWithinIt) {
  struct Case {
    const char* name;
    ListPanel::Layout layout;
    unsigned count;
    View start;
    unsigned new_count;
    View end;
  } cases[] = {
      // The browser after deletions: the last structure of a scrolled list, of an
      // unscrolled one, and another one.
      {"the last of a scrolled list", rows_of(20), 25, {5, 24}, 24, {4, 23}},
      {"the last of an unscrolled list", rows_of(20), 5, {0, 4}, 4, {0, 3}},
      {"another one: the cursor stays", rows_of(20), 21, {1, 6}, 20, {1, 6}},
      {"far shorter", rows_of(20), 40, {20, 39}, 10, {0, 9}},
      {"none left", rows_of(20), 5, {0, 3}, 0, {0, 0}},
      {"pages: onto the new last page", kFourPaged, 10, {8, 9}, 6, {4, 5}},
      {"a view scrolls back to fill its rows", kFourView, 10, {6, 0}, 8, {4, 0}},
  };
  for (const auto& c : cases) {
    ListPanel list(c.layout);
    list.set_count(c.count);
    list.set_view(c.start.first, c.start.place);
    list.set_count(c.new_count);
    EXPECT_EQ((View{list.first(), list.place()}), c.end) << c.name;
  }
}

TEST(ListPanel, TheRowsAreDrawnAgainWhenTheViewMoved) {
  ListPanel list(kFour);
  list.set_count(6);
  EXPECT_TRUE(list.needs_redraw());  // never drawn
  std::vector<std::pair<unsigned, int>> drawn;
  auto draw = [&] {
    drawn.clear();
    list.draw([&](unsigned place, uint8_t row) { drawn.emplace_back(place, row); });
  };
  draw();
  EXPECT_EQ(drawn, (std::vector<std::pair<unsigned, int>>{{0, 4}, {1, 5}, {2, 6}, {3, 7}}));
  EXPECT_FALSE(list.needs_redraw());
  list.on_key(key::Down);
  list.on_key(key::Down);
  list.on_key(key::Down);
  EXPECT_FALSE(list.needs_redraw());  // the cursor moved, the view did not
  list.on_key(key::Down);
  EXPECT_TRUE(list.needs_redraw());
  list.on_key(key::End);
  draw();
  EXPECT_EQ(drawn, (std::vector<std::pair<unsigned, int>>{{2, 4}, {3, 5}, {4, 6}, {5, 7}}));
  list.invalidate();  // the screen under the rows was drawn over
  EXPECT_TRUE(list.needs_redraw());
  // A list shorter than its rows draws only its entries.
  ListPanel shorter(kFour);
  shorter.set_count(2);
  drawn.clear();
  shorter.draw([&](unsigned place, uint8_t row) { drawn.emplace_back(place, row); });
  EXPECT_EQ(drawn, (std::vector<std::pair<unsigned, int>>{{0, 4}, {1, 5}}));
}

class ListPanelScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::detect_video();
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) ui::put_cell(static_cast<int8_t>(c), static_cast<int8_t>(r), '.', 0x11);
  }
  support::ScriptedMachine machine_;
};

TEST_F(ListPanelScreenTest, TheMarksSayWhetherMoreRowsStandAboveOrBelow) {
  struct Case {
    const char* name;
    unsigned count, first;
    bool blank;
    uint8_t top, bottom;  // the cells of column 30 on rows 4 and 7
  } cases[] = {
      {"at the top of a long list", 10, 0, false, '.', 0x19},
      {"in the middle", 10, 3, false, 0x18, 0x19},
      {"at the bottom", 10, 6, false, 0x18, '.'},
      {"a short list", 3, 0, false, '.', '.'},
      {"blanks where there are none", 10, 6, true, 0x18, ' '},
      {"a short list, blanks", 3, 0, true, ' ', ' '},
  };
  for (const auto& c : cases) {
    SetUp();
    ListPanel list(kFour);
    list.set_count(c.count);
    list.set_view(c.first, c.first);
    list.draw_more_marks(30, 0x7E, c.blank);
    EXPECT_EQ(char_at(30, 4), c.top) << c.name;
    EXPECT_EQ(char_at(30, 7), c.bottom) << c.name;
    EXPECT_EQ(char_at(30, 5), '.') << c.name;
    if (c.top != '.') {
      EXPECT_EQ(attr_at(30, 4), 0x7E) << c.name;
    }
  }
}

TEST_F(ListPanelScreenTest, TheBarAndTheScrollMarkerFollowTheCursor) {
  ListPanel list({.top = 4, .rows = 4, .bar_left = 2, .bar_right = 20});
  list.set_count(10);
  list.set_view(0, 2);
  list.toggle_bar();
  EXPECT_EQ(attr_at(2, 6), 0x11 ^ 0x77);
  EXPECT_EQ(attr_at(20, 6), 0x11 ^ 0x77);
  EXPECT_EQ(attr_at(21, 6), 0x11);
  list.toggle_bar();  // again: put back
  EXPECT_EQ(attr_at(2, 6), 0x11);

  const ListPanel::Track track{
      .column = 1, .first_row = 5, .step = [](unsigned place, unsigned count) { return place * 10 / count; }};
  list.draw_marker(track);
  EXPECT_EQ(char_at(1, 7), ui::kScrollMarker);  // 5 + 2 x 10 / 10
  EXPECT_EQ(attr_at(1, 7), ui::kScrollMarkerColour);
  list.on_key(key::End);
  // Erased where it was drawn, whatever the cursor did since.
  list.erase_marker();
  EXPECT_EQ(char_at(1, 7), ui::kScrollTrack);
  EXPECT_EQ(attr_at(1, 7), ui::kScrollTrackColour);
  list.draw_marker(track);
  EXPECT_EQ(char_at(1, 14), ui::kScrollMarker);  // 5 + 9 x 10 / 10
  list.erase_marker();
  list.erase_marker();  // a marker erased once is not erased again
  EXPECT_EQ(char_at(1, 14), ui::kScrollTrack);
  ui::put_cell(1, 14, '.', 0x11);
  list.erase_marker();
  EXPECT_EQ(char_at(1, 14), '.');

  // An empty list has no bar.
  ListPanel empty({.top = 4, .rows = 4, .bar_left = 2, .bar_right = 20});
  empty.set_count(0);
  empty.toggle_bar();
  EXPECT_EQ(attr_at(2, 4), 0x11);
}

}  // namespace
