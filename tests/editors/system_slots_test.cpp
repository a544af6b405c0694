// The System Slots editor: slot codes shown by their SMBIOS meaning (the PC-98
// slots at A0h-A4h, AGP and PCI-X at 0Fh-13h, later codes by name), + and - along
// the lists and from codes off them, a stored 0 taken as Unknown only where the
// structure holds the byte, the slot ID typed, the characteristics list, an
// SMBIOS 2.6 slot whose bytes past the 2.0 layout stay as stored, and a new slot.
#include "editors/system_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// Anything but 1, because the new-slot test expects handle 1 to be free for the structure it adds.
constexpr uint16_t kHandle = 3;

// A slot as an SMBIOS 2.6 table holds it (formatted length 11h): behind the 2.0
// layout the second characteristics byte (PME), segment group 0, bus 2, device 1.
platform::StoredStructure slot(uint8_t type, uint8_t width, uint8_t usage, uint8_t length, uint16_t id = 1,
                               uint8_t characteristics = 0x04) {
  // The four header bytes are added in front, so the first value here (the number of the
  // designation string) lands at 04h, the type at 05h, width 06h, usage 07h, length 08h, the ID
  // low byte first at 09h and 0Ah, and the characteristics at 0Bh. With the 13 bytes given the
  // area is 17 bytes long, 11h.
  return support::make_structure(
      9, kHandle,
      {1, type, width, usage, length, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
       characteristics, 0x01, 0x00, 0x00, 0x02, 0x08},
      {"PCIE1"});
}

