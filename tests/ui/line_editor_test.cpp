// The line editor: message boxes, questions and their placement, text inputs and
// form fields, typing in both modes, the first-key rule of the former entry point,
// scrolling in a clipped field, the ending keys of every kind of input and the hint
// lines.
#include "ui/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "support/probe_keys.h"
#include "support/screen_reader.h"
#include "support/scripted_machine.h"
#include "ui/form_flags.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace {

using support::attr_at;
using support::char_at;
using support::screen_text;
namespace key = ui::key;

// How a test opens a value: as a text input or as a form's string field, in its area.
struct Opened {
  bool form = false;
  ui::InputArea area = {};
  bool device_keys = false;
};
constexpr Opened kAsTextInput{};
constexpr Opened kAsClippedInput{.area = {.clip = true}};
constexpr Opened kAsField{.form = true, .area = {.clip = true}};
constexpr Opened kAsDeviceField{.form = true, .area = {.clip = true}, .device_keys = true};
// The same, its area left on the screen when the input ends.
constexpr Opened staying(Opened how) {
  how.area.stays = true;
  return how;
}

class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::detect_video();
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) ui::put_cell(static_cast<int8_t>(c), static_cast<int8_t>(r), '.', 0x11);
  }
  void keys(std::initializer_list<uint16_t> ks) { machine_.keys(ks); }
  void type(const std::string& s) {
    auto* script = static_cast<platform::ScriptedKeys*>(machine_.machine().keyboard.source());
    for (unsigned char c : s) script->add(platform::bios_key_for_char(c));
  }
  size_t keys_left() {
    return static_cast<platform::ScriptedKeys*>(machine_.machine().keyboard.source())->remaining();
  }
  // Edits `text` as `how` says and returns the result; the key that ended a form
  // field is in ended_key, how a text input ended in ended.
  std::string edit(const std::string& text, uint16_t max_length, Opened how, uint8_t column = 44,
                   uint8_t row = 10) {
    std::string result;
    if (how.form) {
      const ui::FieldEdit edited =
          ui::edit_form_field(input(), &form_, column, row, text, max_length, how.area, how.device_keys);
      ended_key = edited.key;
      result = edited.text;
    } else {
      const ui::TextInput typed = ui::input_text(input(), column, row, text, max_length, how.area);
      ended = typed.end;
      result = typed.text;
    }
    EXPECT_EQ(keys_left(), 0u) << "the edit ended before the script";
    return result;
  }
  // The former entry point with a first key, over a buffer of max_length + 1 bytes.
  std::string edit_with_first_key(const std::string& text, uint8_t max_length, uint8_t first_key) {
    std::vector<char> buffer(max_length + 1u, '\0');
    std::memcpy(buffer.data(), text.data(), text.size());
    ui::edit_field(input(), 44, 10, nullptr, buffer.data(), max_length, 0, first_key, &form_);
    EXPECT_EQ(keys_left(), 0u) << "the edit ended before the script";
    return buffer.data();
  }
  ui::Input& input() { return machine_.session().input; }

  support::ScriptedMachine machine_;
  ui::FormFlags form_;  // the flags of the form a form field belongs to
  uint16_t ended_key = 0;
  ui::InputEnd ended = ui::InputEnd::Esc;
};

// Two label lines, 20 columns wide once the escapes are left out.
const char* const kTwoLines[] = {"\x05\x08"
                                 "  Twenty columns:  |",
                                 "\x0F\x10"
                                 "  and one more line$"};

TEST_F(LineEditorTest, AWindowCoversItsCellsAndStays) {
  ui::open_window(26, 9, kTwoLines);
  // Columns 26 to 26 + 20 + 1, rows 9 to 12.
  EXPECT_EQ(char_at(26, 9), 0xC9);
  EXPECT_EQ(char_at(47, 9), 0xBB);
  EXPECT_EQ(char_at(26, 12), 0xC8);
  EXPECT_EQ(char_at(47, 12), 0xBC);
  EXPECT_EQ(attr_at(26, 9), 0x2B);
  EXPECT_EQ(screen_text(27, 10, 20), "  Twenty columns:  |");
  EXPECT_EQ(attr_at(27, 10), 0x74);
  EXPECT_EQ(screen_text(27, 11, 20), "  and one more line ");
  EXPECT_EQ(attr_at(27, 11), 0xFE);
  EXPECT_EQ(attr_at(46, 11), 0x2B);  // the inside beyond the shorter line
  EXPECT_EQ(char_at(48, 10), '.');
  EXPECT_EQ(char_at(26, 13), '.');
  EXPECT_EQ(char_at(25, 9), '.');
  EXPECT_FALSE(machine_.machine().video.cursor_visible());
}

