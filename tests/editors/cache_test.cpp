// The Cache editor over an SMBIOS 3.1 Cache structure (formatted length 1Bh): what
// the form shows for each part of the configuration word (the reserved location
// included), the words F10 sends and the bytes it leaves alone, the sizes typed
// whole, and a new structure from the Add list.
#include "editors/cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "smbios/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/screen_reader.h"

namespace {

using support::attr_at;
using support::EditorScenario;
using support::Keys;
using support::screen_text;
namespace pnp = platform::pnp;

constexpr uint16_t kHandle = 1;

// An L2 cache as an SMBIOS 3.1 table holds it. Behind the 2.0 layout: speed,
// error correction (single-bit ECC), system cache type (unified), associativity
// (8-way) and the two 32-bit sizes.
platform::StoredStructure cache(uint16_t config, uint16_t maximum = 0x8010, uint16_t installed = 0x4000,
                                uint16_t supported = 0xFF90) {
  auto lo = [](uint16_t v) { return static_cast<uint8_t>(v); };
  auto hi = [](uint16_t v) { return static_cast<uint8_t>(v >> 8); };
  platform::StoredStructure s = support::make_structure(7, kHandle,
                                                        {1,
                                                         lo(config),
                                                         hi(config),
                                                         lo(maximum),
                                                         hi(maximum),
                                                         lo(installed),
                                                         hi(installed),
                                                         lo(supported),
                                                         hi(supported),
                                                         0x10,
                                                         0x00,
                                                         0x00,
                                                         0x05,
                                                         0x05,
                                                         0x07,
                                                         0x10,
                                                         0x00,
                                                         0x00,
                                                         0x80,
                                                         0x00,
                                                         0x40,
                                                         0x00,
                                                         0x00},
                                                        {"L2 Cache"});
  EXPECT_EQ(s.formatted[1], 0x1B);
  return s;
}

// Write back, enabled, location 2 (reserved), level 2, with bit 4 and bits 10-15
// set: bits no field of the form owns.
constexpr uint16_t kRealConfig = 0xFDD1;

TEST(Cache, EveryPartOfTheConfigurationWordIsShownAndTheFormGoesOn) {
  struct Case {
    uint16_t config;
    const char *mode, *enabled, *location, *socketed, *level;
    uint8_t location_attribute;
  };
  const Case cases[] = {
      {kRealConfig, "Write Back", "Enabled", "Reserved", "Not Socketed", "2", 0x71},
      {0x036F, "Unknow", "Disabled", "Unknown", "Socketed", "8", 0x79},
      {0x0220, "Varies with Memory Address", "Disabled", "External", "Not Socketed", "1", 0x79},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    EditorScenario s({cache(c.config)});
    s.view(kHandle);
    EXPECT_EQ(screen_text(25, 8, 29), "Socket Designation : L2 Cache");
    EXPECT_EQ(screen_text(44, 9, static_cast<int>(std::strlen(c.mode))), c.mode);
    EXPECT_EQ(screen_text(40, 10, static_cast<int>(std::strlen(c.enabled))), c.enabled);
    EXPECT_EQ(screen_text(64, 11, static_cast<int>(std::strlen(c.location))), c.location);
    EXPECT_EQ(attr_at(64, 11), c.location_attribute);
    EXPECT_EQ(screen_text(42, 12, static_cast<int>(std::strlen(c.socketed))), c.socketed);
    EXPECT_EQ(screen_text(25, 13, 15), std::string("Cache Level : ") + c.level);
    // 16 units of 64K, and 16384 units of 1K shown whole before the unit.
    EXPECT_EQ(screen_text(25, 14, 25), "Maximum Granularity : 64K");
    EXPECT_EQ(screen_text(25, 15, 21), "Maximum Size : 0016KB");
    EXPECT_EQ(screen_text(25, 16, 27), "Installed Granularity : 01K");
    EXPECT_EQ(screen_text(25, 17, 23), "Installed Size :16384KB");
    EXPECT_EQ(screen_text(25, 18, 46), "Supported SRAM Type : Press [ENTER] for detail");
    EXPECT_EQ(screen_text(25, 19, 39), "Current SRAM : Press [ENTER] for detail");
  }
}

// A value F10 sends: a word of the 2.0 layout, or the dword of a 3.1 size that
// follows its word.
struct Sent {
  uint8_t offset;
  uint32_t value;
  int width = 2;
};

TEST(Cache, F10SendsTheChangedWordsAndLeavesEveryOtherByteAsStored) {
  struct Case {
    const char* name;
    Keys keys;
    std::vector<Sent> sent;  // in the order sent
  };
  const Case cases[] = {
      {"nothing changed", Keys().f10(), {}},
      {"Esc", Keys().down(5).plus().esc(), {}},
      {"level 3", Keys().down(5).plus().f10(), {{0x05, 0xFDD2}}},
      {"level 2 down to 8", Keys().down(5).minus(2).f10(), {{0x05, 0xFDD7}}},
      {"location Unknown", Keys().down(3).plus().f10(), {{0x05, 0xFDF1}}},
      // Each size word edited is followed by its 32-bit form (granularity in bit 31).
      {"granularity 1K, size kept", Keys().down(6).plus().f10(), {{0x07, 0x0010}, {0x13, 0x00000010, 4}}},
      {"write through and 16384 x 64K",
       Keys().down().minus().down(6).text("16384").f10(),
       {{0x05, 0xFCD1}, {0x07, 0xC000}, {0x13, 0x80004000, 4}}},
      {"installed size typed", Keys().down(9).text("2").f10(), {{0x09, 0x0002}, {0x17, 0x00000002, 4}}},
      // "Other Type" set; bits 7 to 15 have no item and stay set.
      {"SRAM list left with F10", Keys().down(10).enter().plus().f10(), {{0x0B, 0xFF91}}},
      {"current SRAM cleared", Keys().up().enter().down(4).minus().enter().f10(), {{0x0D, 0x0000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorScenario s({cache(kRealConfig)});
    s.edit(kHandle, c.keys);
    const auto r = s.requests();
    ASSERT_EQ(r.size(), c.sent.size());
    auto expected = cache(kRealConfig).formatted;
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].command, c.sent[i].width == 2 ? pnp::WordChanged : pnp::DoubleWordChanged);
      EXPECT_EQ(r[i].field_offset, c.sent[i].offset);
      EXPECT_EQ(r[i].change_value, c.sent[i].value);
      for (int b = 0; b < c.sent[i].width; ++b)
        expected[c.sent[i].offset + b] = static_cast<uint8_t>(c.sent[i].value >> (8 * b));
    }
    EXPECT_EQ(s.stored(kHandle).formatted, expected);
    if (c.sent.empty()) {
      EXPECT_TRUE(s.flash_unchanged());
    }
  }
}

// SMBIOS 3.1 holds each size twice, the second time as a dword that dmidecode
// reads in preference: an edited size is written to both, a structure too short
// for the dword gets only its word, a refused word takes no dword along, and a
// word of FFFFh (too large for it) shows the dword's size.
TEST(Cache, ASizeAndItsThirtyTwoBitFormStayTheSame) {
  {
    EditorScenario s({cache(kRealConfig)});
    s.machine().bios().fail_set_call(1, pnp::DMI_CURRENTLY_LOCKED);
    s.edit(kHandle, Keys().down(7).text("32").f10().key(platform::key::Space));
    ASSERT_EQ(s.requests().size(), 1u);
    EXPECT_TRUE(s.flash_unchanged());
  }
  {
    auto short_cache = cache(kRealConfig);
    short_cache.formatted.resize(0x0F);  // the 2.0 layout
    short_cache.formatted[1] = 0x0F;
    EditorScenario s({short_cache});
    s.edit(kHandle, Keys().down(7).text("32").f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].field_offset, 0x07);
    EXPECT_EQ(s.stored(kHandle).formatted.size(), 0x0Fu);
  }
  {
    // 3 GB: FFFFh in the word, 49152 x 64K in the dword.
    auto large = cache(kRealConfig, 0xFFFF);
    const uint8_t size2[] = {0x00, 0xC0, 0x00, 0x80};
    std::copy(std::begin(size2), std::end(size2), large.formatted.begin() + 0x13);
    EditorScenario look({large});
    look.view(kHandle);
    EXPECT_EQ(screen_text(47, 14, 3), "64K");
    EXPECT_EQ(screen_text(39, 15, 7), "49152KB");
    EditorScenario s({large});
    s.edit(kHandle, Keys().down(7).text("512").f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].change_value, 0x8200u);
    EXPECT_EQ(r[1].field_offset, 0x13);
    EXPECT_EQ(r[1].change_value, 0x80000200u);
  }
}

