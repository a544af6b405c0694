// The System and Base Board editor through the main loop: the requests F10 sends
// (one per changed string, in field order), Esc, and a refused change. The
// string-set cases every editor shares are in the pattern's test.
#include "editors/system_or_board.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "smbios/pnp_codes.h"
#include "support/form_scenario.h"
#include "support/screen_reader.h"
#include "ui/keyboard.h"

namespace {

using support::add_keys;
using support::operator+;
using support::attr_at;
using support::char_at;
using support::make_structure;
using support::repeated;
using support::run;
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
  run(m, kOpenSampleSystem + std::vector<uint16_t>{key::Down, key::Down} + repeated(key::Backspace, 7) +
             typed("Rev 2.0") + std::vector<uint16_t>{key::F10});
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
  EXPECT_EQ(m.session().input.last_key, key::F10);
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
  run(m, kOpenSampleSystem + std::vector<uint16_t>{key::Up} + typed("-B") + std::vector<uint16_t>{key::Down} +
             typed(" Ltd") + std::vector<uint16_t>{key::F10});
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
  const unsigned reads_before = m.bios().get_calls();
  ScriptedMachine again;
  run(again, kOpenSampleSystem + std::vector<uint16_t>{key::F10});
  EXPECT_TRUE(again.set_calls().empty());
  // The form was drawn again from the ROM.
  EXPECT_GE(again.bios().get_calls(), reads_before + 1);
  EXPECT_EQ(screen_text(32, 4, 33), " ===    Display Component    === ");
}

// F10 is all or nothing: a refused request leaves the flash as it was, whatever
// the editor asked to send with it.
TEST(SystemEditor, ARefusedChangeShowsItsCodeAndNoChangeIsMade) {
  const auto keys = kOpenSampleSystem + typed("!") + std::vector<uint16_t>{key::Up} + typed("?") +
                    std::vector<uint16_t>{key::F10};
  {  // the first request refused: the code on the title line and the problem window
    ScriptedMachine m;
    m.bios().fail_set_call(1, pnp::DMI_CURRENTLY_LOCKED);
    run(m, keys);
    EXPECT_EQ(screen_text(32, 4, 36), " ===    DMI CURRENTLY LOCKED    === ");
    EXPECT_EQ(attr_at(32, 4), 0x8F);
    EXPECT_EQ(screen_text(27, 10, 46), "    *** Updating DMI have some problem ***    ");
    EXPECT_EQ(screen_text(27, 11, 46), "       === Press any key to continue ===      ");
    EXPECT_EQ(m.set_calls().size(), 1u);
  }
  for (unsigned refused : {1u, 2u}) {  // after a key, nothing more goes and nothing changed
    SCOPED_TRACE(refused);
    ScriptedMachine m;
    const auto before = m.flash_bytes();
    m.bios().fail_set_call(refused, pnp::DMI_CURRENTLY_LOCKED);
    run(m, keys + std::vector<uint16_t>{key::Esc});
    const auto r = support::requests(m);
    ASSERT_EQ(r.size(), refused);
    EXPECT_EQ(r.back().result, pnp::DMI_CURRENTLY_LOCKED);
    EXPECT_EQ(m.flash_bytes(), before);
    EXPECT_EQ(screen_text(32, 4, 36), " ===    DMI CURRENTLY LOCKED    === ");
  }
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

}  // namespace
