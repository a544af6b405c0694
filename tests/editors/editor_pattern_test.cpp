// The shared editor pattern. First with a field table of every kind (strings,
// packed enumerations with gaps, hexadecimal and decimal typing, a 64-bit bit list,
// a sign-extended byte, a number before a unit), driven key by key over the
// scripted machine: what the form shows, the requests F10 sends and their order,
// the structure assembled in add mode, and the show-only rules. Then the string-set
// cases every type with strings shares, through the System editor: strings found
// by their numbers, longer formatted areas, long strings, short length bytes,
// unterminated sets, control characters. Last, every descriptor of the registry
// checked against its labels and the SMBIOS string layout of its type.
#include "editors/editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "editors/registry.h"
#include "forms/component_form.h"
#include "pc/keyboard.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"
#include "smbios/smbios_types.h"
#include "support/editor_scenario.h"
#include "support/real_tables.h"
#include "support/screen_reader.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace {

using editors::Choice;
using editors::Enumeration;
using editors::Field;
using support::attr_at;
using support::char_at;
using support::EditorScenario;
using support::Keys;
using support::make_structure;
using support::screen_text;
namespace key = ui::key;
namespace pnp = platform::pnp;

constexpr Choice kLockChoices[] = {{0, "No"}, {1, "Yes"}};
constexpr Enumeration kLock = {.choices = kLockChoices};
// Codes with a gap: 3 is not listed, and + skips it.
constexpr Choice kKindChoices[] = {{1, "Short"}, {2, "A much longer text"}, {4, "Mid text"}};
constexpr Choice kKindNames[] = {{5, "Later name"}};
constexpr Enumeration kKinds = {.choices = kKindChoices, .other_names = kKindNames};
const char* const kBitItems[] = {"Zero$", "One$", "$", "Three$", "Four$", "Five$", "Six$", "Seven$", ""};
constexpr editors::BitItems kBits = {"Test bits", kBitItems};
constexpr uint16_t kSizePath[] = {0, 1, 2, 3};
constexpr Enumeration kSizes = {.path = kSizePath, .number = editors::size_64k_blocks, .digits = 4};

// A test type over a type-4 structure (all 13 of its fields are editable).
constexpr Field kFields[] = {
    editors::string_field("Manufacturer Name :", 0x04),
    editors::option_field("Locked       :", 0x05, kLock, 0x80),
    editors::option_field("Kind         :", 0x05, kKinds, 0x7F),
    editors::hex_field("Hex word     :", 0x08, 2, 4),
    editors::decimal_field("Decimal byte :", 0x0A, 1, 2),
    editors::bit_list_field("Bit list     :", 0x0C, 8, kBits),
    editors::string_field("Second string     :", 0x07),
    editors::sign_extended(editors::hex_field("Signed byte  :", 0x0B, 1, 2)),
    editors::before_unit(editors::option_field("Size of the ROM :      K", 0x14, kSizes)),
    editors::decimal_field("Small number :", 0x15, 1, 4),
};
// The value columns the labels give: one blank after the colon, or right before the unit.
static_assert(kFields[0].column == 45 && kFields[1].column == 40 && kFields[8].column == 44);

constexpr forms::TypeDescriptor kTestType = {
    .type = 4, .form_name = "Test", .keyword = "test", .fields = kFields, .fixed_length = 0x18};

std::vector<uint8_t> table() {
  auto s = make_structure(4, 5, {1, 0x02, 0,    2,    0x34, 0x12, 7,  0x10, 0x80, 0,    0,
                                 0, 0x44, 0x33, 0x22, 0x11, 1,    25, 0,    0,    0xAA, 0xBB},
                          {"Sock", "Other"});
  auto oem = make_structure(11, 6, {1}, {"OEM"});
  return support::table_bytes({s, oem});
}