TEST(Cache, EnumerationsStepAroundTheReservedLocationAndWrap) {
  struct Case {
    uint16_t config;
    Keys keys;
    int column, row;
    const char* shown;
  };
  const Case cases[] = {
      {kRealConfig, Keys().down(3).plus(), 64, 11, "Unknown "},   // reserved 2 to 3
      {kRealConfig, Keys().down(3).minus(), 64, 11, "External"},  // reserved 2 to 1
      {0x0220, Keys().down(3).plus(), 64, 11, "Unknown "},        // 1 to 3: 2 is skipped
      {0x036F, Keys().down(3).plus(), 64, 11, "Internal"},        // 3 to 0
      {0x036F, Keys().down(3).minus(), 64, 11, "External"},       // 3 to 1
      {0x036F, Keys().down().plus(), 44, 9, "Write Through"},
      {0x036F, Keys().down(5).plus(), 39, 13, "1"},
      {0x0220, Keys().down(5).minus(), 39, 13, "8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EditorScenario s({cache(c.config)});
    s.edit(kHandle, c.keys);
    EXPECT_EQ(screen_text(c.column, c.row, static_cast<int>(std::strlen(c.shown))), c.shown);
    EXPECT_TRUE(s.requests().empty());
  }
}

TEST(Cache, SizesAreTypedWholeUpToWhatTheFieldHolds) {
  // The maximum size holds 0016, the installed size 0128. Only the first digit of
  // the run clears a size; a digit past 32767 is refused, and the size goes back to
  // what it was before typing began.
  struct Case {
    Keys keys;
    int column, row;
    const char* shown;
  };
  const Case cases[] = {
      {Keys().down(7).text("256"), 39, 15, " 0256KB"},
      {Keys().down(7).text("256").down(2).text("4"), 41, 17, " 1284KB"},
      {Keys().down(7).text("99991").key(platform::key::Space), 39, 15, " 0016KB"},
      {Keys().down(7).text("16384"), 39, 15, "16384KB"},
      {Keys().down(7).text("32767"), 39, 15, "32767KB"},
      {Keys().down(7).text("327671").key(platform::key::Space), 39, 15, " 0016KB"},
      {Keys().down(7).text("32768").key(platform::key::Space), 39, 15, " 0016KB"},
      {Keys().down(7).text("x5"), 39, 15, " 0005KB"},  // x is no digit and clears nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EditorScenario s({cache(kRealConfig, 0x0010, 0x0080)});
    s.edit(kHandle, c.keys);
    EXPECT_EQ(screen_text(c.column, c.row, static_cast<int>(std::strlen(c.shown))), c.shown);
  }
}

TEST(Cache, TheAddListBuildsANewCacheStructure) {
  EditorScenario s({cache(kRealConfig)});
  // The Add list's seventh entry is Cache; enabled, external, socketed, level 2,
  // 64K granularity with 8 units, 512K installed, synchronous SRAM.
  support::run(s.machine(), Keys()
                                .key(platform::key::Right)
                                .down(6)
                                .enter()
                                .text("Board Cache")
                                .down(2)
                                .plus()
                                .down()
                                .plus()
                                .down()
                                .plus()
                                .down()
                                .plus()
                                .down()
                                .plus()
                                .down()
                                .text("8")
                                .down(2)
                                .text("512")
                                .down()
                                .enter()
                                .down(5)
                                .plus()
                                .enter()
                                .f10());
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::AddStructure);
  EXPECT_EQ(r[0].data_length, 0x0F + 11 + 2);  // the text, its NUL and the closing NUL
  const auto added = s.stored(2);              // the lowest free handle
  EXPECT_EQ(added.formatted, (std::vector<uint8_t>{7, 0x0F, 2, 0, 1, 0xA9, 0x00, 0x08, 0x80, 0x00, 0x02, 0x20,
                                                   0x00, 0x00, 0x00}));
  EXPECT_EQ(added.strings, std::vector<std::string>{"Board Cache"});
}

}  // namespace
