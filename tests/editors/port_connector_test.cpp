// The Port Connector editor: connector and port codes shown by their list text,
// their later SMBIOS name or as unknown with their code; + and - along the lists
// and from codes off them; the designators found by their string numbers; a new
// structure from the Add list.
#include "editors/port_connector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "smbios/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/screen_reader.h"

namespace {

using support::EditorScenario;
using support::expect_shown;
using support::Keys;
using support::screen_text;
using support::Shown;
namespace pnp = platform::pnp;

// Two rather than one on purpose: handle 1 stays free, and the Add list test expects the new
// structure to take it.
constexpr uint16_t kHandle = 2;

// The five bytes follow the 4-byte header, so they stand at 04h to 08h: the internal designator's
// string number, the internal connector, the external designator's number, the external connector
// and the port type. Numbers 1 and 2 pick J12 and COM A by their order in the string list.
platform::StoredStructure port(uint8_t internal, uint8_t external, uint8_t port_type) {
  return support::make_structure(8, kHandle, {1, internal, 2, external, port_type}, {"J12", "COM A"});
}

TEST(PortConnector, CodesOutsideTheListsShowTheirSmbiosNameOrTheirCodeNeverNone) {
  struct Case {
    uint8_t internal, external, port_type;
    // In the order internal connector, external connector, port type. Attribute 0x79 marks a code
    // the form's list holds, 0x71 one shown by a later SMBIOS name or as unknown.
    Shown shown[3];
  };
  const Case cases[] = {
      {0x25,
       0x1F,
       0x23,
       {{41, 9, "Unknown (25h)", 0x71},
        {41, 11, "Mini Jack (headphones)", 0x71},
        {37, 12, "Thunderbolt", 0x71}}},
      {0x00, 0xA2, 0x40, {{41, 9, "None", 0x79}, {41, 11, "PC-H98", 0x79}, {37, 12, "Unknown (40h)", 0x71}}},
      {0x1E,
       0xFF,
       0xA1,
       {{41, 9, "Mini-Centronics Type-26", 0x79},
        {41, 11, "Other", 0x79},
        {37, 12, "8251 FIFO Compatible", 0x79}}},
  };
  for (const Case& c : cases) {
    EditorScenario s({port(c.internal, c.external, c.port_type)});
    s.view(kHandle);
    EXPECT_EQ(screen_text(25, 8, 35), "Internal Reference Designator : J12");
    EXPECT_EQ(screen_text(25, 10, 37), "External Reference Designator : COM A");
    for (const Shown& v : c.shown) expect_shown(v);
  }
}

// The connector list runs 00h to 1Eh, A0h to A4h, then FFh; the port type list 00h to 1Bh, A0h,
// A1h, FFh. Both wrap at their ends. From a code off the list, + goes to 00h and - to the last
// code of the low run, so 25h steps to 00h or 1Eh, and port type 23h steps back to 1Bh.
TEST(PortConnector, PlusAndMinusFollowTheListsAndLeaveCodesOffThem) {
  struct Case {
    int field;  // 1 internal, 3 external connector, 4 port type
    uint8_t stored;
    bool plus;
    uint8_t sent;
    const char* shown;
  };
  const Case cases[] = {
      {1, 0x1E, true, 0xA0, "PC-98"},
      {1, 0xA4, true, 0xFF, "Other"},
      {1, 0xFF, true, 0x00, "None"},
      {1, 0x00, false, 0xFF, "Other"},
      {1, 0xA0, false, 0x1E, "Mini-Centronics Type-26"},
      {1, 0x0D, false, 0x0C, "50 Pin MiniSCSI"},
      {1, 0x25, true, 0x00, "None"},
      {1, 0x25, false, 0x1E, "Mini-Centronics Type-26"},
      {3, 0x1F, false, 0x1E, "Mini-Centronics Type-26"},
      {3, 0x1E, true, 0xA0, "PC-98"},
      {4, 0x1B, true, 0xA0, "8251 Compatible"},
      {4, 0xA1, true, 0xFF, "Other"},
      {4, 0xFF, true, 0x00, "None"},
      {4, 0x00, false, 0xFF, "Other"},
      {4, 0xA0, false, 0x1B, "PC-H98"},
      {4, 0x23, false, 0x1B, "PC-H98"},
      {4, 0x40, true, 0x00, "None"},
  };
  // Both tables are indexed by the field's position on the form; 0 and 2 are the designators,
  // which no case uses.
  const uint8_t offsets[] = {0, 0x05, 0, 0x07, 0x08};
  const Shown places[] = {{}, {41, 9, "", 0x79}, {}, {41, 11, "", 0x79}, {37, 12, "", 0x79}};
  for (const Case& c : cases) {
    // The stored code prints in decimal, so 1Eh reads as 30.
    SCOPED_TRACE(std::to_string(c.field) + " from " + std::to_string(c.stored));
    auto structure = port(0x08, 0x09, 0x06);
    // Set before the scenario is built, so the code under test is already in the flash when the
    // editor loads it.
    structure.formatted[offsets[c.field]] = c.stored;
    EditorScenario s({structure});
    s.edit(kHandle, Keys().down(c.field).key(c.plus ? platform::key::Plus : platform::key::Minus).f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, pnp::ByteChanged);
    EXPECT_EQ(r[0].field_offset, offsets[c.field]);
    EXPECT_EQ(r[0].change_value, c.sent);
    // Every step lands on a listed code, so the attribute is 0x79 even where the stored code was
    // off the list.
    expect_shown({places[c.field].column, places[c.field].row, c.shown, 0x79});
  }
}

TEST(PortConnector, EachDesignatorIsFoundAndSentByItsOwnNumber) {
  // No internal designator (number 0); the external one is string 1.
  EditorScenario s({support::make_structure(8, kHandle, {0, 0x0B, 1, 0x0B, 0x1F}, {"NIC"})});
  // Typing without erasing appends to the string: NIC becomes NIC-1.
  s.edit(kHandle, Keys().down(2).text("-1").f10());
  EXPECT_EQ(screen_text(57, 8, 4), "Null");
  EXPECT_EQ(screen_text(57, 10, 5), "NIC-1");
  EXPECT_EQ(screen_text(37, 12, 12), "Network Port");
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::StringChanged);
  EXPECT_EQ(r[0].field_offset, 0x06);
  EXPECT_EQ(r[0].text(), "NIC-1");
  const auto stored = s.stored(kHandle);
  EXPECT_EQ(stored.strings, std::vector<std::string>{"NIC-1"});
  // The designator's number stays 1 and the missing one stays 0; only the string's text changes.
  EXPECT_EQ(stored.formatted, (std::vector<uint8_t>{8, 9, kHandle, 0, 0, 0x0B, 1, 0x0B, 0x1F}));
}