class EditorPattern : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(support::start_without_menu(machine_));
    support::open_first_of_type(machine_, 4);
    editors::display_structure(form(), kTestType);
  }
  // Runs the editor over `keys` and sends what it asks for, as the form commits it;
  // false when the script ran out inside it.
  bool edit(const Keys& keys, const forms::TypeDescriptor& type = kTestType) {
    return support::with_keys(machine_, keys,
                              [&] { forms::send_changes(form().panels, editors::run_editor(form(), type)); });
  }
  // Runs the editor alone: what it asks to send is kept in changes_.
  bool assemble(const Keys& keys, const forms::TypeDescriptor& type = kTestType) {
    return support::with_keys(machine_, keys, [&] { changes_ = editors::run_editor(form(), type); });
  }
  // The open structure's byte at `offset`, as a test sets it before the form shows it.
  uint8_t& byte(size_t offset) { return form().structure.bytes.at(offset); }
  forms::EditSession& form() { return machine_.session().panels.form; }
  bios::Dmi& dmi() { return machine_.session().dmi; }
  support::ScriptedMachine machine_{table()};
  forms::Changes changes_;
};

TEST_F(EditorPattern, DisplayShowsEveryKindOfFieldAndLeavesTheStructureAlone) {
  EXPECT_EQ(screen_text(45, 8, 4), "Sock");
  EXPECT_EQ(screen_text(40, 9, 2), "No");
  EXPECT_EQ(screen_text(40, 10, 18), "A much longer text");
  EXPECT_EQ(screen_text(40, 11, 4), "1234");
  EXPECT_EQ(screen_text(40, 12, 2), "07");
  EXPECT_EQ(screen_text(40, 13, 24), "Press [ENTER] for detail");
  EXPECT_EQ(screen_text(45, 14, 5), "Other");
  EXPECT_EQ(screen_text(40, 15, 2), "10");
  EXPECT_EQ(screen_text(44, 16, 4), "0128");
  EXPECT_EQ(screen_text(40, 17, 4), "0025");
  EXPECT_EQ(attr_at(40, 11), 0x79);
  EXPECT_EQ(attr_at(40, 10), 0x79);
  const std::vector<uint8_t> before = form().structure.bytes;
  editors::display_structure(form(), kTestType);
  EXPECT_EQ(form().structure.bytes, before);
}

TEST_F(EditorPattern, ValuesOutsideTheListsAreShownDistinctlyAndWholeNumbersGrowBeforeTheirUnit) {
  struct Case {
    uint8_t offset, value;
    int column, row;
    std::string shown;
    uint8_t attribute;
  };
  const Case cases[] = {
      {0x05, 0x05, 40, 10, "Later name", 0x71},     // an SMBIOS name the list does not hold
      {0x05, 0x03, 40, 10, "Unknown (03h)", 0x71},  // a gap in the list
      {0x05, 0x00, 40, 10, "Unknown (00h)", 0x71},  // below the first code
      {0x14, 0xFF, 43, 16, "16384", 0x79},          // 64K x 256, one digit wider, before its unit
      {0x15, 0xFF, 40, 17, "0255", 0x79},
  };
  for (const auto& c : cases) {
    byte(c.offset) = c.value;
    editors::display_structure(form(), kTestType);
    EXPECT_EQ(screen_text(c.column, c.row, static_cast<int>(c.shown.size())), c.shown) << c.shown;
    EXPECT_EQ(attr_at(c.column, c.row), c.attribute) << c.shown;
    forms::load_structure(form());
  }
}

