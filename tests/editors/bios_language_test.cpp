// The BIOS Language editor: the count of installable languages (04h) and the
// current language's string number (15h) shown by the form's language names,
// values outside them shown as they are, + and - never going past the strings the
// structure holds, and new structures whose strings match their count.
#include "editors/bios_language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/screen_reader.h"

namespace {

using support::attr_at;
using support::EditorScenario;
using support::Keys;
using support::screen_text;
namespace pnp = platform::pnp;
namespace key = platform::key;

constexpr uint16_t kHandle = 13;

// An SMBIOS 2.1 structure: the abbreviated-format flag at 05h stays as stored.
platform::StoredStructure languages(uint8_t installable, uint8_t current, std::vector<std::string> strings) {
  auto s = support::make_structure(13, kHandle, {installable, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                 0, current});
  s.strings = std::move(strings);
  return s;
}

const std::vector<std::string> kThree = {"enUS", "frCA", "jaJP"};

TEST(BiosLanguage, BothBytesShowTheirLanguageAndOtherValuesAsTheyAre) {
  struct Case {
    uint8_t installable, current;
    const char *installable_shown, *current_shown;
    uint8_t installable_colour, current_colour;
  };
  const Case cases[] = {
      {1, 1, "US English", "US English", 0x79, 0x79},
      {3, 2, "Japanese", "French Canadian", 0x79, 0x79},
      {0, 0, "Unknown (00h)", "Unknown (00h)", 0x71, 0x71},  // never taken as 1
      {5, 4, "Unknown (05h)", "Unknown (04h)", 0x71, 0x71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installable_shown);
    EditorScenario s(support::beside_a_system(languages(c.installable, c.current, kThree)));
    s.view(kHandle);
    EXPECT_EQ(screen_text(25, 8, 24 + static_cast<int>(std::strlen(c.installable_shown))),
              std::string("Installable Languages : ") + c.installable_shown);
    EXPECT_EQ(screen_text(25, 9, 19 + static_cast<int>(std::strlen(c.current_shown))),
              std::string("Current Language : ") + c.current_shown);
    EXPECT_EQ(attr_at(49, 8), c.installable_colour);
    EXPECT_EQ(attr_at(44, 9), c.current_colour);
  }
}

TEST(BiosLanguage, PlusAndMinusNeverGoPastTheStringsPresent) {
  struct Case {
    uint8_t installable, current;
    size_t strings;
    Keys keys;
    const char* current_shown;  // with blanks behind it
    std::vector<std::pair<uint8_t, uint8_t>> sent;  // (offset, value) of each ByteChanged
  };
  const Case cases[] = {
      {3, 3, 3, Keys().down().plus(), "US English     ", {{0x15, 1}}},
      {3, 1, 3, Keys().down().minus(), "Japanese       ", {{0x15, 3}}},
      {2, 2, 2, Keys().down().plus(), "US English     ", {{0x15, 1}}},  // 3 would name no string
      {1, 1, 1, Keys().down().plus().minus().key(key::PadPlus), "US English     ", {}},
      {0, 0, 2, Keys().down().plus(), "US English     ", {{0x15, 1}}},  // a value off the path
      {0, 0, 2, Keys().down().minus(), "French Canadian", {{0x15, 2}}},
      {5, 4, 5, Keys().plus().down().minus(), "Japanese       ", {{0x04, 1}, {0x15, 3}}},
      {0, 0, 0, Keys().plus().down().minus(), "Unknown (00h)  ", {}},  // no strings: nothing to name
      // Enter and digits change nothing.
      {1, 1, 3, Keys().enter().text("2").down().enter().text("3"), "US English     ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.strings) + " strings, " + c.current_shown);
    const std::vector<std::string> strings(kThree.begin(), kThree.begin() + std::min<size_t>(c.strings, 3));
    std::vector<std::string> all = strings;
    while (all.size() < c.strings) all.push_back("xxXX");
    EditorScenario look(support::beside_a_system(languages(c.installable, c.current, all)));
    look.edit(kHandle, c.keys);
    EXPECT_EQ(screen_text(44, 9, 15), c.current_shown);

    EditorScenario s(support::beside_a_system(languages(c.installable, c.current, all)));
    const auto before = s.stored(kHandle);
    s.edit(kHandle, Keys(c.keys).f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), c.sent.size());
    auto expected = before.formatted;
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].command, pnp::ByteChanged);
      EXPECT_EQ(r[i].field_offset, c.sent[i].first);
      EXPECT_EQ(r[i].change_mask, 0u);
      EXPECT_EQ(r[i].change_value, c.sent[i].second);
      expected[c.sent[i].first] = c.sent[i].second;
    }
    EXPECT_EQ(s.stored(kHandle).formatted, expected);
    EXPECT_EQ(s.stored(kHandle).strings, all);
  }
}

TEST(BiosLanguage, ANewStructureHoldsTheLanguagesItsValuesName) {
  struct Case {
    Keys keys;
    uint8_t installable, current;
    std::vector<std::string> strings;
  };
  const Case cases[] = {
      {Keys().f10(), 1, 1, {"en|US|iso8859-1"}},
      {Keys().plus().down().plus(), 2, 2, {"en|US|iso8859-1", "fr|CA|iso8859-1"}},
      // The current language past the installable ones: the count takes it in.
      {Keys().down().minus(), 3, 3, {"en|US|iso8859-1", "fr|CA|iso8859-1", "ja|JP|unicode"}},
      {Keys().minus().down().plus(), 3, 2, {"en|US|iso8859-1", "fr|CA|iso8859-1", "ja|JP|unicode"}},
  };
  for (const Case& c : cases) {
    EditorScenario s({support::system_structure(1, "Maker")});
    // BIOS Language is the thirteenth entry of the Add list; the new structure takes handle 2.
    Keys keys = Keys().key(key::Right).down(12).enter().then(c.keys);
    if (keys.list().back() != key::F10) keys.f10();
    support::run(s.machine(), keys);
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, pnp::AddStructure);
    EXPECT_EQ(r[0].change_mask, 0x0000FFFFu);
    std::vector<uint8_t> formatted(0x16, 0);
    formatted[0] = 13;
    formatted[1] = 0x16;
    formatted[2] = 2;
    formatted[4] = c.installable;
    formatted[0x15] = c.current;
    std::vector<uint8_t> sent = formatted;
    for (const auto& t : c.strings) {
      sent.insert(sent.end(), t.begin(), t.end());
      sent.push_back(0);
    }
    sent.push_back(0);
    EXPECT_EQ(r[0].structure, sent);
    EXPECT_EQ(r[0].data_length, sent.size());
    const auto stored = s.stored(2);
    EXPECT_EQ(stored.formatted, formatted);
    EXPECT_EQ(stored.strings, c.strings);
  }
}

}  // namespace
