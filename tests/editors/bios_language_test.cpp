// The BIOS Language editor: the count of installable languages (04h) shown as the
// number it is and changed only in a new structure, the current language (15h)
// shown as the structure's own string of that number and stepped through the strings
// present up to the count, and new structures whose strings match their count.
#include "editors/bios_language.h"

#include <gtest/gtest.h>

#include <algorithm>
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
namespace key = platform::key;

constexpr uint16_t kHandle = 13;

// An SMBIOS 2.1 structure: the abbreviated-format flag at 05h stays as stored.
platform::StoredStructure languages(uint8_t installable, uint8_t current, std::vector<std::string> strings) {
  auto s = support::make_structure(13, kHandle,
                                   {installable, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, current});
  s.strings = std::move(strings);
  return s;
}

const std::vector<std::string> kThree = {"en|US|iso8859-1", "fr|CA|iso8859-1", "ja|JP|unicode"};

TEST(BiosLanguage, TheCountIsANumberAndTheCurrentLanguageItsOwnString) {
  struct Case {
    uint8_t installable, current;
    const char *installable_shown, *current_shown;
    uint8_t current_colour;
  };
  const Case cases[] = {
      {1, 1, "1", "en|US|iso8859-1", 0x79},
      {3, 2, "3", "fr|CA|iso8859-1", 0x79},
      {0, 0, "0", "Null", 0x71},
      {5, 4, "5", "<bad string 4>", 0x71},  // past the three strings present
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current_shown);
    EditorScenario s(support::beside_a_system(languages(c.installable, c.current, kThree)));
    s.view(kHandle);
    support::expect_shown({49, 8, c.installable_shown, 0x79});
    EXPECT_EQ(screen_text(25, 8, 25), std::string("Installable Languages : ") + c.installable_shown);
    EXPECT_EQ(screen_text(25, 9, 19 + static_cast<int>(std::strlen(c.current_shown))),
              std::string("Current Language : ") + c.current_shown);
    EXPECT_EQ(attr_at(44, 9), c.current_colour);
  }
}

TEST(BiosLanguage, TheCurrentLanguageStepsThroughTheStringsUpToTheCount) {
  struct Case {
    uint8_t installable, current;
    size_t strings;
    Keys keys;
    const char* current_shown;  // with blanks behind it
    std::vector<uint8_t> sent;  // the values of the ByteChanged requests for 15h
  };
  const Case cases[] = {
      {3, 3, 3, Keys().down().plus(), "en|US|iso8859-1", {1}},
      {3, 1, 3, Keys().down().minus(), "ja|JP|unicode  ", {3}},
      {2, 2, 3, Keys().down().plus(), "en|US|iso8859-1", {1}},   // 3 is above the count
      {3, 0, 2, Keys().down().minus(), "fr|CA|iso8859-1", {2}},  // 3 would name no string
      {1, 1, 1, Keys().down().plus().minus().key(key::PadPlus), "en|US|iso8859-1", {}},
      {0, 0, 2, Keys().down().plus().minus(), "Null           ", {}},  // no language installable
      {5, 4, 3, Keys().down().minus(), "ja|JP|unicode  ", {3}},
      {0, 0, 0, Keys().down().plus(), "Null           ", {}},
      // Enter and digits change nothing.
      {3, 1, 3, Keys().enter().text("2").down().enter().text("3"), "en|US|iso8859-1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.strings) + " strings, " + c.current_shown);
    const std::vector<std::string> strings(kThree.begin(), kThree.begin() + std::min<size_t>(c.strings, 3));
    EditorScenario look(support::beside_a_system(languages(c.installable, c.current, strings)));
    look.edit(kHandle, c.keys);
    EXPECT_EQ(screen_text(44, 9, 15), c.current_shown);

    EditorScenario s(support::beside_a_system(languages(c.installable, c.current, strings)));
    const auto before = s.stored(kHandle);
    s.edit(kHandle, Keys(c.keys).f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), c.sent.size());
    auto expected = before.formatted;
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].command, pnp::ByteChanged);
      EXPECT_EQ(r[i].field_offset, 0x15);
      EXPECT_EQ(r[i].change_value, c.sent[i]);
      expected[0x15] = c.sent[i];
    }
    EXPECT_EQ(s.stored(kHandle).formatted, expected);
    EXPECT_EQ(s.stored(kHandle).strings, strings);
  }
}

// The fault a real table showed: + on the count, then F10, wrote count 1 and lost
// two installable languages. The count of a stored structure is show-only.
TEST(BiosLanguage, TheCountOfAStoredStructureIsNeverWritten) {
  EditorScenario s(support::beside_a_system(languages(3, 1, kThree)));
  s.edit(kHandle, Keys().plus());  // the show-only notice waits for a key
  EXPECT_EQ(screen_text(23, 11, 54), "  ********** The DMI Component is Show Only ********* ");
  EditorScenario again(support::beside_a_system(languages(3, 1, kThree)));
  again.edit(kHandle, Keys().plus().enter().minus().enter().f10());
  EXPECT_TRUE(again.requests().empty());
  EXPECT_TRUE(again.flash_unchanged());
  EXPECT_EQ(screen_text(25, 8, 25), "Installable Languages : 3");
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
      // The current language stays among the installable ones.
      {Keys().down().minus(), 1, 1, {"en|US|iso8859-1"}},
      {Keys().minus().down().plus(), 3, 2, {"en|US|iso8859-1", "fr|CA|iso8859-1", "ja|JP|unicode"}},
      // A count stepped below the current language takes it down with it.
      {Keys().minus().down().minus().up().minus(), 2, 2, {"en|US|iso8859-1", "fr|CA|iso8859-1"}},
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