TEST_F(LineEditorTest, MessageBoxesAndQuestionsPutTheScreenBackAfterOneKey) {
  const auto before = support::screen_cells();
  keys({key::y});
  EXPECT_EQ(ui::message_box(input(), 26, 9, kTwoLines), key::y);
  EXPECT_EQ(support::screen_cells(), before);
  EXPECT_EQ(keys_left(), 0u);

  keys({key::Esc});  // unframed, the same
  EXPECT_EQ(ui::message_box(input(), 30, 5, kTwoLines, ui::BoxFrame::None), key::Esc);
  EXPECT_EQ(support::screen_cells(), before);

  // A question is answered yes by Y or y only.
  struct Case {
    uint16_t answer;
    bool yes;
  } answers[] = {
      {key::Y, true}, {key::y, true}, {0x316E /* n */, false}, {key::Enter, false}, {key::Esc, false}};
  for (const auto& c : answers) {
    keys({c.answer});
    EXPECT_EQ(ui::ask(input(), 32, 8, kTwoLines, ui::BoxFrame::None), c.yes) << std::hex << c.answer;
    EXPECT_EQ(support::screen_cells(), before);
  }
}

TEST_F(LineEditorTest, BoxesAreMovedBackOntoTheScreen) {
  constexpr auto kFramed = ui::BoxFrame::Framed;
  constexpr auto kUnframed = ui::BoxFrame::None;
  struct Case {
    const char* name;
    uint8_t column, row;
    ui::BoxFrame frame;
    int left, top, right, bottom;  // where the box must lie
  } cases[] = {
      {"framed, right edge", 70, 5, kFramed, 59, 5, 80, 8},
      {"unframed, right edge", 70, 5, kUnframed, 60, 5, 79, 6},
      {"framed, bottom", 10, 24, kFramed, 10, 22, 31, 25},
      {"unframed, bottom", 10, 25, kUnframed, 10, 22, 29, 23},
      {"framed, fits exactly", 59, 22, kFramed, 59, 22, 80, 25},
  };
  for (const auto& c : cases) {
    SetUp();
    // The box as it stands while it waits for its key: its corners, and the cells
    // just outside untouched.
    auto check = [&](size_t) {
      const uint8_t inside = c.frame == kFramed ? 0x2B : 0x26;
      EXPECT_EQ(attr_at(c.right, c.bottom), inside) << c.name;
      if (c.left > 1) {
        EXPECT_EQ(char_at(c.left - 1, c.top), '.') << c.name;
      }
      if (c.right < 80) {
        EXPECT_EQ(char_at(c.right + 1, c.top), '.') << c.name;
      }
      if (c.top > 1) {
        EXPECT_EQ(char_at(c.left, c.top - 1), '.') << c.name;
      }
      if (c.bottom < 25) {
        EXPECT_EQ(char_at(c.left, c.bottom + 1), '.') << c.name;
      }
      if (c.frame == kFramed) {
        EXPECT_EQ(char_at(c.left, c.top), 0xC9) << c.name;
        EXPECT_EQ(char_at(c.right, c.top), 0xBB) << c.name;
        EXPECT_EQ(char_at(c.left, c.bottom), 0xC8) << c.name;
        EXPECT_EQ(char_at(c.right, c.bottom), 0xBC) << c.name;
      } else {
        EXPECT_EQ(screen_text(c.left, c.top, 20), "  Twenty columns:  |") << c.name;
      }
    };
    support::ProbeKeys::install({key::Enter}, check);
    EXPECT_EQ(ui::message_box(input(), c.column, c.row, kTwoLines, c.frame), key::Enter) << c.name;
  }
}

