// The System and Base Board editor through the main loop: the requests F10 sends
// (one per changed string, in field order), Esc, a refused change, and structures
// from real machines and from faulty BIOSes: string numbers out of order, longer
// formatted areas, strings over 64 characters, short length bytes, missing NULs.
#include "editors/system_or_board.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "platform/pnp_codes.h"
#include "support/form_scenario.h"
#include "support/screen_reader.h"
#include "ui/keyboard.h"

namespace {

using support::add_keys;
using support::operator+;
using support::run;
using support::attr_at;
using support::char_at;
using support::make_structure;
using support::repeated;
using support::screen_text;
using support::ScriptedMachine;
using support::table_bytes;
using support::typed;
namespace key = ui::key;
namespace pnp = platform::pnp;

// The sample machine's System structure is the second in the list, handle 1:
// "Halcyon Computer Corp.", "Halcyon P5-133 Desktop", "Rev 1.2", "HC5133-0041872".
const std::vector<uint16_t> kOpenSampleSystem = {key::Down, key::Enter};

TEST(SystemEditor, ChangingTheVersionSendsOneStringChangedRequest) {
  ScriptedMachine m;
  run(m, kOpenSampleSystem + std::vector<uint16_t>{key::Down, key::Down} +
             repeated(key::Backspace, 7) + typed("Rev 2.0") + std::vector<uint16_t>{key::F10});
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::StringChanged);
  EXPECT_EQ(r[0].field_offset, 0x06);
  EXPECT_EQ(r[0].change_mask, 0u);
  EXPECT_EQ(r[0].change_value, 0u);
  EXPECT_EQ(r[0].data_length, 8);
  EXPECT_EQ(r[0].handle, 1);
  EXPECT_EQ(r[0].text(), "Rev 2.0");
  EXPECT_EQ(r[0].structure.size(), 12u);  // header, text and its NUL

  const auto s = support::stored(m, 1);
  EXPECT_EQ(s.strings, (std::vector<std::string>{"Halcyon Computer Corp.", "Halcyon P5-133 Desktop",
                                                 "Rev 2.0", "HC5133-0041872"}));
  // The form as the ROM holds it now, and the outcome on the title line.
  EXPECT_EQ(screen_text(25, 10, 17), "Version : Rev 2.0");
  EXPECT_EQ(screen_text(32, 4, 34), " ===      UPDATE SUCCESS      === ");
  EXPECT_EQ(attr_at(32, 4), 0x1F);
  EXPECT_EQ(ui::last_key, key::F10);
}

TEST(SystemEditor, AStringThatDiffersOnlyInCaseIsSent) {
  ScriptedMachine m;
  // Overwriting "Rev" with "REV" at the start of the version.
  run(m, kOpenSampleSystem + std::vector<uint16_t>{key::Down, key::Down, key::Home} + typed("REV") +
             std::vector<uint16_t>{key::F10});
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].field_offset, 0x06);
  EXPECT_EQ(r[0].text(), "REV 1.2");
  EXPECT_EQ(support::stored(m, 1).strings[2], "REV 1.2");
}

TEST(SystemEditor, TwoChangedStringsGiveTwoRequestsInFieldOrder) {
  ScriptedMachine m;
  // The serial number first (Up from the first field wraps to the last), then the
  // manufacturer (Down from the last wraps to the first).
  run(m, kOpenSampleSystem + std::vector<uint16_t>{key::Up} + typed("-B") +
             std::vector<uint16_t>{key::Down} + typed(" Ltd") + std::vector<uint16_t>{key::F10});
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].field_offset, 0x04);
  EXPECT_EQ(r[0].text(), "Halcyon Computer Corp. Ltd");
  EXPECT_EQ(r[0].data_length, 27);
  EXPECT_EQ(r[1].field_offset, 0x07);
  EXPECT_EQ(r[1].text(), "HC5133-0041872-B");
  EXPECT_EQ(r[1].data_length, 17);
  EXPECT_EQ(r[1].command, pnp::StringChanged);
  const auto s = support::stored(m, 1);
  EXPECT_EQ(s.strings[0], "Halcyon Computer Corp. Ltd");
  EXPECT_EQ(s.strings[3], "HC5133-0041872-B");
  EXPECT_EQ(screen_text(41, 11, 16), "HC5133-0041872-B");
}

TEST(SystemEditor, EscSendsNothingAndTheFormShowsTheStoredValues) {
  ScriptedMachine m;
  const auto before = m.flash_bytes();
  run(m, kOpenSampleSystem + typed("ZZZ") + std::vector<uint16_t>{key::Down} + typed("Q") +
             std::vector<uint16_t>{key::Esc});
  EXPECT_TRUE(m.set_calls().empty());
  EXPECT_EQ(m.flash_bytes(), before);
  EXPECT_EQ(screen_text(45, 8, 23), "Halcyon Computer Corp. ");
  EXPECT_EQ(screen_text(40, 9, 23), "Halcyon P5-133 Desktop ");
  EXPECT_EQ(screen_text(32, 4, 33), " ===    Display Component    === ");
}

