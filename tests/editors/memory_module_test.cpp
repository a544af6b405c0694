// The Memory Module editor: a double-bank module of a real table left as stored by
// Esc and by F10 without changes, bank bytes and size codes outside the form's
// tables shown as SMBIOS means them, the error status as a bit field whose other
// bits survive, sizes that keep the double-bank bit, the speed refused past 255,
// and new modules.
#include "editors/memory_module.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pc/key_codes.h"
#include "smbios/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/screen_reader.h"

namespace {

using support::attr_at;
using support::EditorScenario;
using support::Keys;
using support::screen_text;
namespace pnp = platform::pnp;

constexpr uint8_t kBank = 0x05, kSpeed = 0x06, kInstalled = 0x09, kEnabled = 0x0A, kErrors = 0x0B;

// RAS# 2&3, 60 ns, EDO DIMM, 64 MB installed and enabled on a double-bank
// connection, no errors.
const std::vector<uint8_t> kFields = {1, 0x23, 60, 0x10, 0x01, 0x86, 0x86, 0x00};

platform::StoredStructure module(uint16_t handle, std::vector<uint8_t> fields = kFields,
                                 std::vector<std::string> strings = {"DIMM_A1"}) {
  platform::StoredStructure s = support::make_structure(6, handle, {});
  s.formatted.insert(s.formatted.end(), fields.begin(), fields.end());
  s.formatted[1] = static_cast<uint8_t>(s.formatted.size());
  s.strings = std::move(strings);
  return s;
}

std::vector<uint8_t> with(uint8_t offset, uint8_t value) {
  std::vector<uint8_t> f = kFields;
  f[offset - 4] = value;
  return f;
}

TEST(MemoryModule, ADoubleBankModuleIsShownWholeAndLeftAsStoredByEscAndF10) {
  for (const Keys& keys :
       {Keys().esc(), Keys().f10(), Keys().down(4).plus().minus().down().plus().minus().f10()}) {
    EditorScenario s({module(4)});
    s.edit(4, keys);
    const std::pair<int, const char*> rows[] = {
        {8, "Socket Designation : DIMM_A1"},   {9, "Bank Connections : RAS# 2&3"},
        {10, "Current Speed : 0060ns"},        {11, "Current Memory Type : Press [ENTER] for detail"},
        {12, "Installed Size : 0064MB"},       {13, "Enabled Size : 0064MB"},
        {14, "Bank Connection : Double Bank"}, {15, "Error Status : None"},
    };
    support::expect_form_rows(rows);
    EXPECT_TRUE(s.requests().empty());
    EXPECT_TRUE(s.flash_unchanged());
  }
}

TEST(MemoryModule, ValuesOutsideTheTablesAreShownAsSmbiosReadsThem) {
  struct Case {
    uint8_t offset, value;
    int column, row;
    const char* shown;
    uint8_t attribute;
  };
  const Case cases[] = {
      {kBank, 0x12, 44, 9, "RAS# 1&2", 0x71},  // not in the table: its two lines
      {kBank, 0x10, 44, 9, "RAS# 1&0", 0x71},  // RAS# 0 is a line like the others
      {kBank, 0xF3, 44, 9, "RAS# 3 ", 0x71},   // only the second nibble names a line
      {kBank, 0x00, 44, 9, "RAS# 0 ", 0x71},
      {kBank, 0xFF, 44, 9, "No Connections", 0x79},
      {kInstalled, 0x0D, 42, 12, "8192MB", 0x71},
      {kInstalled, 0x8E, 42, 12, "16384MB", 0x71},
      {kEnabled, 0x94, 40, 13, "2^20MB", 0x71},
      {kEnabled, 0x7D, 40, 13, "Not determinable", 0x79},
      {kEnabled, 0xFE, 40, 13, "Module is installed", 0x79},
      {kErrors, 0x01, 40, 15, "Uncorectable errors", 0x79},
      {kErrors, 0x03, 40, 15, "Uncorrectable+correctable", 0x71},
      {kErrors, 0x04, 40, 15, "None, see event log", 0x71},
      {kErrors, 0x06, 40, 15, "Corectable errors, see event log", 0x71},
      {kErrors, 0x10, 40, 15, "Unknown (10h)", 0x71},
  };
  for (const Case& c : cases) {
    EditorScenario s({module(1, with(c.offset, c.value))});
    s.view(1);
    EXPECT_EQ(screen_text(c.column, c.row, static_cast<int>(std::string(c.shown).size())), c.shown)
        << support::screen_dump();
    EXPECT_EQ(attr_at(c.column, c.row), c.attribute) << c.shown;
  }
}

TEST(MemoryModule, TheHighlightCoversTheShownTextAndNotTheUnitAfterASize) {
  struct Case {
    uint8_t offset, value;
    int field, column, row, cells;
  };
  const Case cases[] = {
      {kInstalled, 0x86, 4, 42, 12, 4},  // "0064", not "MB"
      {kEnabled, 0x7E, 5, 40, 13, 19},   // "Module is installed"
      {kBank, 0x12, 1, 44, 9, 8},        // "RAS# 1&2"
      {kErrors, 0x04, 7, 40, 15, 19},    // "None, see event log"
  };
  for (const Case& c : cases) {
    EditorScenario s({module(5, with(c.offset, c.value))});
    s.edit(5, Keys().down(c.field));  // the keys run out while the field is highlighted
    for (int column = c.column; column < c.column + c.cells; ++column) {
      const uint8_t shown = attr_at(column, c.row) ^ 0x77;  // inverted value colours
      EXPECT_TRUE(shown == 0x79 || shown == 0x71) << "column " << column << " row " << c.row;
    }
    const uint8_t after = attr_at(c.column + c.cells, c.row);
    EXPECT_TRUE(after == 0x75 || after == 0x77) << "column " << c.column + c.cells << " row " << c.row;
  }
}

TEST(MemoryModule, StepsChangeOnlyTheirBitsAndOnlyStepsSendTheBankByte) {
  struct Case {
    uint8_t offset, value;                           // stored before the run
    Keys keys;                                       // from the bank connections field
    std::vector<std::pair<uint8_t, uint32_t>> sent;  // (offset, ChangeValue)
    int column, row;
    const char* shown;  // the changed field as the flash holds it afterwards
  };
  const Case cases[] = {
      {kBank, 0x01, Keys().plus(), {{kBank, 0x23}}, 44, 9, "RAS# 2&3"},
      {kBank, 0x0F, Keys().minus(), {{kBank, 0xFFFFFFFF}}, 44, 9, "No Connections"},  // widened with its sign
      {kBank, 0x12, Keys(), {}, 44, 9, "RAS# 1&2"},
      {kBank, 0x12, Keys().plus(), {{kBank, 0x0F}}, 44, 9, "RAS# 0 "},
      {kBank, 0x12, Keys().minus(), {{kBank, 0x67}}, 44, 9, "RAS# 6&7"},
      // The sizes step bits 6-0 and keep the double-bank bit 7.
      {kInstalled, 0x8C, Keys().down(3).plus(), {{kInstalled, 0xFD}}, 42, 12, "Not determinable"},
      {kInstalled, 0x80, Keys().down(3).minus(), {{kInstalled, 0xFF}}, 42, 12, "Module not installed"},
      {kInstalled, 0xFF, Keys().down(3).plus(), {{kInstalled, 0x80}}, 42, 12, "0001MB "},
      {kInstalled, 0x8E, Keys().down(3).minus(), {{kInstalled, 0x8C}}, 42, 12, "4096MB "},
      {kEnabled, 0x86, Keys().down(4).plus(), {{kEnabled, 0x87}}, 40, 13, "0128MB "},
      {kEnabled, 0x14, Keys().down(4).plus(), {{kEnabled, 0x7D}}, 40, 13, "Not determinable"},
      {kInstalled, 0x86, Keys().down(5).plus(), {{kInstalled, 0x06}}, 43, 14, "Single Bank"},
      // The error status cycles through "None" and keeps bit 2 and the reserved bits.
      {kErrors, 0x00, Keys().down(6).plus(), {{kErrors, 0x01}}, 40, 15, "Uncorectable errors"},
      {kErrors, 0x00, Keys().down(6).minus(), {{kErrors, 0x02}}, 40, 15, "Corectable errors"},
      {kErrors, 0x02, Keys().down(6).plus(), {{kErrors, 0x00}}, 40, 15, "None "},
      {kErrors, 0x05, Keys().down(6).plus(2), {{kErrors, 0x04}}, 40, 15, "None, see event log"},
      {kErrors, 0x03, Keys().down(6).minus(), {{kErrors, 0x02}}, 40, 15, "Corectable errors"},
      {kErrors, 0x10, Keys().down(6).plus(), {{kErrors, 0x11}}, 40, 15, "Unknown (11h)"},
  };
  for (const Case& c : cases) {
    EditorScenario s({module(3, with(c.offset, c.value))});
    s.edit(3, Keys().down().then(c.keys).f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), c.sent.size()) << c.shown;
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].command, pnp::ByteChanged);
      EXPECT_EQ(r[i].field_offset, c.sent[i].first);
      EXPECT_EQ(r[i].change_value, c.sent[i].second) << c.shown;
    }
    EXPECT_EQ(screen_text(c.column, c.row, static_cast<int>(std::string(c.shown).size())), c.shown)
        << support::screen_dump();
  }
}