TEST(PortConnector, EscOrF10WithoutAChangeLeaveTheFlashAsItWas) {
  // The first keys step both connectors and drop the changes with Esc. The second only move the
  // cursor, so F10 must not replace the three unlisted codes with listed ones.
  for (const Keys& keys : {Keys().down().plus().down(2).minus().esc(), Keys().down(4).f10()}) {
    EditorScenario s({port(0x25, 0x1F, 0x40)});
    s.edit(kHandle, keys);
    EXPECT_TRUE(s.requests().empty());
    EXPECT_TRUE(s.flash_unchanged());
  }
}

TEST(PortConnector, TheAddListBuildsANewPortConnector) {
  EditorScenario s({port(0x08, 0x09, 0x06)});
  // The Add list's eighth entry is Port Connector.
  support::run(s.machine(), Keys()
                                .key(platform::key::Right)
                                .down(7)
                                .enter()
                                .text("J5")
                                .down()
                                .plus()
                                .down()
                                .text("MOUSE")
                                .down()
                                .minus()
                                .down()
                                .plus(2)
                                .f10());
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::AddStructure);
  // The formatted part, J5 and MOUSE each with its NUL, and the NUL that ends the structure: 19
  // bytes.
  EXPECT_EQ(r[0].data_length, 9 + 3 + 6 + 1);
  const auto added = s.stored(1);  // the lowest free handle
  // The codes start at 00h: one + gives 01h, one - wraps to FFh, two + give 02h. The strings are
  // numbered 1 and 2 in form order.
  EXPECT_EQ(added.formatted, (std::vector<uint8_t>{8, 9, 1, 0, 1, 0x01, 2, 0xFF, 0x02}));
  EXPECT_EQ(added.strings, (std::vector<std::string>{"J5", "MOUSE"}));
}

}  // namespace