TEST(SystemEditor, F10WithoutChangesSendsNothingButReadsTheStructureAgain) {
  ScriptedMachine m;
  add_keys(m, kOpenSampleSystem);
  m.run({});
  const unsigned reads_before = m.machine().bios.get_calls();
  ScriptedMachine again;
  run(again, kOpenSampleSystem + std::vector<uint16_t>{key::F10});
  EXPECT_TRUE(again.set_calls().empty());
  // The editor read the structure again, and the form was drawn from the ROM.
  EXPECT_GE(again.machine().bios.get_calls(), reads_before + 2);
  EXPECT_EQ(screen_text(32, 4, 33), " ===    Display Component    === ");
}

TEST(SystemEditor, ARefusedChangeShowsItsCodeAndTheOtherChangesAreStillSent) {
  const auto keys = kOpenSampleSystem + typed("!") + std::vector<uint16_t>{key::Up} + typed("?") +
                    std::vector<uint16_t>{key::F10};
  {  // the first request refused: the code on the title line and the problem window
    ScriptedMachine m;
    m.machine().bios.fail_set_call(1, pnp::DMI_CURRENTLY_LOCKED);
    run(m, keys);
    EXPECT_EQ(screen_text(32, 4, 36), " ===    DMI CURRENTLY LOCKED    === ");
    EXPECT_EQ(attr_at(32, 4), 0x8F);
    EXPECT_EQ(screen_text(27, 10, 46), "    *** Updating DMI have some problem ***    ");
    EXPECT_EQ(screen_text(27, 11, 46), "       === Press any key to continue ===      ");
    EXPECT_EQ(m.set_calls().size(), 1u);
  }
  {  // a key, then the second request goes out and succeeds
    ScriptedMachine m;
    m.machine().bios.fail_set_call(1, pnp::DMI_CURRENTLY_LOCKED);
    run(m, keys + std::vector<uint16_t>{key::Esc});
    const auto r = support::requests(m);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].result, pnp::DMI_CURRENTLY_LOCKED);
    EXPECT_EQ(r[1].field_offset, 0x07);
    EXPECT_EQ(r[1].text(), "HC5133-0041872?");
    EXPECT_EQ(r[1].result, pnp::DMI_SUCCESS);
    const auto s = support::stored(m, 1);
    EXPECT_EQ(s.strings[0], "Halcyon Computer Corp.");
    EXPECT_EQ(s.strings[3], "HC5133-0041872?");
    EXPECT_EQ(screen_text(32, 4, 34), " ===      UPDATE SUCCESS      === ");
  }
}

TEST(SystemEditor, AnEmptiedStringIsSentAsALoneNulAndShowsNull) {
  ScriptedMachine m;
  run(m, kOpenSampleSystem + std::vector<uint16_t>{key::Down, key::Down} +
             repeated(key::Backspace, 7) + std::vector<uint16_t>{key::F10});
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].data_length, 1);
  EXPECT_EQ(r[0].text(), "");
  const auto s = support::stored(m, 1);
  EXPECT_EQ(s.formatted[6], 0);
  EXPECT_EQ(s.strings.size(), 3u);
  EXPECT_EQ(screen_text(35, 10, 4), "Null");
  EXPECT_EQ(attr_at(35, 10), 0x71);
  EXPECT_EQ(screen_text(41, 11, 14), "HC5133-0041872");
}

TEST(SystemEditor, BaseBoardUsesTheSameEditorUnderItsOwnTitle) {
  ScriptedMachine m;
  run(m, std::vector<uint16_t>{key::Down, key::Down, key::Enter, key::Up} + typed("X") +
             std::vector<uint16_t>{key::F10});
  EXPECT_EQ(screen_text(23, 6, 29), "Type : Base Board Information");
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].handle, 2);
  EXPECT_EQ(r[0].field_offset, 0x07);
  EXPECT_EQ(support::stored(m, 2).strings[3], "MB9612-00417X");
}

TEST(SystemEditor, StringsAreFoundByTheirNumbers) {
  // Numbers out of order, 0 and past the set.
  ScriptedMachine m(table_bytes({make_structure(1, 1, {3, 1, 0, 9}, {"Prod", "Serial", "Maker"})}));
  run(m, {key::Enter, key::Down, key::Down, typed("V2")[0], typed("V2")[1], key::F10});
  EXPECT_EQ(screen_text(45, 8, 5), "Maker");
  EXPECT_EQ(screen_text(40, 9, 4), "Prod");
  EXPECT_EQ(screen_text(35, 10, 2), "V2");
  EXPECT_EQ(screen_text(41, 11, 4), "Null");
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);  // the strings not changed are not sent
  EXPECT_EQ(r[0].field_offset, 0x06);
  const auto s = support::stored(m, 1);
  EXPECT_EQ(s.strings, (std::vector<std::string>{"Prod", "Serial", "Maker", "V2"}));
  EXPECT_EQ(s.formatted, (std::vector<uint8_t>{1, 8, 1, 0, 3, 1, 4, 9}));
}