TEST_F(LineEditorTest, FileNameInputKeepsOrDropsTheText) {
  type("X");
  keys({key::Enter});
  EXPECT_EQ(edit("ABC.DMI", 12, kAsTextInput), "ABC.DMIX");
  EXPECT_EQ(ended, ui::InputEnd::Enter);
  // The cells under the input are put back; the hint line stays for the caller.
  EXPECT_EQ(screen_text(1, 10, 80), std::string(80, '.'));
  EXPECT_EQ(screen_text(1, 25, 15), "\x1B\x1A-Move cursor ");

  type("QQ");
  keys({key::Esc});
  EXPECT_EQ(edit("ABC.DMI", 12, kAsTextInput), "ABC.DMI");
  EXPECT_EQ(ended, ui::InputEnd::Esc);

  // Up, Down, F3 and F4 mean nothing in a file-name input; F10 ends it keeping the text.
  keys({key::Up, key::Down, key::F3, key::F4});
  type("b");
  keys({key::F10});
  EXPECT_EQ(edit("A", 12, kAsTextInput), "Ab");
  EXPECT_EQ(ended, ui::InputEnd::F10);
}

TEST_F(LineEditorTest, EndingKeysOfFormFields) {
  struct Case {
    Opened how;
    uint16_t ending;
    std::vector<uint16_t> ignored;
  } cases[] = {
      {kAsField, key::Esc, {key::F3, key::F4}},
      {kAsField, key::Up, {}},
      {kAsField, key::Down, {}},
      {kAsField, key::F10, {}},
      {kAsField, key::Enter, {}},
      {kAsDeviceField, key::F3, {}},
      {kAsDeviceField, key::F4, {}},
  };
  for (const auto& c : cases) {
    SetUp();
    type("b");
    for (uint16_t k : c.ignored) keys({k});
    keys({c.ending});
    // A form field keeps the typed text whatever key ends it.
    EXPECT_EQ(edit("a", 64, c.how, 46, 8), "ab") << std::hex << c.ending;
    EXPECT_EQ(ended_key, c.ending);
  }
}

// The former entry point (kept until the structure editors use the functions
// above): its first-key rule.
TEST_F(LineEditorTest, FirstKeyStartsANewValue) {
  input().last_key = platform::bios_key_for_char('Q');
  type("R");
  keys({key::Enter});
  EXPECT_EQ(edit_with_first_key("old text", 20, 1), "QR");

  input().last_key = key::Enter;  // Enter never replaces
  type("!");
  keys({key::Enter});
  EXPECT_EQ(edit_with_first_key("old text", 20, 1), "old text!");

  input().last_key = key::Down;  // no character
  keys({key::Enter});
  EXPECT_EQ(edit_with_first_key("old", 20, 1), "old");

  input().last_key = platform::bios_key_for_char('Q');  // without first_key the key is ignored
  keys({key::Enter});
  EXPECT_EQ(edit_with_first_key("old", 20, 0), "old");
}

