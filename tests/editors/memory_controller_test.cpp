// The Memory Controller editor: a controller of a later SMBIOS version shown whole
// (enabled-capability byte behind the handles, handles of three to five digits,
// lists longer than the form's rows), values outside the lists and wide size
// codes, the loading defaults, the show-only count byte and handle list, the
// cursor over fields 0 to 7, and new controllers associated with the modules the
// inventory lists after the last controller.
#include "editors/memory_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/key_codes.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/screen_reader.h"

namespace {

using support::attr_at;
using support::EditorScenario;
using support::Keys;
using support::make_structure;
using support::screen_text;
namespace pnp = platform::pnp;

// Bytes 04h to 0Dh: 64-bit ECC; single-bit correcting and scrubbing; one-way
// interleave supported and current; 2^10 MB modules; 70 and 60 ns; standard, EDO
// and SIMM; 5 V and 3.3 V.
constexpr uint8_t kMethod = 0x04, kSupported = 0x06, kCurrent = 0x07, kSize = 0x08;
const std::vector<uint8_t> kFields = {0x06, 0x28, 0x03, 0x03, 0x0A, 0x0C, 0x00, 0x94, 0x00, 0x03};

// A controller with `modules` at 0Fh; `count` (the byte at 0Eh) defaults to their
// number; `tail` stands behind the list (SMBIOS 2.1: the enabled error correcting
// capabilities).
platform::StoredStructure controller(uint16_t handle, const std::vector<uint16_t>& modules,
                                     std::vector<uint8_t> fields = kFields, std::vector<uint8_t> tail = {},
                                     int count = -1) {
  platform::StoredStructure s = make_structure(5, handle, {});
  s.formatted.insert(s.formatted.end(), fields.begin(), fields.end());
  s.formatted.push_back(static_cast<uint8_t>(count < 0 ? modules.size() : count));
  for (uint16_t m : modules)
    s.formatted.insert(s.formatted.end(), {static_cast<uint8_t>(m), static_cast<uint8_t>(m >> 8)});
  s.formatted.insert(s.formatted.end(), tail.begin(), tail.end());
  s.formatted[1] = static_cast<uint8_t>(s.formatted.size());
  return s;
}

platform::StoredStructure module(uint16_t handle) {
  return make_structure(6, handle, {1, 0x0F, 60, 0x10, 0, 5, 5, 0}, {"DIMM"});
}

std::vector<uint8_t> with(uint8_t offset, uint8_t value) {
  std::vector<uint8_t> f = kFields;
  f[offset - 4] = value;
  return f;
}

TEST(MemoryController, AStoredControllerIsShownWholeAndEscOrF10WithoutChangesWriteNothing) {
  for (const Keys& keys : {Keys().esc(), Keys().f10(), Keys().down(4).plus().minus().f10()}) {
    EditorScenario s({controller(7, {105, 106, 2000}, kFields, {0x08}), module(105), module(106)});
    s.edit(7, keys);
    const std::pair<int, const char*> rows[] = {
        {8, "Error Detecting Method : 64-bit ECC"},
        {9, "Error Correcting Capability : Press [ENTER] for detail"},
        {10, "Supported Interleave : One Way Interleave"},
        {11, "Current Interleave : One Way Interleave"},
        {12, "Maximum Memory Module Size : 1024MB"},
        {13, "Supported Speeds : Press [ENTER] for detail"},
        {14, "Supported Memory Types : Press [ENTER] for detail"},
        {15, "Memory Module Voltage : Press [ENTER] for detail"},
        {16, "Number of Associated Memory Slots : 3"},
        {17, "Memory Module Configuration Handle : 105 , 106 , 2000"},
    };
    support::expect_form_rows(rows);
    EXPECT_TRUE(s.requests().empty());
    EXPECT_TRUE(s.flash_unchanged());
  }
}

TEST(MemoryController, ValuesOutsideTheListsAreShownAsStoredAndSizesWhole) {
  struct Case {
    uint8_t offset, value;
    int column, row;
    const char* shown;
    uint8_t attribute;
  };
  const Case cases[] = {
      {kMethod, 0x00, 50, 8, "None ", 0x79},  // the loading default
      {kMethod, 0x08, 50, 8, "CRC ", 0x71},   // SMBIOS names it
      {kMethod, 0xC0, 50, 8, "Unknown (C0h)", 0x71},
      {kSupported, 0x00, 48, 10, "Unknown ", 0x79},
      {kCurrent, 0x08, 46, 11, "Unknown (08h)", 0x71},
      {kSize, 12, 54, 12, "4096MB", 0x79},
      {kSize, 13, 54, 12, "8192MB", 0x71},
      {kSize, 16, 53, 12, "65536MB", 0x71},
      {kSize, 17, 54, 12, "2^17MB", 0x71},
      {kSize, 255, 53, 12, "2^255MB", 0x71},
  };
  for (const Case& c : cases) {
    EditorScenario s({controller(1, {}, with(c.offset, c.value))});
    s.view(1);
    EXPECT_EQ(screen_text(c.column, c.row, static_cast<int>(std::string(c.shown).size())), c.shown);
    EXPECT_EQ(attr_at(c.column, c.row), c.attribute) << c.shown;
    if (c.offset == kSize) {
      EXPECT_EQ(screen_text(25, 12, 28), "Maximum Memory Module Size :");
    }
  }
}

TEST(MemoryController, HandleListsOfAnyLengthAndWidthAreShownWholeRowByRow) {
  std::vector<uint16_t> forty;
  for (uint16_t h = 10; h < 50; ++h) forty.push_back(h);
  struct Case {
    std::vector<uint16_t> handles;
    int count;                      // the count byte; -1: the number of handles
    std::vector<std::string> rows;  // from column 62 of row 17 on
  };
  const Case cases[] = {
      {{}, -1, {"None"}},
      {{6, 7}, -1, {"6 , 7"}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, -1, {"1 , 2 , 3 , 4", "5 , 6 , 7 , 8", "9"}},
      {{100, 101, 102, 103, 104}, -1, {"100, 101, 102, 103", "104"}},
      {{40000, 65535, 3}, -1, {"40000, 65535", "3"}},
      {forty,
       -1,
       {"10, 11, 12, 13", "14, 15, 16, 17", "18, 19, 20, 21", "22, 23, 24, 25", "26, 27, 28, 29",
        "30, 31, 32, 33", "(16 more)"}},
      {{4, 5}, 9, {"4 , 5"}},  // a count past the formatted area: only what it holds
  };
  for (const Case& c : cases) {
    EditorScenario s({controller(1, c.handles, kFields, {}, c.count)});
    s.view(1);
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(screen_text(62, 17 + static_cast<int>(i), static_cast<int>(c.rows[i].size())), c.rows[i])
          << support::screen_dump();
    const int after = 17 + static_cast<int>(c.rows.size());
    if (after <= 23) {
      EXPECT_EQ(screen_text(62, after, 18), std::string(18, ' '));
    }
  }
}

TEST(MemoryController, F10WritesTheDefaultsOfZeroCodesAndNeverTheCountOrTheHandles) {
  struct Case {
    std::vector<uint8_t> fields;
    Keys keys;
    std::vector<std::pair<uint8_t, uint32_t>> sent;  // (offset, value)
  };
  std::vector<uint8_t> zeros = kFields;
  zeros[0] = zeros[2] = zeros[3] = 0;
  std::vector<uint8_t> unnamed = kFields;
  unnamed[0] = 0x08;
  unnamed[2] = unnamed[3] = 0x09;
  const Case cases[] = {
      {zeros, Keys().f10(), {{0x04, 3}, {0x06, 2}, {0x07, 2}}},
      {unnamed, Keys().f10(), {}},
      {unnamed, Keys().plus().down(3).minus().f10(), {{0x04, 1}, {0x07, 7}}},
      // Every field changed: the requests keep to 04h to 0Dh, in offset order.
      {kFields,
       Keys()
           .plus()
           .down()
           .enter()
           .plus()
           .enter()
           .down()
           .plus()
           .down()
           .plus()
           .down()
           .plus()
           .down()
           .enter()
           .plus()
           .enter()
           .down()
           .enter()
           .plus()
           .enter()
           .down()
           .enter()
           .down()
           .plus()
           .enter()
           .f10(),
       {{0x04, 7}, {0x05, 0x29}, {0x06, 4}, {0x07, 4}, {0x08, 11}, {0x09, 0x0D}, {0x0B, 0x95}, {0x0D, 0x01}}},
  };
  for (const Case& c : cases) {
    // The modules after the controller are not associated with it.
    EditorScenario s({controller(2, {}, c.fields), module(3), module(4)});
    s.edit(2, c.keys);
    const auto r = s.requests();
    ASSERT_EQ(r.size(), c.sent.size()) << support::screen_dump();
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].field_offset, c.sent[i].first);
      EXPECT_EQ(r[i].change_value, c.sent[i].second) << "offset " << int(r[i].field_offset);
      EXPECT_EQ(r[i].command,
                r[i].field_offset == 0x09 || r[i].field_offset == 0x0B ? pnp::WordChanged : pnp::ByteChanged);
    }
    const auto stored = s.stored(2);
    EXPECT_EQ(stored.formatted.size(), 0x0Fu);
    EXPECT_EQ(stored.formatted[0x0E], 0);
    EXPECT_EQ(screen_text(61, 16, 1), "0");
    EXPECT_EQ(screen_text(62, 17, 5), "None ");
  }
}