TEST_F(EditorPattern, F10SendsTheStringsFirstThenEachChangedValueOnceInOffsetOrder) {
  ASSERT_TRUE(edit(Keys()
                       .text("X")
                       .down()
                       .plus()
                       .down()
                       .plus()
                       .down()
                       .text("2345")
                       .down()
                       .text("89")
                       .down(3)
                       .text("fE")
                       .f10()));
  const auto r = support::requests(machine_);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].command, pnp::StringChanged);
  EXPECT_EQ(r[0].field_offset, 0x04);
  EXPECT_EQ(r[0].text(), "SockX");
  // The lock bit and the kind share byte 05h: one ByteChanged carries both.
  EXPECT_EQ(r[1].command, pnp::ByteChanged);
  EXPECT_EQ(r[1].field_offset, 0x05);
  EXPECT_EQ(r[1].change_mask, 0u);
  EXPECT_EQ(r[1].change_value, 0x84u);  // "Yes", and the kind stepped over the gap from 2 to 4
  EXPECT_EQ(r[2].command, pnp::WordChanged);
  EXPECT_EQ(r[2].field_offset, 0x08);
  EXPECT_EQ(r[2].change_value, 0x2345u);
  EXPECT_EQ(r[3].field_offset, 0x0A);
  EXPECT_EQ(r[3].change_value, 89u);
  EXPECT_EQ(r[4].field_offset, 0x0B);
  EXPECT_EQ(r[4].change_value, 0xFFFFFFFEu);  // widened with its sign
  const auto s = support::stored(machine_, 5);
  EXPECT_EQ(s.formatted[5], 0x84);
  EXPECT_EQ(s.formatted[0x0B], 0xFE);
  EXPECT_EQ(s.strings, (std::vector<std::string>{"SockX", "Other"}));
  EXPECT_EQ(form().input.last_key, key::F10);
}

TEST_F(EditorPattern, EnumerationsStepAlongTheirPathAndAShorterTextErasesALongerOne) {
  // Each run starts again from the stored value "A much longer text".
  struct Case {
    Keys keys;
    int column, row;
    const char* shown;
  };
  const Case cases[] = {
      {Keys().down(2).plus(), 40, 10, "Mid text          "},
      {Keys().down(2).plus(2), 40, 10, "Short             "},   // last to first
      {Keys().down(2).minus(2), 40, 10, "Mid text          "},  // first to last
      {Keys().down().minus(), 40, 9, "Yes"},
      {Keys().down().plus(2), 40, 9, "No "},
      {Keys().down(8).plus(), 44, 16, "0192"},
      {Keys().down(8).plus(3), 44, 16, "0064"},  // 3 is the last code of the path, then 0
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(edit(c.keys));
    EXPECT_EQ(screen_text(c.column, c.row, static_cast<int>(std::strlen(c.shown))), c.shown) << c.shown;
  }
  EXPECT_TRUE(machine_.set_calls().empty());
}

TEST_F(EditorPattern, ACodeOffThePathStepsToTheFirstOrLastCode) {
  byte(0x05) = 0x03;
  EXPECT_FALSE(edit(Keys().down(2).plus()));
  EXPECT_EQ(screen_text(40, 10, 13), "Short        ");
  byte(0x05) = 0x05;
  EXPECT_FALSE(edit(Keys().down(2).minus()));
  EXPECT_EQ(screen_text(40, 10, 10), "Mid text  ");
}

TEST_F(EditorPattern, UpOnTheFirstFieldGoesToTheLastAndTypingStartsAfresh) {
  ASSERT_TRUE(edit(Keys().up(3).text("7").down().up().text("3x").f10()));
  const auto r = support::requests(machine_);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].field_offset, 0x0B);
  EXPECT_EQ(r[0].change_value, 0x03u);  // back on the field, the first digit replaced the 7
}

TEST_F(EditorPattern, WhereMovesDoNotRestartTheDigitsTypingOnAFieldAgainAppends) {
  // Field 3 holds 1234h: typing 5, moving away and back and typing 6 gives 0056, as
  // only the first digit of the run clears a value.
  forms::TypeDescriptor keeps = kTestType;
  keeps.moves_restart_digits = false;
  ASSERT_TRUE(edit(Keys().down(3).text("5").down().up().text("6").f10(), keeps));
  const auto r = support::requests(machine_);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].field_offset, 0x08);
  EXPECT_EQ(r[0].change_value, 0x0056u);
}

