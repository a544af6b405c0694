// The Group Associations editor: the group name and its first item, a larger
// group's item count with its further items kept, handles and item types outside
// the form's ranges shown whole, the item type's wrap and the handle's digit entry,
// and a new group.
#include "editors/group_associations.h"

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
namespace key = platform::key;

constexpr uint16_t kHandle = 14;

// A group named by string 1, with (item type, item handle) per item.
platform::StoredStructure group(const std::vector<std::pair<uint8_t, uint16_t>>& items,
                                const char* name = "Cache Group") {
  platform::StoredStructure s;
  s.formatted = {14, static_cast<uint8_t>(5 + 3 * items.size()), kHandle, 0, 1};
  for (auto [type, handle] : items) {
    s.formatted.push_back(type);
    s.formatted.push_back(static_cast<uint8_t>(handle));
    s.formatted.push_back(static_cast<uint8_t>(handle >> 8));
  }
  s.strings = {name};
  return s;
}

TEST(GroupAssociations, TheFormShowsTheFirstItemAndHowManyTheGroupHolds) {
  struct Case {
    std::vector<std::pair<uint8_t, uint16_t>> items;
    const char* type_shown;
    uint8_t type_colour;
    const char* handle_shown;
    const char* count_line;  // row 11
  };
  const Case cases[] = {
      {{{7, 5}}, "Cache Structure", 0x79, "0005", "                  "},
      {{{17, 12345}, {17, 40}, {4, 41}}, "Memory Device", 0x71, "12345", "Items in Group : 3"},
      {{{200, 300}, {7, 6}},
       "OEM-specific Type 200",
       0x71,
       "0300",
       "Items in Group : 2"},  // as the browser names it
      {{{0x80, 0xFE00}}, "OEM-specific Type 128", 0x71, "65024", "                  "},
      {{}, "No items", 0x71, "", "Items in Group : 0"},  // a group without items says so, and no handle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type_shown);
    EditorScenario s(support::beside_a_system(group(c.items)));
    s.view(kHandle);
    EXPECT_EQ(screen_text(25, 8, 24), "Group Name : Cache Group");
    EXPECT_EQ(screen_text(25, 9, 12 + static_cast<int>(std::strlen(c.type_shown))),
              std::string("Item Type : ") + c.type_shown);
    EXPECT_EQ(attr_at(37, 9), c.type_colour);
    EXPECT_EQ(screen_text(25, 10, 15 + static_cast<int>(std::strlen(c.handle_shown))),
              std::string("Item Handle : ") + c.handle_shown + " ");
    EXPECT_EQ(screen_text(25, 11, 18), c.count_line);
  }
}