TEST(MemoryController, TheCursorKeepsToTheFirstEightFieldsAndTheListsWrap) {
  // 128-bit ECC, sixteen-way interleave, 4096 MB.
  std::vector<uint8_t> last = kFields;
  last[0] = 7;
  last[2] = 7;
  last[4] = 12;
  struct Case {
    Keys keys;
    int column, row;
    const char* shown;
  };
  const Case cases[] = {
      {Keys().plus(), 50, 8, "Other      "},
      {Keys().minus(7), 50, 8, "128-bit ECC"},
      {Keys().down(2).plus(), 48, 10, "Other                 "},
      {Keys().down(4).plus(), 54, 12, "0001"},
      {Keys().down(4).plus().minus(), 54, 12, "4096"},
      {Keys().up().down().plus(), 50, 8, "Other"},  // Up on the first field, Down on the eighth
      {Keys().up().enter(), 49, 15, "\xC9"},        // the voltage list opens at its value
  };
  for (const Case& c : cases) {
    EditorScenario s({controller(1, {2}, last), module(2)});
    s.edit(1, c.keys);
    EXPECT_EQ(screen_text(c.column, c.row, static_cast<int>(std::string(c.shown).size())), c.shown)
        << support::screen_dump();
    EXPECT_TRUE(s.requests().empty());
  }
}

