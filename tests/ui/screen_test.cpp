// The screen toolkit over the emulated video memory: ScreenText lists with their
// escapes, marks and clipping, numbers, the monochrome attribute rules, frames,
// highlights, the cursor and the rectangle copies.
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_reader.h"
#include "support/scripted_machine.h"

namespace {

using support::attr_at;
using support::char_at;
using support::screen_text;

// A ScreenText in writable memory, so that a test can see that printing leaves it as it was.
struct TextList {
  std::vector<std::string> strings;
  std::vector<const char*> pointers;
  explicit TextList(std::vector<std::string> s) : strings(std::move(s)) {
    for (auto& t : strings) pointers.push_back(t.c_str());
    pointers.push_back(nullptr);
  }
  ui::ScreenText text() const { return pointers.data(); }
};

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::detect_video();
    // A recognisable background: '.' in attribute 11h everywhere.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) ui::put_cell(static_cast<int8_t>(c), static_cast<int8_t>(r), '.', 0x11);
  }
  void use_monochrome() {
    machine_.machine().video.set_mode(7);
    ui::detect_video();
  }
  support::ScriptedMachine machine_;
};

TEST_F(ScreenTest, DisplayBaseFollowsTheAdapter) {
  auto& video = machine_.machine().video;
  EXPECT_EQ(ui::detect_video().display_mode, 3);
  EXPECT_EQ(ui::detect_video().display_base, video.segment_memory(0xB800));
  use_monochrome();
  EXPECT_EQ(ui::detect_video().display_mode, 7);
  EXPECT_EQ(ui::detect_video().display_base, video.segment_memory(0xB000));
  ASSERT_NE(ui::detect_video().display_base, nullptr);
}

TEST_F(ScreenTest, ListStopsBelowRow25AndStaysIntact) {
  TextList list({"one", "two", "three$"});
  const auto before = list.strings;
  ui::show_text(5, 24, list.text());
  EXPECT_EQ(screen_text(5, 24, 4), "one.");
  EXPECT_EQ(screen_text(5, 25, 4), "two.");
  EXPECT_EQ(screen_text(1, 23, 80), std::string(80, '.'));
  EXPECT_EQ(list.strings, before);  // the closing "$" included

  // The same list from row 1 shows all three: the cut above is the row limit's.
  ui::show_text(5, 1, list.text());
  EXPECT_EQ(screen_text(5, 3, 6), "three.");
}

TEST_F(ScreenTest, DollarAloneEndsTheList) {
  TextList list({"AB", "$", "ZZ$"});
  ui::show_text(3, 10, list.text());
  EXPECT_EQ(screen_text(3, 10, 3), "AB.");
  EXPECT_EQ(screen_text(1, 11, 80), std::string(80, '.'));
  EXPECT_EQ(screen_text(1, 12, 80), std::string(80, '.'));
}

TEST_F(ScreenTest, ColourEscapesNewLinesAndCarriedAttribute) {
  // fg 2 on bg 1, then a new line; an escape at the end of a string (fg 4 on bg 2)
  // colours the next string; digit escapes "1".."8" give backgrounds 0 to 7.
  TextList list({"\x03\x02"
                 "AB\x11"
                 "CD\x05\x03",
                 "EF\x0A"
                 "8G$"});
  ui::show_text(10, 5, list.text());
  EXPECT_EQ(screen_text(10, 5, 3), "AB.");
  EXPECT_EQ(attr_at(10, 5), 0x12);
  EXPECT_EQ(screen_text(10, 6, 3), "CD.");
  EXPECT_EQ(attr_at(11, 6), 0x12);
  EXPECT_EQ(screen_text(10, 7, 4), "EFG.");
  EXPECT_EQ(attr_at(10, 7), 0x24);
  EXPECT_EQ(attr_at(12, 7), 0x79);  // foreground 9 on background 7
  // Each string begins at the start column; the attribute starts at 07h per call.
  TextList plain({"X$"});
  ui::show_text(1, 9, plain.text());
  EXPECT_EQ(attr_at(1, 9), 0x07);
}