TEST(SystemSlots, EachCodeIsShownByItsSmbiosMeaning) {
  struct Case {
    uint8_t type, width, usage, length;
    uint16_t id;
    // A case may list fewer than five places; the rest have no text and are skipped by the loop.
    // The first must be filled in, since its text also labels the case in failures.
    Shown shown[5];
  };
  // The ID is expected in decimal, padded to four digits but not cut to them: 7 shows as 0007 and
  // 12345 in full. A code with no name shows as Unknown with its hex value, which keeps it
  // distinct from a stored 0, shown as plain Unknown and with the other attribute.
  const Case cases[] = {
      {0x00,
       0x00,
       0x00,
       0x00,
       0,
       {{37, 9, "Unknown", 0x79},
        {47, 10, "Unknown", 0x79},
        {41, 11, "Unknown", 0x79},
        {39, 12, "Unknown", 0x79},
        {35, 13, "0000", 0x79}}},
      {0x0F,
       0x0D,
       0x05,
       0x06,
       12345,
       {{37, 9, "AGP", 0x71},
        {47, 10, "16x or x16", 0x71},
        {41, 11, "Unavailable", 0x71},
        {39, 12, "3.5\" drive form factor", 0x71},
        {35, 13, "12345", 0x79}}},
      {0xA0,
       0x07,
       0x04,
       0x03,
       7,
       {{37, 9, "PC-98/C20", 0x79},
        {47, 10, "128 bit", 0x79},
        {41, 11, "In use", 0x79},
        {39, 12, "Half Length", 0x79},
        {35, 13, "0007", 0x79}}},
      {0x12,
       0x08,
       0x03,
       0x04,
       9999,
       {{37, 9, "PCI-X", 0x71},
        {47, 10, "1x or x1", 0x71},
        {41, 11, "Available", 0x79},
        {39, 12, "Full Length", 0x79},
        {35, 13, "9999", 0x79}}},
      {0xB6,
       0x0F,
       0x09,
       0x04,
       2,
       {{37, 9, "PCI Express Gen 3 x16", 0x71},
        {47, 10, "Unknown (0Fh)", 0x71},
        {41, 11, "Unknown (09h)", 0x71}}},
      {0xFE, 0x05, 0x03, 0x04, 2, {{37, 9, "Unknown (FEh)", 0x71}, {47, 10, "32 bit", 0x79}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown[0].text);
    EditorScenario s({slot(c.type, c.width, c.usage, c.length, c.id)});
    s.view(kHandle);
    EXPECT_EQ(screen_text(25, 8, 24), "Slot Designation : PCIE1");
    for (const Shown& v : c.shown)
      if (v.text) expect_shown(v);
    // The characteristics row offers its list instead of a value, whatever the other bytes hold.
    EXPECT_EQ(screen_text(48, 14, 24), "Press [ENTER] for detail");
  }
}

// Plus from the last listed code wraps to 01h and minus from 01h wraps to the last one. From a
// code past the list, plus also gives 01h and minus the last listed code: width 0Dh goes to 01h or
// 07h. Among the PC-98 types, A3h steps down to A2h, while A0h leaves for 01h or 0Eh.
TEST(SystemSlots, PlusAndMinusFollowTheListsAndLeaveCodesOffThem) {
  struct Case {
    int field;  // 1 slot type, 2 bus width, 3 current usage, 4 slot length
    uint8_t stored;
    bool plus;
    uint8_t sent;
    const char* shown;
  };
  const Case cases[] = {
      {1, 0x06, true, 0x07, "PCMCIA"},
      {1, 0x0E, true, 0x01, "Other"},
      {1, 0x01, false, 0x0E, "PCI-66MHz Capable"},
      {1, 0xA0, true, 0x01, "Other"},
      {1, 0xA0, false, 0x0E, "PCI-66MHz Capable"},
      {1, 0xA3, false, 0xA2, "PC-98/E"},  // down through the PC-98 slots
      {1, 0x12, true, 0x01, "Other"},
      {1, 0x12, false, 0x0E, "PCI-66MHz Capable"},
      {1, 0xB6, false, 0x0E, "PCI-66MHz Capable"},
      {2, 0x07, true, 0x01, "Other"},
      {2, 0x01, false, 0x07, "128 bit"},
      {2, 0x0D, true, 0x01, "Other"},
      {2, 0x0D, false, 0x07, "128 bit"},
      {3, 0x04, true, 0x01, "Other"},
      {3, 0x03, true, 0x04, "In use"},
      {3, 0x05, false, 0x04, "In use"},
      {4, 0x04, true, 0x01, "Other"},
      {4, 0x06, false, 0x04, "Full Length"},
  };
  // Indexed by the case's field number, so entry 0 only fills the gap. The texts are blank because
  // each case supplies its own.
  const Shown places[] = {{}, {37, 9, "", 0x79}, {47, 10, "", 0x79}, {41, 11, "", 0x79}, {39, 12, "", 0x79}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " from " + std::to_string(c.stored));
    // Every enumeration starts nonzero: a stored 0 would be sent as Unknown on F10 too, and the
    // single request expected below would no longer be the only one.
    auto structure = slot(0x06, 0x05, 0x03, 0x04);
    // Field 0 is the designation at 04h, right after the header, so the field number serves both
    // as the offset from there and as the count of Down presses: usage is field 3, at 07h.
    const auto offset = static_cast<uint8_t>(4 + c.field);
    structure.formatted[offset] = c.stored;
    EditorScenario s({structure});
    s.edit(kHandle, Keys().down(c.field).key(c.plus ? platform::key::Plus : platform::key::Minus).f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, pnp::ByteChanged);
    EXPECT_EQ(r[0].field_offset, offset);
    EXPECT_EQ(r[0].change_value, c.sent);
    expect_shown({places[c.field].column, places[c.field].row, c.shown, 0x79});
  }
}

TEST(SystemSlots, AStoredZeroIsWrittenAsUnknownOnlyWhereTheStructureHoldsIt) {
  struct Case {
    const char* name;
    platform::StoredStructure structure;
    // In ascending offset order, the order in which the requests are expected.
    std::vector<std::pair<uint8_t, uint8_t>> sent;  // offset, value
  };
  const Case cases[] = {
      {"slot type 0", slot(0x00, 0x05, 0x03, 0x04), {{0x05, 2}}},
      {"all four 0", slot(0x00, 0x00, 0x00, 0x00), {{0x05, 2}, {0x06, 2}, {0x07, 2}, {0x08, 2}}},
      // A length byte of 7: the structure holds the slot type and the bus width only.
      {"short structure",
       support::make_structure(9, kHandle, {1, 0x00, 0x00}, {"ISA1"}),
       {{0x05, 2}, {0x06, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorScenario s({c.structure});
    // F10 alone, with no field touched: the zeros by themselves cause the requests.
    s.edit(kHandle, Keys().f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), c.sent.size());
    auto expected = c.structure.formatted;
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].command, pnp::ByteChanged);
      EXPECT_EQ(r[i].field_offset, c.sent[i].first);
      EXPECT_EQ(r[i].change_value, c.sent[i].second);
      expected[c.sent[i].first] = c.sent[i].second;
    }
    // Comparing the whole area also shows that it did not grow: the short structure keeps its 7
    // bytes, with no usage or length byte added.
    EXPECT_EQ(s.stored(kHandle).formatted, expected);
  }
}