TEST(MemoryController, ANewControllerGetsTheModulesListedAfterTheLastController) {
  struct Case {
    std::vector<platform::StoredStructure> table;
    std::vector<uint16_t> associated;
  };
  const Case cases[] = {
      {{controller(5, {3}), module(3), module(6), module(7)}, {6, 7}},
      {{module(3), module(120), module(8)}, {3, 120, 8}},
      {{controller(9, {}), module(3)}, {}},
  };
  for (const Case& c : cases) {
    EditorScenario s(c.table);
    // Add DMI, down to "Memory Controller", Enter, F10.
    support::run(s.machine(), Keys().key(platform::key::Right).down(4).enter().f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 1u);
    const size_t length = 0x0F + 2 * c.associated.size();
    EXPECT_EQ(r[0].command, pnp::AddStructure);
    EXPECT_EQ(r[0].data_length, length + 2);  // with the two NULs of an empty string-set
    EXPECT_EQ(r[0].result, 0);
    std::vector<uint8_t> expected = {5,
                                     static_cast<uint8_t>(length),
                                     1,
                                     0,
                                     3,
                                     0,
                                     2,
                                     2,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     static_cast<uint8_t>(c.associated.size())};
    for (uint16_t h : c.associated)
      expected.insert(expected.end(), {static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8)});
    const auto stored = s.stored(1);
    EXPECT_EQ(stored.formatted, expected);
    EXPECT_TRUE(stored.strings.empty());
  }
}

}  // namespace