TEST_F(LineEditorTest, TypingInBothModes) {
  struct Case {
    const char* name;
    uint8_t insert;
    const char* text;
    std::vector<uint16_t> moves;
    const char* typed;
    const char* result;
  } cases[] = {
      // Right past the end of a short text, then a character: the gap is spaces.
      {"overwrite past the end", 0, "AB", {key::Right, key::Right, key::Right}, "Z", "AB   Z"},
      {"insert past the end", 1, "AB", {key::Right, key::Right}, "Z", "AB  Z"},
      {"overwrite in the middle", 0, "ABCD", {key::Home, key::Right}, "xy", "AxyD"},
      {"insert in the middle", 1, "ABCD", {key::Home, key::Right}, "xy", "AxyBCD"},
      // A full value: insert at 0 shifts right and drops the last character.
      {"insert into a full value", 1, "ABCDEFGHIJKL", {key::Home}, "Z", "ZABCDEFGHIJK"},
      // A full value that fits: the cursor starts behind it; a character there is lost.
      {"typing behind a full value", 0, "ABCDEFGHIJKL", {}, "Z", "ABCDEFGHIJKL"},
      {"insert behind a full value", 1, "ABCDEFGHIJKL", {}, "Z", "ABCDEFGHIJKL"},
      // The last position takes one character, again and again.
      {"the last position", 1, "ABCDEFGHIJK", {}, "xyz", "ABCDEFGHIJKz"},
      {"overwrite to the end", 0, "", {}, "abcdefghijklmnop", "abcdefghijkp"},
      {"backspace at 0", 0, "ABC", {key::Home, key::Backspace}, "", "ABC"},
      {"del at the end", 0, "ABC", {key::End, key::Del}, "", "ABC"},
      {"backspace in the text", 0, "ABCD", {key::End, key::Backspace}, "", "ABC"},
      {"backspace behind a full value", 0, "ABCDEFGHIJKL", {key::Backspace}, "", "ABCDEFGHIJL"},
      {"del in the middle", 0, "ABCD", {key::Home, key::Right, key::Del}, "", "ACD"},
      {"tab and shift-tab", 0, "", {key::Tab, key::ShiftTab, key::Tab, key::Tab}, "t", "           t"},
      {"control characters are not typed", 0, "AB", {0x2E03, 0x1E01, 0x2F16}, "", "AB"},
  };
  for (const auto& c : cases) {
    SetUp();
    input().insert_mode = c.insert;
    for (uint16_t k : c.moves) keys({k});
    type(c.typed);
    keys({key::Enter});
    EXPECT_EQ(edit(c.text, 12, kAsTextInput), c.result) << c.name;
  }
  input().insert_mode = 0;
}

TEST_F(LineEditorTest, InsTogglesTheModeAndTheCursorAcrossCalls) {
  auto& video = machine_.machine().video;
  std::vector<int> cursor_start;  // the cursor's start line at every key
  auto probe = [&](size_t) { cursor_start.push_back(video.cursor_visible() ? video.cursor_start() : -1); };
  ASSERT_EQ(input().insert_mode, 0);
  support::ProbeKeys::install({key::Ins, key::Enter}, probe);
  ui::input_text(input(), 44, 10, "abc", 12);
  EXPECT_EQ(cursor_start, (std::vector<int>{13, 3}));  // 2 lines, then 12 lines
  EXPECT_EQ(input().insert_mode, 1);
  EXPECT_FALSE(video.cursor_visible());  // hidden when the edit ends

  // The next call starts in insert mode with the tall cursor.
  cursor_start.clear();
  support::ProbeKeys::install({key::Home, platform::bios_key_for_char('X'), key::Enter}, probe);
  EXPECT_EQ(ui::input_text(input(), 44, 10, "abc", 12).text, "Xabc");
  EXPECT_EQ(cursor_start, (std::vector<int>{3, 3, 3}));
  const ui::Input fresh;  // a new run starts in overwrite mode
  EXPECT_EQ(fresh.insert_mode, 0);
}

TEST_F(LineEditorTest, DeletingTheLastCharacterBlanksTheArea) {
  // An area that stays is left on the screen after the call.
  keys({key::Backspace, key::Enter});
  EXPECT_EQ(edit("A", 12, staying(kAsTextInput), 44, 10), "");
  EXPECT_EQ(char_at(44, 10), ' ');
  EXPECT_EQ(attr_at(44, 10), 0x0F);
}

TEST_F(LineEditorTest, ReadOnlyStringIsShownAndLeftAlone) {
  form_.string_read_only = 1;
  type("X");
  EXPECT_EQ(edit("ABC", 64, staying(kAsField), 46, 8), "ABC");
  EXPECT_EQ(ended_key, platform::bios_key_for_char('X'));
  EXPECT_EQ(screen_text(46, 8, 4), "ABC ");
  EXPECT_EQ(attr_at(46, 8), 0x07);
  EXPECT_EQ(attr_at(49, 8), 0x0F);
  form_.string_read_only = 0;
}