struct ClipCase {
  const char* name;
  uint8_t column;
  uint8_t row_flags;
  const char* text;  // from column 70
  uint8_t at79, attr79;
  uint8_t at80, attr80;
};

TEST_F(ScreenTest, ClipBitAndContinuationMark) {
  const ClipCase cases[] = {
      // ten characters end exactly at column 79
      {"fits", 70 | ui::kClip, 0,
       "\x10\x02"
       "ABCDEFGHIJ$",
       'J', 0x1F, '.', 0x11},
      // eleven: the continuation mark, yellow on the current background
      {"mark", 70 | ui::kClip, 0,
       "\x10\x02"
       "ABCDEFGHIJK$",
       0xAF, 0x1E, '.', 0x11},
      // eleven with row bit 7: cut at 79 showing the character itself
      {"no mark", 70 | ui::kClip, ui::kNoContinue,
       "\x10\x02"
       "ABCDEFGHIJK$",
       'J', 0x1F, '.', 0x11},
      // a further escape is a further byte too
      {"escape after", 70 | ui::kClip, 0,
       "\x10\x02"
       "ABCDEFGHIJ\x02\x02$",
       0xAF, 0x1E, '.', 0x11},
      // without the clip bit the text runs to column 80
      {"no clip", 70, 0,
       "\x10\x02"
       "ABCDEFGHIJKLMN$",
       'J', 0x1F, 'K', 0x1F},
  };
  for (const auto& c : cases) {
    SetUp();
    TextList list({c.text});
    ui::show_text(c.column, static_cast<uint8_t>(12 | c.row_flags), list.text());
    EXPECT_EQ(screen_text(70, 12, 9), "ABCDEFGHI") << c.name;
    EXPECT_EQ(char_at(79, 12), c.at79) << c.name;
    EXPECT_EQ(attr_at(79, 12), c.attr79) << c.name;
    EXPECT_EQ(char_at(80, 12), c.at80) << c.name;
    EXPECT_EQ(attr_at(80, 12), c.attr80) << c.name;
    EXPECT_EQ(screen_text(1, 13, 80), std::string(80, '.')) << c.name;  // nothing wraps
  }
}

TEST_F(ScreenTest, LongStringEndsAtColumn80AndNextStringTakesTheNextRow) {
  TextList list({std::string(90, 'x'), "next$"});
  ui::show_text(1, 3, list.text());
  EXPECT_EQ(support::screen_row(3), std::string(80, 'x'));
  EXPECT_EQ(screen_text(1, 4, 5), "next.");
}

TEST_F(ScreenTest, LeadMarkBeforeEachString) {
  TextList list({"\x03\x02"
                 "AB",
                 "CD$"});
  ui::show_text(10, 5 | ui::kLeadMark, list.text());
  EXPECT_EQ(char_at(10, 5), 0xAE);
  EXPECT_EQ(attr_at(10, 5), 0x0E);  // drawn before the string's escape: background 0
  EXPECT_EQ(screen_text(11, 5, 3), "AB.");
  EXPECT_EQ(char_at(10, 6), 0xAE);
  EXPECT_EQ(attr_at(10, 6), 0x1E);  // background 1 carried over
  EXPECT_EQ(screen_text(11, 6, 3), "CD.");
}

TEST_F(ScreenTest, ColourOverrideLastsUntilTheNextEscape) {
  uint16_t colour_override = 1;
  TextList list({"\x0A\x08"
                 "AB\x05\x01"
                 "C$"});
  ui::show_text(2, 2, list.text(), &colour_override);
  EXPECT_EQ(attr_at(2, 2), 0x3B);
  EXPECT_EQ(attr_at(3, 2), 0x3B);
  EXPECT_EQ(attr_at(4, 2), 0x04);
  EXPECT_EQ(colour_override, 0);
  ui::show_text(2, 3, list.text(), &colour_override);
  EXPECT_EQ(attr_at(2, 3), 0x79);
}

