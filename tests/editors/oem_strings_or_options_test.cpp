// The OEM Strings and System Configuration Options editor: the first string of the
// set, changed by its own number so that the others keep their texts and numbers,
// the count following a string that comes or goes, and new structures whose count
// matches their string-set.
#include "editors/oem_strings_or_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "smbios/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/screen_reader.h"

namespace {

using support::EditorScenario;
using support::Keys;
using support::screen_text;
namespace pnp = platform::pnp;
namespace key = platform::key;

constexpr uint16_t kHandle = 11;

platform::StoredStructure strings_structure(uint8_t type, std::vector<std::string> strings) {
  auto s = support::make_structure(type, kHandle, {static_cast<uint8_t>(strings.size())});
  s.strings = std::move(strings);
  return s;
}

TEST(StringList, TheFirstStringChangesAloneInBothTypes) {
  struct Case {
    std::vector<std::string> stored;
    Keys keys;
    std::string sent;  // the text of the one StringChanged request
    uint8_t count;     // the count byte afterwards
    std::vector<std::string> strings;
  };
  const Case cases[] = {
      {{"Build 9614", "Board rev B", "Asset 00731"},
       Keys().backspace(4).text("9702").f10(),
       "Build 9702",
       3,
       {"Build 9702", "Board rev B", "Asset 00731"}},
      // The only string emptied: it is dropped and the count follows.
      {{"Build 9614"}, Keys().backspace(10).f10(), "", 0, {}},
      // A structure without strings gets its first one.
      {{}, Keys().text("JP1: 1-2").f10(), "JP1: 1-2", 1, {"JP1: 1-2"}},
  };
  for (uint8_t type : {11, 12}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("type " + std::to_string(type) + ": \"" + c.sent + "\"");
      EditorScenario s(support::beside_a_system(strings_structure(type, c.stored)));
      s.edit(kHandle, c.keys);
      const auto r = s.requests();
      ASSERT_EQ(r.size(), 1u);
      EXPECT_EQ(r[0].command, pnp::StringChanged);
      EXPECT_EQ(r[0].field_offset, 4);
      EXPECT_EQ(r[0].data_length, c.sent.size() + 1);
      EXPECT_EQ(r[0].text(), c.sent);
      EXPECT_EQ(r[0].result, pnp::DMI_SUCCESS);
      const auto stored = s.stored(kHandle);
      EXPECT_EQ(stored.formatted[4], c.count);
      EXPECT_EQ(stored.formatted.size(), 5u);
      EXPECT_EQ(stored.strings, c.strings);
      const std::string first = c.strings.empty() ? "Null" : c.strings[0];
      EXPECT_EQ(screen_text(25, 8, 8 + static_cast<int>(first.size())), "Count : " + first);
    }
  }
}

// The strings are known by their places: emptying the first while others follow
// would move each of them to the place before. F10 refuses it on the status line and
// the editor goes on.
TEST(StringList, EmptyingAStringOthersFollowIsRefusedOnTheStatusLine) {
  for (uint8_t type : {11, 12}) {
    SCOPED_TRACE("type " + std::to_string(type));
    const std::vector<std::string> five = {"OEM 1", "OEM 2", "OEM 3", "OEM 4", "OEM 5"};
    EditorScenario s(support::beside_a_system(strings_structure(type, five)));
    s.edit(kHandle, Keys().backspace(5).f10());
    EXPECT_TRUE(s.requests().empty());
    EXPECT_TRUE(s.flash_unchanged());
    EXPECT_EQ(screen_text(32, 4, 45), " ===  NOT EMPTIED: OTHER STRINGS FOLLOW  === ");
    EXPECT_EQ(screen_text(25, 8, 8), "Count : ");
    // The editor is still open: a new text goes out with the next F10.
    EditorScenario again(support::beside_a_system(strings_structure(type, five)));
    again.edit(kHandle, Keys().backspace(5).f10().text("OEM one").f10());
    const auto r = again.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text(), "OEM one");
    auto expected = five;
    expected[0] = "OEM one";
    EXPECT_EQ(again.stored(kHandle).strings, expected);
    EXPECT_EQ(again.stored(kHandle).formatted[4], 5);
  }
}

TEST(StringList, EscAndF10WithoutAChangeLeaveTheFlashAsItWas) {
  const Keys cases[] = {
      Keys().f10(), Keys().text("x").esc(),
      Keys().up().down().enter().text("!").backspace().f10(),  // the field is entered again each time
  };
  for (const Keys& keys : cases) {
    EditorScenario s(support::beside_a_system(strings_structure(11, {"One", "Two", "Three"})));
    s.edit(kHandle, keys);
    EXPECT_TRUE(s.requests().empty());
    EXPECT_TRUE(s.flash_unchanged());
  }
}

TEST(StringList, ANewStructureCountsTheStringItHolds) {
  struct Case {
    Keys keys;
    uint16_t data_length;
    std::vector<uint8_t> sent;  // the structure the AddStructure request carries
    uint8_t count;
    std::vector<std::string> strings;
  };
  const Case cases[] = {
      // An empty text: no string, count 0, the set's two NULs.
      {Keys().f10(), 7, {11, 5, 2, 0, 0, 0, 0}, 0, {}},
      {Keys().text("Spare").f10(), 12, {11, 5, 2, 0, 1, 'S', 'p', 'a', 'r', 'e', 0, 0}, 1, {"Spare"}},
  };
  for (const Case& c : cases) {
    EditorScenario s({support::system_structure(1, "Maker")});
    // OEM Strings is the eleventh entry of the Add list; the new structure takes handle 2.
    support::run(s.machine(), Keys().key(key::Right).down(10).enter().then(c.keys));
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, pnp::AddStructure);
    EXPECT_EQ(r[0].data_length, c.data_length);
    EXPECT_EQ(r[0].structure, c.sent);
    const auto stored = s.stored(2);
    EXPECT_EQ(stored.formatted, (std::vector<uint8_t>{11, 5, 2, 0, c.count}));
    EXPECT_EQ(stored.strings, c.strings);
  }
}

}  // namespace