TEST(SystemEditor, ALongerFormattedAreaKeepsItsFieldsAndShowsTheRightStrings) {
  // An SMBIOS 2.1 System structure: UUID and wake-up type behind the 2.0 layout.
  std::vector<uint8_t> fields = {1, 2, 0, 3};
  for (uint8_t i = 0; i < 16; ++i) fields.push_back(static_cast<uint8_t>(0xA0 + i));
  fields.push_back(6);
  auto system = make_structure(1, 7, {}, {"Maker", "Prod", "SN"});
  system.formatted.insert(system.formatted.end(), fields.begin(), fields.end());
  system.formatted[1] = static_cast<uint8_t>(system.formatted.size());
  ASSERT_EQ(system.formatted[1], 0x19);
  ScriptedMachine m(table_bytes({system}));
  run(m, {key::Enter, key::Up, typed("7")[0], key::Up, typed("v")[0], key::F10});
  EXPECT_EQ(screen_text(45, 8, 5), "Maker");
  EXPECT_EQ(screen_text(40, 9, 4), "Prod");
  EXPECT_EQ(screen_text(35, 10, 1), "v");
  EXPECT_EQ(screen_text(41, 11, 3), "SN7");
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].field_offset, 0x06);
  EXPECT_EQ(r[1].field_offset, 0x07);
  const auto s = support::stored(m, 7);
  EXPECT_EQ(s.strings, (std::vector<std::string>{"Maker", "Prod", "SN7", "v"}));
  auto expected = system.formatted;
  expected[6] = 4;
  EXPECT_EQ(s.formatted, expected);  // the UUID and the wake-up type untouched
}

TEST(SystemEditor, AStringOverSixtyFourCharactersIsClippedAndNeverShortenedUnasked) {
  const std::string long_maker(80, 'M');
  ScriptedMachine m(table_bytes({support::system_structure(3, long_maker)}));
  run(m, {key::Enter, key::Up, typed("2")[0], key::F10});
  EXPECT_EQ(screen_text(45, 8, 34), std::string(34, 'M'));
  EXPECT_EQ(char_at(79, 8), 0xAF);  // the continuation mark
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].field_offset, 0x07);
  EXPECT_EQ(support::stored(m, 3).strings[0], long_maker);
  EXPECT_EQ(support::stored(m, 3).strings[3], "Serial2");
}

TEST(SystemEditor, AShortLengthByteShowsNullAndARefusedEditChangesNothing) {
  // Only the manufacturer's and the product's numbers lie in the formatted area.
  ScriptedMachine m(table_bytes({make_structure(1, 1, {1, 2}, {"A", "B"})}));
  const auto before = m.flash_bytes();
  run(m, {key::Enter, key::Down, key::Down, typed("V")[0], key::F10, key::Esc});
  EXPECT_EQ(screen_text(45, 8, 1), "A");
  EXPECT_EQ(screen_text(40, 9, 1), "B");
  EXPECT_EQ(screen_text(35, 10, 4), "Null");
  EXPECT_EQ(screen_text(41, 11, 4), "Null");
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].field_offset, 0x06);
  EXPECT_EQ(r[0].result, pnp::DMI_BAD_PARAMETER);
  EXPECT_EQ(m.flash_bytes(), before);
}

TEST(SystemEditor, AStringSetWithoutTerminatorIsReadOnlyUpToTheBuffer) {
  ScriptedMachine m(table_bytes({support::system_structure(1, "x")}));
  // A BIOS that answers with a string-set that fills the buffer and never ends.
  m.machine().bios.structure_source = [](uint16_t* handle, uint8_t* buffer) -> uint16_t {
    const uint16_t size = bios::dmi.dmiStorageSize;
    std::memset(buffer, 'A', size);
    const uint8_t header[] = {1, 8, 1, 0, 1, 2, 3, 4};
    std::memcpy(buffer, header, sizeof header);
    *handle = 0xFFFF;
    return 0;
  };
  run(m, {key::Enter, key::F10});
  EXPECT_EQ(screen_text(45, 8, 34), std::string(34, 'A'));
  EXPECT_EQ(char_at(79, 8), 0xAF);
  EXPECT_EQ(screen_text(40, 9, 4), "Null");
  EXPECT_EQ(screen_text(41, 11, 4), "Null");
  EXPECT_TRUE(m.set_calls().empty());  // nothing changed, nothing sent
}

TEST(SystemEditor, ControlCharactersInAStoredStringShowAsQuestionMarks) {
  ScriptedMachine m(table_bytes({support::system_structure(1, "A\x11" "B\x05" "C")}));
  run(m, {});
  EXPECT_EQ(screen_text(45, 8, 5), "A?B?C");
  EXPECT_EQ(screen_text(25, 9, 14), "Product Name :");
}

}  // namespace