TEST_F(ScreenTest, CursorRelativePlacementUsesTheRowsBelowTheCursor) {
  ui::move_cursor(40, 7);
  TextList list({"Hello$"});
  ui::show_text(81, 1, list.text());
  EXPECT_EQ(screen_text(1, 8, 6), "Hello.");
  ui::show_text(81, 3, list.text());
  EXPECT_EQ(screen_text(1, 10, 6), "Hello.");
  EXPECT_EQ(screen_text(1, 7, 80), std::string(80, '.'));
}

TEST_F(ScreenTest, ShowNumberDigitsAndColours) {
  struct Case {
    uint32_t value;
    uint8_t format;
    const char* shown;
  } cases[] = {
      {12345, 3, "2345"}, {0xAB, 0x0B, "00AB"},         {0, 0, "0"},
      {7, 1, "07"},       {4294967295u, 7, "94967295"}, {0xDEADBEEF, 0x0F, "DEADBEEF"},
  };
  int row = 1;
  for (const auto& c : cases) {
    ui::show_number(30, static_cast<uint8_t>(row), c.value, 0x79, c.format);
    const std::string shown = c.shown;
    EXPECT_EQ(screen_text(30, row, static_cast<int>(shown.size()) + 1), shown + ".") << c.value;
    EXPECT_EQ(attr_at(30, row), 0x79);
    ++row;
  }
  ui::show_number(30, 20, 5, 0xCE, 0);  // a high nibble above 7
  EXPECT_EQ(attr_at(30, 20), 0xCE);
}

TEST_F(ScreenTest, MonochromeAttributeRules) {
  use_monochrome();
  struct Case {
    uint8_t given, written;
  } puts[] = {{0x1F, 0x0F}, {0x70, 0x70}, {0x9C, 0x8C}, {0xF4, 0xF4}, {0x07, 0x07}};
  for (const auto& c : puts) {
    ui::put_cell(1, 1, 'x', c.given);
    EXPECT_EQ(attr_at(1, 1), c.written) << int(c.given);
  }
  ui::fill_window(1, 1, 10, 2, 0x77);
  EXPECT_EQ(attr_at(10, 2), 0x07);
  EXPECT_EQ(char_at(10, 2), ' ');

  struct Inverted {
    uint8_t before, after;
  } inversions[] = {// normal and bright text become reverse video ...
                    {0x07, 0x70},
                    {0x0F, 0x78},
                    {0x01, 0x70},
                    // ... and back to a background-7 form a monochrome adapter shows as normal
                    {0x70, 0x77},
                    {0x77, 0x70},
                    {0x78, 0x7F},
                    {0x7F, 0x78}};
  for (const auto& c : inversions) {
    auto* cell = ui::detect_video().display_base + 2 * 80;  // row 2, column 1 (bypassing put_cell's rule)
    cell[1] = c.before;
    ui::invert_area(1, 2, 1, 2);
    EXPECT_EQ(attr_at(1, 2), c.after) << int(c.before);
  }
}

TEST_F(ScreenTest, ColourInversionIsUndoneByASecondCall) {
  ui::put_cell(5, 5, 'a', 0x1E);
  ui::put_cell(6, 5, 'b', 0x8F);
  ui::invert_area(5, 5, 6, 5);
  EXPECT_EQ(attr_at(5, 5), 0x69);
  EXPECT_EQ(attr_at(6, 5), 0xF8);
  EXPECT_EQ(char_at(5, 5), 'a');
  ui::invert_area(5, 5, 6, 5);
  EXPECT_EQ(attr_at(5, 5), 0x1E);
  EXPECT_EQ(attr_at(6, 5), 0x8F);
  EXPECT_EQ(attr_at(7, 5), 0x11);
}

TEST_F(ScreenTest, FillWindowAndPutCellOffTheScreen) {
  ui::fill_window(3, 4, 5, 6, 0x2B);
  EXPECT_EQ(screen_text(2, 4, 5), ".   .");
  EXPECT_EQ(attr_at(5, 6), 0x2B);
  EXPECT_EQ(attr_at(5, 7), 0x11);
  const auto before = support::screen_cells();
  ui::put_cell(0, 1, 'x', 0x07);
  ui::put_cell(81, 1, 'x', 0x07);
  ui::put_cell(1, 26, 'x', 0x07);
  ui::put_cell(-5, -5, 'x', 0x07);
  EXPECT_EQ(support::screen_cells(), before);
}