TEST(SystemSlots, CurrentUsageOfAnSmbios26SlotChangesAndNothingElse) {
  const auto before = slot(0xB6, 0x0D, 0x03, 0x04);
  // Guards the premise of the test: with a shorter area there would be no bytes past the 2.0
  // layout to preserve.
  ASSERT_EQ(before.formatted[1], 0x11);
  struct Case {
    Keys keys;
    bool sent;
  };
  // Plus takes the usage from 03h to 04h. Esc drops that same change, and moving down past every
  // enumeration to the characteristics changes nothing, though type B6h and width 0Dh are off the
  // lists.
  const Case cases[] = {{Keys().down(3).plus().f10(), true},
                        {Keys().down(3).plus().esc(), false},
                        {Keys().down(6).f10(), false}};
  for (const Case& c : cases) {
    EditorScenario s({before});
    s.edit(kHandle, c.keys);
    const auto r = s.requests();
    ASSERT_EQ(r.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(r[0].command, pnp::ByteChanged);
      EXPECT_EQ(r[0].field_offset, 0x07);
      EXPECT_EQ(r[0].change_value, 0x04u);
      auto expected = before.formatted;
      expected[0x07] = 0x04;
      EXPECT_EQ(s.stored(kHandle).formatted, expected);
      EXPECT_EQ(s.stored(kHandle).strings, before.strings);
      EXPECT_EQ(screen_text(25, 11, 22), "Current Usage : In use");
    } else {
      EXPECT_TRUE(s.flash_unchanged());
    }
  }
}

// The 1 replaces the stored 77 and the 2 follows it, giving 12. Leaving the field and coming back
// does not start a new run, so the 9 is appended and gives 129; a second clearing would have left
// 9.
TEST(SystemSlots, TheSlotIdIsClearedByTheFirstDigitOfTheRunOnly) {
  EditorScenario s({slot(0x06, 0x05, 0x03, 0x04, 77)});
  s.edit(kHandle, Keys().down(5).text("12").up().down().text("9").f10());
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::WordChanged);
  EXPECT_EQ(r[0].field_offset, 0x09);
  EXPECT_EQ(r[0].change_value, 129u);
  EXPECT_EQ(screen_text(25, 13, 14), "Slot ID : 0129");
}

TEST(SystemSlots, TheCharacteristicsListKeepsTheBitsItDoesNotShow) {
  // 5.0 V, and the PC Card bits 4 to 7, which the list has no items for.
  EditorScenario s({slot(0x06, 0x05, 0x03, 0x04, 1, 0xF2)});
  // Two steps down the list reach bit 2, and plus sets it: F2h with 04h added is F6h. A byte
  // rebuilt from the listed items alone would lose the upper four bits and give 06h.
  s.edit(kHandle, Keys().down(6).enter().down(2).plus().f10());
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::ByteChanged);
  EXPECT_EQ(r[0].field_offset, 0x0B);
  EXPECT_EQ(r[0].change_value, 0xF6u);
}

TEST(SystemSlots, ANewSlotStartsWithEveryEnumerationUnknown) {
  EditorScenario s({slot(0x06, 0x05, 0x03, 0x04)});
  // The Add list's ninth entry is System Slots.
  support::run(s.machine(),
               Keys().key(platform::key::Right).down(8).enter().text("PCI3").down(3).plus().f10());
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::AddStructure);
  // A new structure goes out whole in one request: the 0Ch formatted bytes, the four characters of
  // PCI3, the NUL ending that string and the NUL ending the string set.
  EXPECT_EQ(r[0].data_length, 0x0C + 4 + 2);
  const auto added = s.stored(1);  // the lowest free handle
  // Type, width and length hold 2, Unknown. The usage is 3 because the plus pressed on it moved it
  // one on from 2. The ID and the characteristics start at 0, and the area stops at the 2.0
  // layout.
  EXPECT_EQ(added.formatted, (std::vector<uint8_t>{9, 0x0C, 1, 0, 1, 2, 2, 3, 2, 0, 0, 0}));
  EXPECT_EQ(added.strings, std::vector<std::string>{"PCI3"});
}

}  // namespace