TEST(MemoryModule, TheSpeedTakesDigitsUpTo255AndRefusesTheDigitThatWouldPassIt) {
  // A refused digit puts back the speed the module had before typing began (60 ns).
  struct Case {
    std::string typed;
    std::optional<uint32_t> sent;
    const char* shown;
  };
  for (const Case& c : {Case{"06", 6, "0006"}, Case{"255", 255, "0255"}, Case{"256 ", std::nullopt, "0060"},
                        Case{"2550 ", std::nullopt, "0060"}}) {
    SCOPED_TRACE(c.typed);
    EditorScenario s({module(2)});
    s.edit(2, Keys().down(2).text(c.typed));
    EXPECT_EQ(screen_text(41, 10, 4), c.shown);
    EditorScenario sent({module(2)});
    sent.edit(2, Keys().down(2).text(c.typed).f10());
    const auto r = sent.requests();
    ASSERT_EQ(r.size(), c.sent ? 1u : 0u);
    if (!c.sent) continue;
    EXPECT_EQ(r[0].field_offset, kSpeed);
    EXPECT_EQ(r[0].change_value, *c.sent);
  }
}

TEST(MemoryModule, ANewModuleHasNoBankConnectionsAndItsStringWithTwoNuls) {
  for (const std::string socket : {"", "SIMM3"}) {
    EditorScenario s({module(1)});
    // Add DMI, down to "Memory Module", Enter, the socket, F10.
    support::run(s.machine(), Keys().key(platform::key::Right).down(5).enter().text(socket).f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, pnp::AddStructure);
    EXPECT_EQ(r[0].data_length, 0x0C + socket.size() + 2);
    EXPECT_EQ(r[0].structure[kBank], 0xFF);
    const auto stored = s.stored(2);
    EXPECT_EQ(stored.formatted, (std::vector<uint8_t>{6, 0x0C, 2, 0, socket.empty() ? uint8_t{0} : uint8_t{1},
                                                      0xFF, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(stored.strings.size(), socket.empty() ? 0u : 1u);
  }
}

}  // namespace