// A digit that would take a number past what its field holds, or past the digits
// the field takes, is refused with a message; the field goes back to the value it
// had before typing began, and the next digit starts afresh.
TEST_F(EditorPattern, ADigitPastWhatTheFieldHoldsIsRefusedAndTheValueGoesBack) {
  struct Case {
    Keys keys;  // from the first field
    const char* message;
    int column, row;
    const char* shown;  // after a key closed the message
  };
  const Case cases[] = {
      // The last field is one byte shown with four digits: 2, 25, 255, and a 9 that
      // would make 2559.
      {Keys().up().text("2559"), "Too large: this field holds at most 255", 40, 17, "0025"},
      {Keys().up().text("300"), "Too large: this field holds at most 255", 40, 17, "0025"},
      // The hexadecimal word takes four digits: a fifth.
      {Keys().down(3).text("ABCDE"), "Too many digits: this field takes 4", 40, 11, "1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_FALSE(edit(c.keys));
    EXPECT_NE(support::screen_dump().find(c.message), std::string::npos);
    EXPECT_FALSE(edit(Keys(c.keys).key(key::Space)));
    EXPECT_EQ(screen_text(c.column, c.row, 4), c.shown);
  }
  // After the message, digits start afresh.
  ASSERT_TRUE(edit(Keys().up().text("300").key(key::Space).text("30").f10()));
  const auto r = support::requests(machine_);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].field_offset, 0x15);
  EXPECT_EQ(r[0].change_value, 30u);
}

// A digit typed on a value the field shows by a name replaces it rather than adding
// to it: a handle typed as FFFEh shows "Not Provided", and a 7 typed next makes 0007.
TEST(EditorDigits, ADigitOnAValueShownByItsNameReplacesIt) {
  EditorScenario s({support::memory_device(0x2200, 0x1000, "DIMM B1", 16384)});
  s.edit(0x2200, Keys().down().text("fffe"));
  EXPECT_EQ(support::screen_text(52, 9, 12), "Not Provided");
  EditorScenario t({support::memory_device(0x2200, 0x1000, "DIMM B1", 16384)});
  t.edit(0x2200, Keys().down().text("fffe7").f10());
  const auto r = t.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].field_offset, 0x06);
  EXPECT_EQ(r[0].change_value, 7u);
}

TEST_F(EditorPattern, TheBitListGetsBothDwordsAndLeavingItWithF10SendsOnlyWhatChanged) {
  ASSERT_TRUE(edit(Keys().down(5).enter().plus().f10()));
  const auto r = support::requests(machine_);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::DoubleWordChanged);
  EXPECT_EQ(r[0].field_offset, 0x0C);
  EXPECT_EQ(r[0].change_value, 0x81u);
  EXPECT_EQ(form().bit_list_field, 5);
  const auto s = support::stored(machine_, 5);
  EXPECT_EQ(platform::get_dword(s.formatted.data() + 0x10), 0x11223344u);  // the high dword as it was
}

TEST_F(EditorPattern, AddModeAssemblesTheWholeStructureWithoutSending) {
  form().structure.bytes.assign(0x1A, 0);
  byte(0) = 4;
  byte(2) = 9;
  form().add_mode = 1;
  ASSERT_TRUE(assemble(Keys().text("Abc").down().plus().down(2).text("a").f10()));
  EXPECT_TRUE(machine_.set_calls().empty());
  const bios::DmiRequest& req = changes_.at(0).request;  // the request the editor built
  EXPECT_EQ(req.Command, pnp::AddStructure);
  EXPECT_EQ(req.FieldOffset, 0);
  EXPECT_EQ(req.ChangeMask, 0x0000FFFFu);
  EXPECT_EQ(req.ChangeValue, 0u);
  // 18h + "Abc" and its NUL + the empty second string's NUL + the final NUL.
  EXPECT_EQ(req.DataLength, 0x18 + 4 + 1 + 1);
  std::vector<uint8_t> expected(0x18, 0);
  expected[0] = 4;
  expected[1] = 0x18;
  expected[2] = 9;
  expected[4] = 1;
  expected[5] = 0x80;
  expected[7] = 2;
  expected[8] = 0x0A;
  for (char c : std::string("Abc")) expected.push_back(static_cast<uint8_t>(c));
  expected.insert(expected.end(), {0, 0, 0});
  EXPECT_EQ(req.data, expected);
}