// Control bytes in a stored string show as "?" (raw, 01h-10h would be colour
// escapes and 11h a line break over the rows below) and stay in the value unless
// the user edits them.
TEST_F(LineEditorTest, ControlBytesShowAsQuestionMarksAndAreKept) {
  const std::string stored = "A\x05"
                             "B\x11"
                             "C\x1F";
  const std::vector<uint8_t> row_below = support::screen_attrs(1, 9, 80);
  keys({key::Enter});
  EXPECT_EQ(edit(stored, 64, staying(kAsField), 46, 8), stored);
  EXPECT_EQ(screen_text(46, 8, 7), "A?B?C? ");
  EXPECT_EQ(support::screen_attrs(46, 8, 6), std::vector<uint8_t>(6, 0x07));
  EXPECT_EQ(screen_text(1, 9, 80), std::string(80, '.'));
  EXPECT_EQ(support::screen_attrs(1, 9, 80), row_below);

  keys({key::End, key::Backspace, key::Left, key::Left});
  type("x");
  keys({key::Enter});
  EXPECT_EQ(edit(stored, 64, staying(kAsField), 46, 8), "A\x05"
                                                        "Bx"
                                                        "C");
}

// 64 characters in a form field at column 46: the area is columns 46 to 79.
std::string letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s.push_back(static_cast<char>((i < 26 ? 'A' : i < 52 ? 'a' - 26 : '0' - 52) + i));
  return s;
}

TEST_F(LineEditorTest, LongFieldScrollsWithLeadAndContinuationMarks) {
  auto& video = machine_.machine().video;
  const std::string forty = letters(40);
  const Opened how = staying(kAsField);

  // Typed to 40 characters: six scrolled away, the lead mark at 46, the text's end at 79.
  type(forty);
  keys({key::F10});
  EXPECT_EQ(edit("", 64, how, 46, 8), forty);
  EXPECT_EQ(char_at(46, 8), 0xAE);
  EXPECT_EQ(attr_at(46, 8), 0x0E);
  EXPECT_EQ(screen_text(47, 8, 33), forty.substr(7, 33));
  EXPECT_EQ(attr_at(47, 8), 0x07);
  EXPECT_EQ(char_at(80, 8), '.');
  EXPECT_EQ(video.cursor_column() + 1, 79);

  // Home: the start again, and the continuation mark at 79 while more text follows.
  SetUp();
  keys({key::Home, key::Enter});
  EXPECT_EQ(edit(forty, 64, how, 46, 8), forty);
  EXPECT_EQ(screen_text(46, 8, 33), forty.substr(0, 33));
  EXPECT_EQ(char_at(79, 8), 0xAF);
  EXPECT_EQ(attr_at(79, 8), 0x0E);
  EXPECT_EQ(char_at(80, 8), '.');
  EXPECT_EQ(video.cursor_column() + 1, 46);

  // A value of exactly 34 characters fills the area without any mark.
  SetUp();
  keys({key::Enter});
  EXPECT_EQ(edit(letters(34), 64, how, 46, 8), letters(34));
  EXPECT_EQ(screen_text(46, 8, 34), letters(34));

  // Right through a long text scrolls one column at a time; End shows its tail.
  SetUp();
  keys({key::Home});
  for (int i = 0; i < 36; ++i) keys({key::Right});
  keys({key::Enter});
  edit(forty, 64, how, 46, 8);
  EXPECT_EQ(video.cursor_column() + 1, 78);
  EXPECT_EQ(char_at(46, 8), 0xAE);
  EXPECT_EQ(char_at(78, 8), static_cast<uint8_t>(forty[36]));
  EXPECT_EQ(char_at(79, 8), 0xAF);  // more text follows

  // Typing past 64 keeps overwriting the last position.
  SetUp();
  type(letters(64) + "xyz");
  keys({key::Enter});
  EXPECT_EQ(edit("", 64, how, 46, 8), letters(63) + "z");
  EXPECT_EQ(screen_text(47, 8, 33), (letters(63) + "z").substr(31, 33));
}