TEST_F(ScreenTest, FramesAndScrollBar) {
  ui::draw_frame(10, 5, 6, 4, 1, 0x2B, 0x2B);
  EXPECT_EQ(screen_text(10, 5, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(screen_text(10, 6, 6), "\xBA    \xBA");
  EXPECT_EQ(screen_text(10, 7, 6), "\xBA    \xBA");
  EXPECT_EQ(screen_text(10, 8, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(attr_at(12, 6), 0x2B);
  EXPECT_EQ(char_at(16, 6), '.');
  EXPECT_EQ(char_at(10, 9), '.');
  ui::draw_frame(30, 1, 3, 3, 0, 0x1F, 0x70);
  EXPECT_EQ(screen_text(30, 1, 3), "\xDA\xC4\xBF");
  EXPECT_EQ(screen_text(30, 2, 3), "\xB3 \xB3");
  EXPECT_EQ(screen_text(30, 3, 3), "\xC0\xC4\xD9");
  EXPECT_EQ(attr_at(31, 2), 0x70);
  EXPECT_EQ(attr_at(30, 2), 0x1F);

  ui::draw_scroll_bar(1, 4, 20);
  EXPECT_EQ(char_at(1, 4), 0x1E);
  EXPECT_EQ(attr_at(1, 4), 0x5F);
  for (int r = 5; r <= 22; ++r) {
    EXPECT_EQ(char_at(1, r), 0xB1);
    EXPECT_EQ(attr_at(1, r), 0x57);
  }
  EXPECT_EQ(char_at(1, 23), 0x1F);
  EXPECT_EQ(attr_at(1, 23), 0x5F);
  EXPECT_EQ(char_at(1, 24), '.');
}

TEST_F(ScreenTest, SaveAndRestoreLeaveTheScreenAsItWas) {
  TextList list({"\x03\x05"
                 "saved text here$"});
  ui::show_text(20, 10, list.text());
  const auto before = support::screen_cells();
  std::vector<uint8_t> buffer(12 * 3 * 2);
  ui::save_screen_rect(18, 9, 29, 11, buffer.data());
  // Row by row from the top, character then attribute.
  EXPECT_EQ(buffer[0], '.');
  EXPECT_EQ(buffer[(12 + 2) * 2], 's');
  EXPECT_EQ(buffer[(12 + 2) * 2 + 1], 0x42);
  ui::draw_frame(18, 9, 12, 3, 1, 0x2B, 0x2B);
  EXPECT_NE(support::screen_cells(), before);
  ui::restore_screen_rect(18, 9, 29, 11, buffer.data());
  EXPECT_EQ(support::screen_cells(), before);
}

TEST_F(ScreenTest, CursorShapesAndPlacement) {
  auto& video = machine_.machine().video;
  ui::set_cursor_size(2);
  EXPECT_EQ(video.cursor_start(), 13);
  EXPECT_EQ(video.cursor_end(), 14);
  ui::set_cursor_size(12);
  EXPECT_EQ(video.cursor_start(), 3);
  ui::hide_cursor();
  EXPECT_EQ(video.cursor_start(), 0xFF);
  EXPECT_EQ(video.cursor_end(), 0x00);
  EXPECT_FALSE(video.cursor_visible());
  ui::move_cursor(80, 25);
  EXPECT_EQ(ui::cursor_row(), 25);
  ui::move_cursor(81, 3);  // off the screen: the cursor stays
  ui::move_cursor(5, 0);
  EXPECT_EQ(video.cursor_column(), 79);
  EXPECT_EQ(ui::cursor_row(), 25);
  use_monochrome();
  ui::set_cursor_size(2);
  EXPECT_EQ(video.cursor_start(), 11);
  EXPECT_EQ(video.cursor_end(), 12);
}

}  // namespace