TEST_F(EditorPattern, AStructureWithoutStringsIsAssembledWithItsTwoClosingNuls) {
  static constexpr Field kNumbers[] = {editors::decimal_field("Decimal byte :", 0x04, 1, 2)};
  static constexpr forms::TypeDescriptor kNoStrings = {
      .type = 5, .form_name = "Numbers", .keyword = "numbers", .fields = kNumbers, .fixed_length = 6};
  form().structure.bytes = {5, 0, 0, 0, 0, 0, 0, 0};
  form().add_mode = 1;
  ASSERT_TRUE(assemble(Keys().text("42").f10(), kNoStrings));
  EXPECT_EQ(changes_.at(0).request.DataLength, 8);
  EXPECT_EQ(changes_.at(0).request.data, (std::vector<uint8_t>{5, 6, 0, 0, 42, 0, 0, 0}));
}

TEST_F(EditorPattern, ShowOnlyModeChangesNothingAndF10DoesNothing) {
  form().show_only_mode = 1;
  ASSERT_TRUE(edit(Keys().text("Z").down().plus().down(2).text("5").f10().up(3).f10().esc()));
  EXPECT_TRUE(machine_.set_calls().empty());
  EXPECT_EQ(form().show_only_mode, 0);
  EXPECT_EQ(screen_text(45, 8, 5), "Sock ");
  EXPECT_EQ(screen_text(40, 9, 2), "No");
  EXPECT_EQ(screen_text(40, 11, 4), "1234");
}

TEST_F(EditorPattern, AShowOnlyFieldOutsideShowOnlyModeBringsTheNotice) {
  dmi().inventory.current_type = 11;  // OEM Strings: only field 0 may change
  EXPECT_FALSE(edit(Keys().down().plus()));
  EXPECT_EQ(screen_text(23, 11, 54), "  ********** The DMI Component is Show Only ********* ");
  // After a key the form is drawn again; a typed key on the field brings the notice again.
  ASSERT_TRUE(edit(Keys().down().plus().enter().text("4").enter().esc()));
  EXPECT_EQ(form().value_change_refused, 1);
  EXPECT_EQ(form().show_only_notice_shown, 0);
  EXPECT_TRUE(machine_.set_calls().empty());
}

// The string-set cases, through the System editor (type 1, strings at 04h to 07h,
// values at columns 45, 40, 35 and 41 of rows 8 to 11).
TEST(StringSet, StringsAreFoundByTheirNumbers) {
  // Numbers out of order, 0 and past the set.
  EditorScenario s({make_structure(1, 1, {3, 1, 0, 9}, {"Prod", "Serial", "Maker"})});
  s.edit(1, Keys().down(2).text("V2").f10());
  EXPECT_EQ(screen_text(45, 8, 5), "Maker");
  EXPECT_EQ(screen_text(40, 9, 4), "Prod");
  EXPECT_EQ(screen_text(35, 10, 2), "V2");
  EXPECT_EQ(screen_text(41, 11, 15), "<bad string 10>");  // still past the set
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);  // the strings not changed are not sent
  EXPECT_EQ(r[0].field_offset, 0x06);
  const auto stored = s.stored(1);
  EXPECT_EQ(stored.strings, (std::vector<std::string>{"Prod", "Serial", "Maker", "V2"}));
  EXPECT_EQ(stored.formatted, (std::vector<uint8_t>{1, 8, 1, 0, 3, 1, 4, 10}));
}

TEST(StringSet, AnEmptiedStringIsSentAsALoneNulAndShowsNull) {
  EditorScenario s({support::system_structure(1, "Maker", "Prod", "Rev 1.2", "SN")});
  s.edit(1, Keys().down(2).backspace(7).f10());
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].data_length, 1);
  EXPECT_EQ(r[0].text(), "");
  const auto stored = s.stored(1);
  EXPECT_EQ(stored.formatted[6], 0);
  EXPECT_EQ(stored.strings.size(), 3u);
  EXPECT_EQ(screen_text(35, 10, 4), "Null");
  EXPECT_EQ(attr_at(35, 10), 0x71);
  EXPECT_EQ(screen_text(41, 11, 2), "SN");
}

