// The commands of Set DMI Structure as the flash store carries them out: every
// command and error code, string normalisation and the sharing of strings, the
// handles additions take, and handle 0 kept first for Get DMI Structure.
#include "smbios/dmi_table_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "smbios/flash_store_fixture.h"

namespace {

using namespace platform;
using namespace platform::pnp;
using namespace flash_test;
using support::make_structure;

TEST(FlashStore, NumericChangesApplyMaskAndValueInsideTheFormattedArea) {
  struct Case {
    uint8_t command, field;
    uint32_t mask, value;
    uint16_t expected;
    std::vector<uint8_t> bytes_after;  // bytes 4.. of the memory controller
  } cases[] = {
      {ByteChanged, 4, 0, 7, DMI_SUCCESS, {7, 4, 3, 3, 5, 0, 0, 0, 0, 1, 0}},
      {ByteChanged, 5, 0xF0, 0x01, DMI_SUCCESS, {3, 1, 3, 3, 5, 0, 0, 0, 0, 1, 0}},
      {WordChanged, 9, 0, 0x1234, DMI_SUCCESS, {3, 4, 3, 3, 5, 0x34, 0x12, 0, 0, 1, 0}},
      {DoubleWordChanged, 0x0B, 0, 0xA1B2C3D4, DMI_SUCCESS, {3, 4, 3, 3, 5, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1}},
      {ByteChanged, 3, 0, 9, DMI_BAD_PARAMETER, {}},     // the header is not a field
      {WordChanged, 0x0E, 0, 9, DMI_BAD_PARAMETER, {}},  // runs past the formatted area
      {DoubleWordChanged, 0x0C, 0, 9, DMI_BAD_PARAMETER, {}},
      {0x09, 4, 0, 9, DMI_INVALID_SUBFUNCTION, {}},
  };
  for (const auto& c : cases) {
    StoreFixture f(small_table());
    Request r(c.command, 2, c.field, c.mask, c.value);
    EXPECT_EQ(f.store->change(r.data(), true), c.expected) << int(c.command) << "@" << int(c.field);
    const auto mc = f.on_disk()[2].formatted;
    if (c.expected == DMI_SUCCESS)
      EXPECT_EQ(std::vector<uint8_t>(mc.begin() + 4, mc.end()), c.bytes_after);
    else
      EXPECT_EQ(f.on_disk()[2].formatted, small_table()[2].formatted);
  }
}

TEST(FlashStore, UnknownHandleAnswersInvalidHandleForEveryCommand) {
  StoreFixture f(small_table());
  for (uint8_t command : {ByteChanged, WordChanged, DoubleWordChanged, DeleteStructure, StringChanged}) {
    Request r(command, 0x0044, 4);
    r.text("x");
    EXPECT_EQ(f.store->change(r.data(), true), DMI_INVALID_HANDLE) << int(command);
  }
  uint16_t next = 0;
  std::vector<uint8_t> out(8192);
  EXPECT_EQ(f.store->read_structure(0x0044, out.data(), next), DMI_INVALID_HANDLE);
  EXPECT_EQ(f.table_writes(), 0u);
}

TEST(FlashStore, GetWalksTheChainFromHandleZeroToFFFF) {
  StoreFixture f(small_table());
  std::vector<uint8_t> out(8192);
  uint16_t handle = 0;
  std::vector<uint16_t> seen;
  while (handle != kNoHandle) {
    uint16_t next = 0;
    ASSERT_EQ(f.store->read_structure(handle, out.data(), next), DMI_SUCCESS);
    seen.push_back(get_word(&out[2]));
    handle = next;
  }
  EXPECT_EQ(seen, (std::vector<uint16_t>{0, 1, 2, 3}));
  // The string-less memory controller comes back with its two closing NULs.
  uint16_t next = 0;
  f.store->read_structure(2, out.data(), next);
  EXPECT_EQ(out[15], 0);
  EXPECT_EQ(out[16], 0);
}

TEST(FlashStore, StringChangesReplaceAppendAndDropWithRenumbering) {
  struct Case {
    const char* name;
    uint8_t field;
    std::string text;
    std::vector<uint8_t> numbers;  // bytes 4..7 of the System structure afterwards
    std::vector<std::string> strings;
  } cases[] = {
      {"replace", 6, "v2", {1, 2, 3, 4}, {"Maker", "Box", "v2", "SN1"}},
      {"empty drops and renumbers", 5, "", {1, 0, 2, 3}, {"Maker", "v1", "SN1"}},
      {"empty last string", 7, "", {1, 2, 3, 0}, {"Maker", "Box", "v1"}},
  };
  for (const auto& c : cases) {
    StoreFixture f(small_table());
    Request r(StringChanged, 1, c.field);
    r.text(c.text);
    ASSERT_EQ(f.store->change(r.data(), true), DMI_SUCCESS) << c.name;
    const auto s = f.on_disk()[1];
    EXPECT_EQ(std::vector<uint8_t>(s.formatted.begin() + 4, s.formatted.end()), c.numbers) << c.name;
    EXPECT_EQ(s.strings, c.strings) << c.name;
  }
  // A field without a string (number 0) gets a new last string; so does a number past the set.
  auto table = small_table();
  table[1].formatted[5] = 0;
  table[1].formatted[6] = 9;
  table[1].strings = {"Maker"};
  table[1].formatted[7] = 0;
  StoreFixture f(table);
  Request a(StringChanged, 1, 5);
  a.text("Box");
  ASSERT_EQ(f.store->change(a.data(), true), DMI_SUCCESS);
  Request b(StringChanged, 1, 6);
  b.text("v9");
  ASSERT_EQ(f.store->change(b.data(), true), DMI_SUCCESS);
  const auto s = f.on_disk()[1];
  EXPECT_EQ(std::vector<uint8_t>(s.formatted.begin() + 4, s.formatted.end()),
            (std::vector<uint8_t>{1, 2, 3, 0}));
  EXPECT_EQ(s.strings, (std::vector<std::string>{"Maker", "Box", "v9"}));
}

TEST(FlashStore, ANewStringNeverTakesANumberAnotherFieldHolds) {
  // A System whose serial number (07h) names string 3 of a set of two, as real tables
  // have them; a new string for the version (06h) goes behind the set, and the
  // dangling numbers move up with it, still past the set.
  struct Case {
    const char* name;
    std::vector<uint8_t> numbers;  // bytes 4..7 before
    size_t strings;                // how many strings the set holds before
    uint16_t result;
    std::vector<uint8_t> after;  // bytes 4..7 afterwards
  } cases[] = {
      {"the dangling number moves up", {1, 2, 0, 3}, 2, DMI_SUCCESS, {1, 2, 3, 4}},
      {"one further past moves up too", {1, 0, 0, 9}, 2, DMI_SUCCESS, {1, 0, 3, 10}},
      {"a number not past the set stays", {2, 1, 0, 2}, 2, DMI_SUCCESS, {2, 1, 3, 2}},
      // 254 strings and a serial number of 255: the new string would be 255 itself.
      {"no number left above the new string", {1, 2, 0, 255}, 254, DMI_BAD_PARAMETER, {1, 2, 0, 255}},
      {"255 stays past a set that stays shorter", {1, 2, 0, 255}, 3, DMI_SUCCESS, {1, 2, 4, 255}},
  };
  for (const auto& c : cases) {
    auto table = small_table();
    std::copy(c.numbers.begin(), c.numbers.end(), table[1].formatted.begin() + 4);
    table[1].strings.clear();
    for (size_t i = 0; i < c.strings; ++i) table[1].strings.push_back("S" + std::to_string(i + 1));
    StoreFixture f(table);
    Request r(StringChanged, 1, 6);
    r.text("Rev A");
    EXPECT_EQ(f.store->change(r.data(), true), c.result) << c.name;
    const auto s = f.on_disk()[1];
    EXPECT_EQ(std::vector<uint8_t>(s.formatted.begin() + 4, s.formatted.end()), c.after) << c.name;
    EXPECT_EQ(s.strings.size(), c.strings + (c.result == DMI_SUCCESS ? 1 : 0)) << c.name;
    if (c.result == DMI_SUCCESS) {
      EXPECT_EQ(s.strings.back(), "Rev A") << c.name;
    }
  }
}

TEST(FlashStore, StringChangeChecksItsOffsetAndLength) {
  StoreFixture f(small_table());
  Request header(StringChanged, 1, 2);
  header.text("x");
  EXPECT_EQ(f.store->change(header.data(), true), DMI_BAD_PARAMETER);
  Request past(StringChanged, 1, 8);
  past.text("x");
  EXPECT_EQ(f.store->change(past.data(), true), DMI_BAD_PARAMETER);
  Request none(StringChanged, 1, 4);  // DataLength 0
  EXPECT_EQ(f.store->change(none.data(), true), DMI_BAD_PARAMETER);
}

TEST(FlashStore, AddKeepsAFreeHandleElseTakesTheLowestFreeAndReportsIt) {
  StoreFixture f(small_table());
  auto img = support::table_bytes({make_structure(2, 7, {1, 2, 3, 4}, {"A", "B", "C", "D"})});
  Request keep(AddStructure, 7);
  keep.image(img);
  ASSERT_EQ(f.store->change(keep.data(), true), DMI_SUCCESS);
  EXPECT_EQ(keep.handle(), 7);
  Request taken(AddStructure, 1);
  img[2] = 1;
  taken.image(img);
  ASSERT_EQ(f.store->change(taken.data(), true), DMI_SUCCESS);
  EXPECT_EQ(taken.handle(), 4);  // 0..3 used
  const auto t = f.on_disk();
  ASSERT_EQ(t.size(), 6u);
  // In handle order among the others; the end of the table stays last.
  EXPECT_EQ(t[3].handle(), 4);
  EXPECT_EQ(t[4].handle(), 7);
  EXPECT_EQ(t.back().type(), 127);
}

TEST(FlashStore, TheEndOfTheTableGivesItsHandleToAnAddedStructure) {
  struct Case {
    const char* name;
    uint16_t end_handle;
    uint16_t end_after;  // the end of the table's new handle
  } cases[] = {
      {"it takes the handle above all others", 3, 4},
      {"with none above, the lowest free one", 0xFEFF, 3},
  };
  for (const auto& c : cases) {
    auto table = small_table();
    table.back().set_handle(c.end_handle);
    StoreFixture f(table);
    Request r(AddStructure, c.end_handle);
    r.image(support::table_bytes({make_structure(2, c.end_handle, {1, 0, 0, 0}, {"Board"})}));
    ASSERT_EQ(f.store->change(r.data(), true), DMI_SUCCESS) << c.name;
    EXPECT_EQ(r.handle(), c.end_handle) << c.name;
    const auto t = f.on_disk();
    ASSERT_EQ(t.size(), 5u) << c.name;
    EXPECT_EQ(t[3].handle(), c.end_handle) << c.name;
    EXPECT_EQ(t[3].type(), 2) << c.name;
    EXPECT_EQ(t[4].type(), 127) << c.name;
    EXPECT_EQ(t[4].handle(), c.end_after) << c.name;
  }
  // A reserved handle is given to nobody: the added structure takes the lowest free
  // one and the end of the table keeps its own, also inside a batch.
  auto table = small_table();
  table.back().set_handle(0xFF10);
  for (const bool batched : {false, true}) {
    StoreFixture f(table);
    if (batched) {
      ASSERT_TRUE(f.store->begin_batch());
    }
    Request r(AddStructure, 0xFF10);
    r.image(support::table_bytes({make_structure(2, 0xFF10, {1, 0, 0, 0}, {"Board"})}));
    ASSERT_EQ(f.store->change(r.data(), true), DMI_SUCCESS);
    EXPECT_EQ(r.handle(), 3);
    EXPECT_EQ(f.store->structures().back().handle(), 0xFF10) << batched;
  }
}

// Inside a batch, a structure deleted and added back under its handle (a whole
// structure replaced, a journal's set put back) stands where it stood, in a table
// out of handle order, whatever the order the structures come back in; outside a
// batch, and for another type under that handle, additions go in handle order.
TEST(FlashStore, AStructureAddedBackInABatchStandsWhereItStood) {
  const std::vector<StoredStructure> table = {
      make_structure(0, 0, {1, 2, 0x00, 0xE8, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {"Vendor", "1.0", "01/01/96"}),
      make_structure(11, 9, {1}, {"OEM"}),
      make_structure(1, 1, {1, 2, 3, 4}, {"Maker", "Box", "v1", "SN1"}),
      make_structure(12, 8, {1}, {"Option"}),
      make_structure(2, 2, {1, 0, 0, 0}, {"Board"}),
      make_structure(127, 10, {})};
  const std::vector<uint8_t> original = support::table_bytes(table);
  const auto add_back = [](StoreFixture& f, const StoredStructure& s) {
    Request add(AddStructure, s.handle());
    add.image(support::table_bytes({s}));
    ASSERT_EQ(f.store->change(add.data(), true), DMI_SUCCESS);
  };
  // Handles 9, 1 and 8 (places 1 to 3) go, then come back in every order.
  std::vector<size_t> order = {1, 2, 3};
  do {
    StoreFixture f(table);
    ASSERT_TRUE(f.store->begin_batch());
    for (size_t i : {1, 2, 3}) {
      Request del(DeleteStructure, table[i].handle());
      ASSERT_EQ(f.store->change(del.data(), true), DMI_SUCCESS);
    }
    for (size_t i : order) add_back(f, table[i]);
    ASSERT_TRUE(f.store->commit_batch());
    EXPECT_EQ(support::read_file(f.path), original) << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));

  // Without a batch, or as another type, in handle order.
  for (const bool batched : {false, true}) {
    StoreFixture f(table);
    if (batched) {
      ASSERT_TRUE(f.store->begin_batch());
    }
    Request del(DeleteStructure, 9);
    ASSERT_EQ(f.store->change(del.data(), true), DMI_SUCCESS);
    add_back(f, batched ? make_structure(3, 9, {1, 3, 0, 0, 0}, {"Case"}) : table[1]);
    if (batched) {
      ASSERT_TRUE(f.store->commit_batch());
    }
    std::vector<uint16_t> handles;
    for (const auto& s : f.on_disk()) handles.push_back(s.handle());
    EXPECT_EQ(handles, (std::vector<uint16_t>{0, 1, 8, 2, 9, 10})) << batched;
  }
}

TEST(FlashStore, AStringTwoFieldsShareStaysWithTheFieldNotEdited) {
  // Version and serial number both name string 3.
  struct Case {
    const char* name;
    uint8_t field;
    std::string text;
    std::vector<uint8_t> numbers;  // bytes 4..7 afterwards
    std::vector<std::string> strings;
  } cases[] = {
      {"the edited field gets its own string", 6, "v2", {1, 2, 4, 3}, {"Maker", "Box", "shared", "v2"}},
      {"the other one too", 7, "SN9", {1, 2, 3, 4}, {"Maker", "Box", "shared", "SN9"}},
      {"emptied, the other keeps the text", 6, "", {1, 2, 0, 3}, {"Maker", "Box", "shared"}},
      {"a string of its own is replaced", 5, "Case", {1, 2, 3, 3}, {"Maker", "Case", "shared"}},
  };
  for (const auto& c : cases) {
    auto table = small_table();
    table[1].formatted[7] = 3;
    table[1].strings = {"Maker", "Box", "shared"};
    StoreFixture f(table);
    Request r(StringChanged, 1, c.field);
    r.text(c.text);
    ASSERT_EQ(f.store->change(r.data(), true), DMI_SUCCESS) << c.name;
    const auto s = f.on_disk()[1];
    EXPECT_EQ(std::vector<uint8_t>(s.formatted.begin() + 4, s.formatted.end()), c.numbers) << c.name;
    EXPECT_EQ(s.strings, c.strings) << c.name;
  }
}

TEST(FlashStore, AddNormalisesTheEditorsEmptyStrings) {
  StoreFixture f(small_table());
  // As an editor builds it: numbers 1..4, "" "Box" "" "" each with its NUL, one more NUL.
  std::vector<uint8_t> img = {2, 8, 9, 0, 1, 2, 3, 4, 0, 'B', 'o', 'x', 0, 0, 0, 0};
  Request r(AddStructure, 9);
  r.image(img);
  ASSERT_EQ(f.store->change(r.data(), true), DMI_SUCCESS);
  const auto s = f.on_disk()[3];
  EXPECT_EQ(std::vector<uint8_t>(s.formatted.begin() + 4, s.formatted.end()),
            (std::vector<uint8_t>{0, 1, 0, 0}));
  EXPECT_EQ(s.strings, std::vector<std::string>{"Box"});
  // A string-less structure sent as its formatted area alone is stored with its two NULs.
  std::vector<uint8_t> bare = {13, 6, 0, 0, 1, 1};
  Request b(AddStructure, 10);
  b.image(bare);
  ASSERT_EQ(f.store->change(b.data(), true), DMI_SUCCESS);
  const auto raw = support::read_file(f.path);
  EXPECT_EQ(raw.size(), support::table_bytes(small_table()).size() + (8 + 4 + 1) + (6 + 2));
}

TEST(FlashStore, AddRefusesMalformedImagesAndAFullStore) {
  StoreFixture f(small_table(), 140);
  const size_t before = support::read_file(f.path).size();
  struct Case {
    std::vector<uint8_t> image;
    uint16_t expected;
  } cases[] = {
      {{1, 8, 5, 0}, DMI_BAD_PARAMETER},                  // length byte past DataLength
      {{1, 3, 5, 0, 0, 0}, DMI_BAD_PARAMETER},            // length byte below 4
      {{1, 4, 5, 0, 'a', 'b'}, DMI_BAD_PARAMETER},        // string-set without a NUL
      {{127, 4, 5, 0, 0, 0}, DMI_BAD_PARAMETER},          // a second end of table
      {std::vector<uint8_t>(120, 0), DMI_BAD_PARAMETER},  // type 0 with length byte 0
      {{11, 4, 5, 0, 'a', 0, 0}, DMI_BAD_PARAMETER},      // OEM strings without their count
      {{12, 4, 5, 0, 0, 0}, DMI_BAD_PARAMETER},           // options without their count
  };
  for (auto& c : cases) {
    Request r(AddStructure, 5);
    r.image(c.image);
    EXPECT_EQ(f.store->change(r.data(), true), c.expected);
  }
  std::vector<uint8_t> big(60, 0x20);
  big[0] = 11;
  big[1] = 5;
  big[4] = 1;
  big[58] = 0;
  big[59] = 0;
  Request full(AddStructure, 5);
  full.image(big);
  EXPECT_EQ(f.store->change(full.data(), true), DMI_ADD_STRUCTURE_FAILED);
  EXPECT_EQ(support::read_file(f.path).size(), before);
  EXPECT_EQ(f.table_writes(), 0u);
}

TEST(FlashStore, HandleZeroIsAlwaysTheFirstStructure) {
  auto table = small_table();
  std::swap(table[0], table[1]);  // handle 0 second in the file
  StoreFixture f(table);
  std::vector<uint8_t> out(8192);
  uint16_t next = 0;
  ASSERT_EQ(f.store->read_structure(0, out.data(), next), DMI_SUCCESS);
  EXPECT_EQ(get_word(&out[2]), 0);
  EXPECT_EQ(next, 1);
  // A structure added with handle 0 goes first, so that an enumeration reaches it.
  Request del(DeleteStructure, 0);
  ASSERT_EQ(f.store->change(del.data(), true), DMI_SUCCESS);
  Request add(AddStructure, 0);
  add.image(support::table_bytes({make_structure(1, 0, {1, 0, 0, 0}, {"Z"})}));
  ASSERT_EQ(f.store->change(add.data(), true), DMI_SUCCESS);
  EXPECT_EQ(add.handle(), 0);
  EXPECT_EQ(f.on_disk()[0].handle(), 0);
}

}  // namespace