TEST_F(LineEditorTest, TabKeepsTheCursorInTheScrolledView) {
  auto& video = machine_.machine().video;
  // Four tabs from the end of ten characters: position 42, beyond the 34 columns.
  keys({key::Tab, key::Tab, key::Tab, key::Tab});
  type("Q");
  keys({key::F10});
  const std::string result = edit("0123456789", 64, staying(kAsField), 46, 8);
  EXPECT_EQ(result, "0123456789" + std::string(32, ' ') + "Q");
  EXPECT_EQ(char_at(79, 8), 'Q');  // the typed character is where the cursor was shown
  EXPECT_EQ(video.cursor_column() + 1, 79);

  SetUp();
  keys({key::End, key::ShiftTab, key::ShiftTab, key::ShiftTab, key::ShiftTab, key::ShiftTab});
  type("#");
  keys({key::F10});
  const std::string shifted = edit(letters(50), 64, staying(kAsField), 46, 8);
  std::string expected = letters(50);
  expected[10] = '#';  // 50 - 5 x 8
  EXPECT_EQ(shifted, expected);
  EXPECT_EQ(video.cursor_column() + 1, 48);
  EXPECT_EQ(char_at(46, 8), 0xAE);
  EXPECT_EQ(char_at(47, 8), '#');
}

TEST_F(LineEditorTest, HintLinesOfEveryKind) {
  // Each hint line as its parts: key names (15 on 0) and descriptions (7 on 0).
  using Parts = std::vector<std::pair<std::string, bool>>;
  const Parts text_input = {
      {"\x1B\x1A", true}, {"-Move cursor ", false}, {"ENTER", true}, {"-Update ", false},
      {"ESC", true},      {"-Abort ", false},       {"INS", true},   {"-Ins/Rep ", false},
      {"DEL", true},      {"-Delete ", false},      {"HOME", true},  {" ", false},
      {"END", true},      {"        ", false}};
  const Parts string_field = {{"\x18\x19\x1B\x1A", true},
                              {"-Move cursor ", false},
                              {"F10", true},
                              {"-Update DMI ", false},
                              {"ESC", true},
                              {"-Abort ", false},
                              {"INS", true},
                              {"-Ins/Rep ", false},
                              {"DEL", true},
                              {"-Delete ", false},
                              {"HOME", true},
                              {" ", false},
                              {"END", true},
                              {"    ", false}};
  const Parts device_field = {{"\x18\x19\x1B\x1A", true},
                              {"-Move cursor ", false},
                              {"F10", true},
                              {"-Update DMI ", false},
                              {"ESC", true},
                              {"-Abort ", false},
                              {"F3", true},
                              {"/", false},
                              {"F4", true},
                              {"-Add/Del device ", false},
                              {"INS", true},
                              {" ", false},
                              {"DEL", true},
                              {" ", false},
                              {"HOME", true},
                              {" ", false},
                              {"END", true},
                              {" ", false}};
  const Parts show_only = {
      {"\x18\x19", true}, {"-Move cursor ", false}, {"ESC", true}, {"-Abort" + std::string(47, ' '), false}};
  struct Case {
    const char* name;
    Opened how;
    uint16_t show_only;
    const Parts& parts;
    int width;
  } cases[] = {{"text input", kAsTextInput, 0, text_input, 77},
               {"clipped text input", kAsClippedInput, 1, text_input, 77},
               {"field", kAsField, 0, string_field, 77},
               {"device field", kAsDeviceField, 0, device_field, 80},
               {"field, show-only", kAsField, 1, show_only, 71},
               {"device field, show-only", kAsDeviceField, 1, show_only, 71}};
  for (const auto& c : cases) {
    SetUp();
    form_.show_only_mode = c.show_only;
    keys({key::Enter});
    edit("x", 64, c.how, 46, 8);
    std::string text;
    std::vector<uint8_t> colours;
    for (const auto& [part, is_key] : c.parts) {
      text += part;
      colours.insert(colours.end(), part.size(), is_key ? 0x0F : 0x07);
    }
    ASSERT_EQ(static_cast<int>(text.size()), c.width);
    EXPECT_EQ(screen_text(1, 25, c.width), text) << c.name;
    EXPECT_EQ(support::screen_attrs(1, 25, c.width), colours) << c.name;
    if (c.width < 80) {
      EXPECT_EQ(char_at(c.width + 1, 25), '.') << c.name;
    }
  }
  form_.show_only_mode = 0;
}

}  // namespace