TEST(StringSet, ALongerFormattedAreaKeepsItsFieldsAndShowsTheRightStrings) {
  // An SMBIOS 2.1 System structure: UUID and wake-up type behind the 2.0 layout
  // (Up from the first field passes them on its way to the serial number).
  std::vector<uint8_t> fields = {1, 2, 0, 3};
  for (uint8_t i = 0; i < 16; ++i) fields.push_back(static_cast<uint8_t>(0xA0 + i));
  fields.push_back(6);
  auto system = make_structure(1, 7, {}, {"Maker", "Prod", "SN"});
  system.formatted.insert(system.formatted.end(), fields.begin(), fields.end());
  system.formatted[1] = static_cast<uint8_t>(system.formatted.size());
  ASSERT_EQ(system.formatted[1], 0x19);
  EditorScenario s({system});
  s.edit(7, Keys().up(3).text("7").up().text("v").f10());
  EXPECT_EQ(screen_text(45, 8, 5), "Maker");
  EXPECT_EQ(screen_text(40, 9, 4), "Prod");
  EXPECT_EQ(screen_text(35, 10, 1), "v");
  EXPECT_EQ(screen_text(41, 11, 3), "SN7");
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].field_offset, 0x06);
  EXPECT_EQ(r[1].field_offset, 0x07);
  const auto stored = s.stored(7);
  EXPECT_EQ(stored.strings, (std::vector<std::string>{"Maker", "Prod", "SN7", "v"}));
  auto expected = system.formatted;
  expected[6] = 4;
  EXPECT_EQ(stored.formatted, expected);  // the UUID and the wake-up type untouched
}

TEST(StringSet, AStringOverSixtyFourCharactersIsClippedAndNeverShortenedUnasked) {
  const std::string long_maker(80, 'M');
  EditorScenario s({support::system_structure(3, long_maker)});
  s.edit(3, Keys().up().text("2").f10());
  EXPECT_EQ(screen_text(45, 8, 34), std::string(34, 'M'));
  EXPECT_EQ(char_at(79, 8), 0xAF);  // the continuation mark
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].field_offset, 0x07);
  EXPECT_EQ(s.stored(3).strings[0], long_maker);
  EXPECT_EQ(s.stored(3).strings[3], "Serial2");
}

TEST(StringSet, AStringOverSixtyFourCharactersIsEditedWholeInItsScrollingView) {
  const std::string long_maker = std::string(70, 'M') + "-end";
  const std::string longest(300, 'L');
  struct Case {
    std::string stored;
    Keys keys;  // on the manufacturer, the first field
    std::string written;
  };
  const Case cases[] = {
      {long_maker, Keys().key(key::End).text("+X"), long_maker + "+X"},
      {long_maker, Keys().key(key::Del).key(key::Del), long_maker.substr(2)},
      {longest, Keys().key(key::Del), longest.substr(1)},  // past what the line editor kept before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written.size());
    EditorScenario look({support::system_structure(3, c.stored)});
    look.edit(3, Keys(c.keys));
    // While it is edited, the view scrolls: the text's end is in sight after End.
    if (c.written.back() == 'X') {
      EXPECT_NE(screen_text(45, 8, 35).find("-end+X"), std::string::npos);
    }

    EditorScenario s({support::system_structure(3, c.stored)});
    s.edit(3, Keys(c.keys).f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].field_offset, 0x04);
    EXPECT_EQ(r[0].text(), c.written);
    EXPECT_EQ(s.stored(3).strings[0], c.written);
    EXPECT_EQ(s.stored(3).strings[1], "Product");
  }
}