TEST(GroupAssociations, TheItemTypeWrapsAndTheHandleTakesFiveDigits) {
  struct Case {
    std::pair<uint8_t, uint16_t> item;
    Keys keys;
    int column, row;
    const char* shown;                               // with blanks behind it
    std::vector<std::pair<uint8_t, uint32_t>> sent;  // (offset, value), a byte at 05h, a word at 06h
  };
  const Case cases[] = {
      {{15, 1}, Keys().down().plus(), 37, 9, "BIOS Structure            ", {{0x05, 0}}},
      {{0, 1}, Keys().down().key(key::PadMinus), 37, 9, "System Event Log Structure", {{0x05, 15}}},
      {{17, 1}, Keys().down().plus(), 37, 9, "BIOS Structure            ", {{0x05, 0}}},
      {{17, 1}, Keys().down().minus(), 37, 9, "System Event Log Structure", {{0x05, 15}}},
      {{7, 5}, Keys().down(2).text("12"), 39, 10, "0012 ", {{0x06, 12}}},
      {{7, 5}, Keys().down(2).text("12345"), 39, 10, "12345 ", {{0x06, 12345}}},
      // A sixth digit, and a value past FFFFh, are refused: the handle goes back to
      // what it was before typing began.
      {{7, 5}, Keys().down(2).text("123456").key(key::Space), 39, 10, "0005 ", {}},
      {{7, 5}, Keys().down(2).text("65536").key(key::Space), 39, 10, "0005 ", {}},
      {{7, 12345}, Keys().down(2).text("7"), 39, 10, "0007 ", {{0x06, 7}}},
      // Moving away and back does not restart the digits.
      {{7, 5}, Keys().down(2).text("12").up().down().text("3"), 39, 10, "0123 ", {{0x06, 123}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EditorScenario look(support::beside_a_system(group({c.item, {4, 41}})));
    look.edit(kHandle, c.keys);
    EXPECT_EQ(screen_text(c.column, c.row, static_cast<int>(std::strlen(c.shown))), c.shown);

    EditorScenario s(support::beside_a_system(group({c.item, {4, 41}})));
    const auto before = s.stored(kHandle);
    s.edit(kHandle, Keys(c.keys).f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), c.sent.size());
    auto expected = before.formatted;
    for (size_t i = 0; i < r.size(); ++i) {
      const bool word = c.sent[i].first == 0x06;
      EXPECT_EQ(r[i].command, word ? pnp::WordChanged : pnp::ByteChanged);
      EXPECT_EQ(r[i].field_offset, c.sent[i].first);
      EXPECT_EQ(r[i].change_value, c.sent[i].second);
      expected[c.sent[i].first] = static_cast<uint8_t>(c.sent[i].second);
      if (word) expected[0x07] = static_cast<uint8_t>(c.sent[i].second >> 8);
    }
    // The group name and the second item as they were.
    EXPECT_EQ(s.stored(kHandle).formatted, expected);
    EXPECT_EQ(s.stored(kHandle).strings, before.strings);
  }
}

// A group whose length holds no item offers its name only: the cursor stays on it,
// and F10 writes nothing but the name.
TEST(GroupAssociations, AGroupWithoutItemsOffersNoItemFields) {
  const Keys cases[] = {Keys().down().plus().down().text("7").f10(), Keys().up().minus().f10()};
  for (const Keys& keys : cases) {
    EditorScenario s(support::beside_a_system(group({})));
    s.edit(kHandle, keys);
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, pnp::StringChanged);  // the "+", "-" and "7" typed into the name
    EXPECT_EQ(s.stored(kHandle).formatted, group({}).formatted);
    EXPECT_EQ(screen_text(25, 9, 20), "Item Type : No items");
    EXPECT_EQ(screen_text(25, 10, 18), "Item Handle :     ");
  }
}

TEST(GroupAssociations, ANewNameIsSentByItsNumberAndTheItemsStay) {
  EditorScenario s(support::beside_a_system(group({{17, 40}, {17, 41}})));
  s.edit(kHandle, Keys().backspace(5).text("Memory").f10());
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::StringChanged);
  EXPECT_EQ(r[0].field_offset, 0x04);
  EXPECT_EQ(r[0].text(), "Cache Memory");
  EXPECT_EQ(s.stored(kHandle).formatted, group({{17, 40}, {17, 41}}).formatted);
  EXPECT_EQ(s.stored(kHandle).strings, std::vector<std::string>{"Cache Memory"});
}

TEST(GroupAssociations, ANewGroupHoldsOneItem) {
  struct Case {
    Keys keys;
    std::vector<uint8_t> sent;
    uint8_t name_number;  // as stored: an empty name has no string
  };
  const Case cases[] = {
      {Keys().f10(), {14, 8, 2, 0, 1, 0, 0, 0, 0, 0}, 0},
      {Keys().text("L2").down().plus(7).down().text("4").f10(), {14, 8, 2, 0, 1, 7, 4, 0, 'L', '2', 0, 0}, 1},
  };
  for (const Case& c : cases) {
    EditorScenario s({support::system_structure(1, "Maker")});
    // Group Associations is the fourteenth entry of the Add list; the new structure takes handle 2.
    support::run(s.machine(), Keys().key(key::Right).down(13).enter().then(c.keys));
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, pnp::AddStructure);
    EXPECT_EQ(r[0].structure, c.sent);
    EXPECT_EQ(r[0].data_length, c.sent.size());
    auto formatted = std::vector<uint8_t>(c.sent.begin(), c.sent.begin() + 8);
    formatted[4] = c.name_number;
    EXPECT_EQ(s.stored(2).formatted, formatted);
  }
}

}  // namespace