// A string number past the string-set, as real tables have them: shown as such in
// the colour of values outside the lists, never as "Null"; a new string never takes
// a number another field holds (it goes behind the set, and a dangling number moves
// up with it, still dangling), and emptying a string keeps a dangling one past the set.
TEST(StringSet, ANumberPastTheSetShowsAsSuchAndANewStringNeverTakesIt) {
  // A chassis: manufacturer 1, no version, serial 2, asset tag 3 past its two strings.
  const auto chassis = make_structure(3, 3, {1, 0x02, 0, 2, 3}, {"Maker", "SN-1"});
  EditorScenario look({chassis});
  look.view(3);
  support::expect_shown({35, 11, "Null", 0x71});
  support::expect_shown({44, 13, "<bad string 3>", 0x71});
  struct Case {
    Keys keys;                     // from the first field
    std::vector<uint8_t> numbers;  // bytes 4..8 afterwards
    std::vector<std::string> strings;
    support::Shown asset;  // after F10
  };
  const Case cases[] = {
      {Keys().down(3).text("Rev A"),
       {1, 0x02, 3, 2, 4},
       {"Maker", "SN-1", "Rev A"},
       {44, 13, "<bad string 4>", 0x71}},
      {Keys().down(5).text("AT-9"), {1, 0x02, 0, 2, 3}, {"Maker", "SN-1", "AT-9"}, {44, 13, "AT-9", 0x79}},
      {Keys().down(4).backspace(4), {1, 0x02, 0, 0, 2}, {"Maker"}, {44, 13, "<bad string 2>", 0x71}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asset.text);
    EditorScenario s({chassis});
    s.edit(3, Keys(c.keys).f10());
    const auto stored = s.stored(3);
    EXPECT_EQ(std::vector<uint8_t>(stored.formatted.begin() + 4, stored.formatted.end()), c.numbers);
    EXPECT_EQ(stored.strings, c.strings);
    support::expect_shown(c.asset);
  }
}

TEST(StringSet, AShortLengthByteShowsNullAndARefusedEditChangesNothing) {
  // Only the manufacturer's and the product's numbers lie in the formatted area.
  EditorScenario s({make_structure(1, 1, {1, 2}, {"A", "B"})});
  s.edit(1, Keys().down(2).text("V").f10().esc());
  EXPECT_EQ(screen_text(45, 8, 1), "A");
  EXPECT_EQ(screen_text(40, 9, 1), "B");
  EXPECT_EQ(screen_text(35, 10, 4), "Null");
  EXPECT_EQ(screen_text(41, 11, 4), "Null");
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].field_offset, 0x06);
  EXPECT_EQ(r[0].result, pnp::DMI_BAD_PARAMETER);
  EXPECT_TRUE(s.flash_unchanged());
}

TEST(StringSet, AStringSetWithoutTerminatorIsReadOnlyUpToTheBuffer) {
  EditorScenario s({support::system_structure(1, "x")});
  // A BIOS that answers with a string-set that fills the buffer and never ends.
  s.machine().bios().structure_source = [&s](uint16_t* handle, uint8_t* buffer) -> uint16_t {
    const uint16_t size = s.machine().session().dmi.dmiStorageSize;
    std::memset(buffer, 'A', size);
    const uint8_t header[] = {1, 8, 1, 0, 1, 2, 3, 4};
    std::memcpy(buffer, header, sizeof header);
    *handle = 0xFFFF;
    return 0;
  };
  s.edit(1, Keys().f10());
  EXPECT_EQ(screen_text(45, 8, 34), std::string(34, 'A'));
  EXPECT_EQ(char_at(79, 8), 0xAF);
  // The set holds one string that fills the buffer: the other numbers point past it.
  EXPECT_EQ(screen_text(40, 9, 14), "<bad string 2>");
  EXPECT_EQ(screen_text(41, 11, 14), "<bad string 4>");
  EXPECT_TRUE(s.machine().set_calls().empty());  // nothing changed, nothing sent
}

TEST(StringSet, ControlCharactersInAStoredStringShowAsQuestionMarks) {
  EditorScenario s({support::system_structure(1, "A\x11"
                                                 "B\x05"
                                                 "C")});
  s.view(1);
  EXPECT_EQ(screen_text(45, 8, 5), "A?B?C");
  EXPECT_EQ(screen_text(25, 9, 14), "Product Name :");
}

TEST(StringSet, AnEmptyStringIsLoadedWithoutReadingAnything) {
  // A structure without a string-set at all: every field loads as empty.
  EditorScenario s({make_structure(1, 1, {0, 0, 0, 0})});
  s.edit(1, Keys().f10());
  EXPECT_EQ(screen_text(45, 8, 4), "Null");
  EXPECT_TRUE(s.machine().set_calls().empty());
}

// Every descriptor of the registry, whatever its type: one per type, with the
// SMBIOS entry of its type and a keyword of its own; its labels fit the form's rows
// (the 2.0 fields on rows 8 to 23, later fields scrolled to), each value column
// stands after its label's colon inside the form area, values lie past the header,
// a string field's number byte stands where the SMBIOS layout of its type has one,
// later fields follow the 2.0 fields in the order of their offsets, twins lie
// inside the longest structure, and every field the form changes has a keyword no
// other field of its type has.
TEST(TypeRegistry, EveryDescriptorAgreesWithItsLabelsAndItsSmbiosLayout) {
  std::set<uint8_t> seen;
  std::set<std::string> type_keywords;
  for (const forms::TypeDescriptor* d : editors::type_registry().types) {
    SCOPED_TRACE("type " + std::to_string(d->type));
    EXPECT_TRUE(seen.insert(d->type).second) << "one descriptor per type";
    ASSERT_NE(platform::smbios_type(d->type), nullptr);
    ASSERT_NE(d->keyword, nullptr);
    EXPECT_TRUE(type_keywords.insert(d->keyword).second) << d->keyword;
    ASSERT_LE(d->fields.size(), static_cast<size_t>(editors::kMaxFields));
    const auto base = static_cast<size_t>(
        std::count_if(d->fields.begin(), d->fields.end(), [](const Field& f) { return !f.later; }));
    EXPECT_LE(base, 16u) << "the 2.0 fields on rows 8 to 23";
    std::vector<uint8_t> longest(255, 0);  // a formatted area every offset lies in
    longest[0] = d->type;
    const auto layout = platform::string_number_offsets(longest);
    unsigned last_later_offset = 0;
    std::set<std::string> keywords;
    for (size_t i = 0; i < d->fields.size(); ++i) {
      const Field& f = d->fields[i];
      SCOPED_TRACE("field " + std::to_string(i) + " \"" + f.label + "\"");
      const std::string label = f.label;
      const size_t colon = label.rfind(':');
      ASSERT_NE(colon, std::string::npos);
      EXPECT_GT(f.column, forms::kLabelColumn + colon + 1);
      EXPECT_LE(f.column, 79);
      const unsigned offset = forms::field_offset(f, longest);
      if (f.kind != editors::FieldKind::Shown) {
        EXPECT_GE(offset, 4u);
      }
      if (f.kind == editors::FieldKind::String && f.string_number == 0 && layout) {
        EXPECT_NE(std::find(layout->begin(), layout->end(), offset), layout->end()) << "a string number byte";
      }
      if (f.later) {
        EXPECT_EQ(i >= base, true) << "after the 2.0 fields";
        EXPECT_GT(offset, last_later_offset) << "in the order of the offsets";
        last_later_offset = offset;
      }
      if (f.twin.width != 0) {
        EXPECT_TRUE(f.twin.width == 1 || f.twin.width == 2 || f.twin.width == 4 || f.twin.width == 8);
        EXPECT_GE(f.twin.offset, 4u);
        EXPECT_LE(f.twin.offset + f.twin.width, 255u);
      }
      const std::string keyword = forms::field_keyword(f);
      if (d->field_editable(static_cast<uint8_t>(i))) {
        EXPECT_FALSE(keyword.empty()) << "a field the form changes has a keyword";
      }
      if (!keyword.empty()) {
        EXPECT_TRUE(keywords.insert(keyword).second) << keyword;
        EXPECT_EQ(keyword.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string::npos);
      }
    }
  }
}

}  // namespace
