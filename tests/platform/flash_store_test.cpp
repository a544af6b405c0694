// The BIOS's flash store: every Set DMI Structure command and error code, string
// normalisation, durability of each change, batches made durable at their commit,
// the single-writer lock, the store files it refuses or opens for viewing only, and
// what an import keeps beside the table.
#include "platform/flash_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "platform/bytes.h"
#include "platform/pnp_codes.h"
#include "platform/sample_machine.h"
#include "support/scripted_machine.h"

namespace {

using namespace platform;
using namespace platform::pnp;
using support::make_structure;

// Writes a table to a file in its own temporary directory and opens a store on it. The order of
// the members matters: the path is made from the directory, and on destruction the store goes
// first, while its directory still exists.
struct StoreFixture {
  support::TempDir dir;
  std::string path = dir.file("flash.smbios");
  std::unique_ptr<FlashStore> store;

  // `size` is the storage size the store is opened with. The empty initial table passed to open()
  // plays no part, because the file has been written by then. A failed open is reported with
  // EXPECT, as a constructor cannot use the ASSERT macros, which return.
  explicit StoreFixture(const std::vector<StoredStructure>& table, uint16_t size = 8192) {
    support::write_file(path, support::table_bytes(table));
    std::string error;
    store = FlashStore::open(path, size, {}, error);
    EXPECT_TRUE(store) << error;
  }
  // Reads and parses the file again instead of asking the store, so a test sees what has reached
  // the disk. Inside a batch this is still the table from before it. A table that does not parse
  // fails the test and comes back empty.
  std::vector<StoredStructure> on_disk() const {
    auto bytes = support::read_file(path);
    std::string error;
    auto t = parse_table(bytes.data(), bytes.size(), error);
    EXPECT_TRUE(t) << error;
    return t ? *t : std::vector<StoredStructure>{};
  }
};

// A Set DMI Structure request in a buffer as large as the program's.
struct Request {
  // Filled with zeros, which the other methods rely on: DataLength stays 0 until text() or image()
  // sets it, and the text of a string change is followed by its NUL without one being written.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(8192 + 12, 0);
  Request(uint8_t command, uint16_t handle, uint8_t field = 0, uint32_t mask = 0, uint32_t value = 0) {
    bytes[kRequestCommand] = command;
    bytes[kRequestFieldOffset] = field;
    put_dword(&bytes[kRequestChangeMask], mask);
    put_dword(&bytes[kRequestChangeValue], value);
    // The structure header sits behind the request header, with the handle in its bytes 2 and 3.
    // Type and length byte stay 0 unless image() fills them in.
    put_word(&bytes[kRequestHeaderSize + 2], handle);
  }
  // A string change: the text behind the structure header, DataLength = length + 1.
  Request& text(const std::string& t) {
    // The text starts right behind the four header bytes. "v2" gives DataLength 3 and an empty
    // text gives 1, which is a valid request to drop a string; DataLength 0 is not.
    std::copy(t.begin(), t.end(), bytes.begin() + kRequestHeaderSize + 4);
    put_word(&bytes[kRequestDataLength], static_cast<uint16_t>(t.size() + 1));
    return *this;
  }
  // An added structure: its image and DataLength.
  Request& image(const std::vector<uint8_t>& img) {
    // The image brings its own header and so overwrites the handle given to the constructor. A
    // test that wants another handle has to change the image too.
    std::copy(img.begin(), img.end(), bytes.begin() + kRequestHeaderSize);
    put_word(&bytes[kRequestDataLength], static_cast<uint16_t>(img.size()));
    return *this;
  }
  uint8_t* data() { return bytes.data(); }
  // After a successful AddStructure this is the handle the store gave out, since change() writes
  // it back into the request; it may differ from the one asked for.
  uint16_t handle() const { return get_word(&bytes[kRequestHeaderSize + 2]); }
};

// The table most tests start from, 88 bytes when serialised: 39 for the BIOS structure, 26 for the
// System, 17 for the memory controller and 6 for the end of the table. The tests with a small
// storage size depend on this sum. The System's bytes 4 to 7 name its strings 1 to 4 in order.
std::vector<StoredStructure> small_table() {
  return {make_structure(0, 0, {1, 2, 0x00, 0xE8, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {"Vendor", "1.0", "01/01/96"}),
          make_structure(1, 1, {1, 2, 3, 4}, {"Maker", "Box", "v1", "SN1"}),
          make_structure(5, 2, {3, 4, 3, 3, 5, 0, 0, 0, 0, 1, 0}),
          make_structure(127, 3, {})};
}

// Field offsets count from the start of the structure, header included. The memory controller's
// formatted area is 15 bytes long, so a field may use offsets 4 to 14: a double word at 0Bh just
// fits, while one at 0Ch or a word at 0Eh would need byte 15.
TEST(FlashStore, NumericChangesApplyMaskAndValueInsideTheFormattedArea) {
  struct Case {
    uint8_t command, field;
    // The mask picks the old bits that survive and the value is then put in. In the second case
    // the old byte 4 gives (0x04 & 0xF0) | 0x01 = 0x01; with a mask of 0 the value simply replaces
    // the field. Words and double words are stored low byte first, so 0x1234 becomes 34 12.
    uint32_t mask, value;
    uint16_t expected;
    std::vector<uint8_t> bytes_after;  // bytes 4.. of the memory controller
  } cases[] = {
      {ByteChanged, 4, 0, 7, DMI_SUCCESS, {7, 4, 3, 3, 5, 0, 0, 0, 0, 1, 0}},
      {ByteChanged, 5, 0xF0, 0x01, DMI_SUCCESS, {3, 1, 3, 3, 5, 0, 0, 0, 0, 1, 0}},
      {WordChanged, 9, 0, 0x1234, DMI_SUCCESS, {3, 4, 3, 3, 5, 0x34, 0x12, 0, 0, 1, 0}},
      {DoubleWordChanged, 0x0B, 0, 0xA1B2C3D4, DMI_SUCCESS, {3, 4, 3, 3, 5, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1}},
      {ByteChanged, 3, 0, 9, DMI_BAD_PARAMETER, {}},        // the header is not a field
      {WordChanged, 0x0E, 0, 9, DMI_BAD_PARAMETER, {}},     // runs past the formatted area
      {DoubleWordChanged, 0x0C, 0, 9, DMI_BAD_PARAMETER, {}},
      {0x09, 4, 0, 9, DMI_INVALID_SUBFUNCTION, {}},
  };
  for (const auto& c : cases) {
    // A fresh store for each case, so that `bytes_after` can be given against the unchanged table.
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

// AddStructure is left out because a handle not in use is just what it wants.
TEST(FlashStore, UnknownHandleAnswersInvalidHandleForEveryCommand) {
  StoreFixture f(small_table());
  for (uint8_t command : {ByteChanged, WordChanged, DoubleWordChanged, DeleteStructure, StringChanged}) {
    Request r(command, 0x0044, 4);
    // Gives the string change a proper DataLength, so that the handle is the only thing wrong with
    // it. The numeric commands and the deletion get the same text.
    r.text("x");
    EXPECT_EQ(f.store->change(r.data(), true), DMI_INVALID_HANDLE) << int(command);
  }
  uint16_t next = 0;
  std::vector<uint8_t> out(8192);
  EXPECT_EQ(f.store->read_structure(0x0044, out.data(), next), DMI_INVALID_HANDLE);
  // A refused change must not touch the disk, not even to write the same table again.
  EXPECT_EQ(f.store->durable_writes(), 0u);
}

// The caller starts with handle 0 and asks next for whatever handle the store returned, until that
// is kNoHandle. The ASSERT in the loop also ends it if a read fails, where `next` could stay 0 and
// the walk would begin again.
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
  // The formatted area fills bytes 0 to 14, so the two NULs are bytes 15 and 16.
  EXPECT_EQ(out[15], 0);
  EXPECT_EQ(out[16], 0);
}

// String numbers count from 1 and 0 means no string. Dropping string 2 therefore sets its field to
// 0 and lowers each higher number by one: {1, 2, 3, 4} becomes {1, 0, 2, 3}, and the fields behind
// it still name "v1" and "SN1".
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
  // Leaves the System with one string and the numbers {1, 0, 9, 0}. The change to field 5 appends
  // "Box" as string 2; field 6 still names a string past the set, so its change appends "v9" as
  // string 3.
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
  EXPECT_EQ(std::vector<uint8_t>(s.formatted.begin() + 4, s.formatted.end()), (std::vector<uint8_t>{1, 2, 3, 0}));
  EXPECT_EQ(s.strings, (std::vector<std::string>{"Maker", "Box", "v9"}));
}

// If the appended string simply took the next number, a field with a dangling number equal to it
// would suddenly show the new text. With two strings and {1, 2, 0, 3} the new string is number 3,
// so the serial number's 3 has to become 4 to go on naming nothing.
TEST(FlashStore, ANewStringNeverTakesANumberAnotherFieldHolds) {
  // A System whose serial number (07h) names string 3 of a set of two, as real tables
  // have them; a new string for the version (06h) goes behind the set, and the
  // dangling numbers move up with it, still past the set.
  struct Case {
    const char* name;
    std::vector<uint8_t> numbers;  // bytes 4..7 before
    // Together with the numbers this decides the case. With 254 strings the new one would be 255
    // and a dangling 255 has no higher byte value to move to, so the change is refused. With 3
    // strings the new one is 4, and 255 can stay where it is because it is still past the set.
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
    // Distinct texts S1, S2 and so on, none of them equal to the new string, so the last string
    // shows whether the new one was appended.
    for (size_t i = 0; i < c.strings; ++i) table[1].strings.push_back("S" + std::to_string(i + 1));
    StoreFixture f(table);
    Request r(StringChanged, 1, 6);
    r.text("Rev A");
    EXPECT_EQ(f.store->change(r.data(), true), c.result) << c.name;
    const auto s = f.on_disk()[1];
    EXPECT_EQ(std::vector<uint8_t>(s.formatted.begin() + 4, s.formatted.end()), c.after) << c.name;
    // A refused change leaves the set as long as it was, and the numbers unchanged as well.
    EXPECT_EQ(s.strings.size(), c.strings + (c.result == DMI_SUCCESS ? 1 : 0)) << c.name;
    if (c.result == DMI_SUCCESS) {
      EXPECT_EQ(s.strings.back(), "Rev A") << c.name;
    }
  }
}

// The System's fields are at offsets 4 to 7, so the test tries one offset inside the header and
// the first one behind the formatted area.
TEST(FlashStore, StringChangeChecksItsOffsetAndLength) {
  StoreFixture f(small_table());
  Request header(StringChanged, 1, 2);
  header.text("x");
  EXPECT_EQ(f.store->change(header.data(), true), DMI_BAD_PARAMETER);
  Request past(StringChanged, 1, 8);
  past.text("x");
  EXPECT_EQ(f.store->change(past.data(), true), DMI_BAD_PARAMETER);
  // Without text() there is not even the NUL of an empty string. This has to be refused and not
  // taken as a request to drop the string.
  Request none(StringChanged, 1, 4);  // DataLength 0
  EXPECT_EQ(f.store->change(none.data(), true), DMI_BAD_PARAMETER);
}

// A free handle is kept as asked for. A taken one is no error: the structure gets the lowest free
// handle, and the caller learns it only by reading the request back.
TEST(FlashStore, AddKeepsAFreeHandleElseTakesTheLowestFreeAndReportsIt) {
  StoreFixture f(small_table());
  auto img = support::table_bytes({make_structure(2, 7, {1, 2, 3, 4}, {"A", "B", "C", "D"})});
  Request keep(AddStructure, 7);
  keep.image(img);
  ASSERT_EQ(f.store->change(keep.data(), true), DMI_SUCCESS);
  EXPECT_EQ(keep.handle(), 7);
  Request taken(AddStructure, 1);
  // The handle in the image is the one that counts, so its low byte is set to 1, which the System
  // already holds.
  img[2] = 1;
  taken.image(img);
  ASSERT_EQ(f.store->change(taken.data(), true), DMI_SUCCESS);
  EXPECT_EQ(taken.handle(), 4);  // 0..3 used
  const auto t = f.on_disk();
  // The handles now run 0, 1, 2, 4, 7 and then 3. The end of the table keeps handle 3 but is left
  // out of the ordering, which is why index 3 holds handle 4.
  ASSERT_EQ(t.size(), 6u);
  // In handle order among the others; the end of the table stays last.
  EXPECT_EQ(t[3].handle(), 4);
  EXPECT_EQ(t[4].handle(), 7);
  EXPECT_EQ(t.back().type(), 127);
}

// The handle of the end-of-table structure counts as free for an addition, and the end of the
// table moves to another one. With 0, 1, 2 and now 3 in use it takes 4. When the added structure
// takes 0xFEFF there is no handle above left to give, so it falls back to 3, the lowest free one.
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
    // The added structure asks for exactly this handle, so the two collide.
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
  // 0xFF10 is above 0xFEFF, the highest handle given out. The request is treated like one for a
  // taken handle, and with 0 to 2 in use the answer is 3.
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
    // Asks the store and not the disk, because within the batch the file still holds the table
    // from before the addition.
    EXPECT_EQ(f.store->structures().back().handle(), 0xFF10) << batched;
  }
}

// Replacing string 3 in place would change both fields at once. The edited field gets a new string
// 4 instead, and emptying it only sets its number to 0 while the other field still needs the text.
// A string that one field alone names is replaced where it is.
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
    // Points the serial number at the string the version already names. The string set then has
    // three entries, so an appended one is number 4.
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

// In a string-set an empty string cannot be told from the closing NUL, so empty strings must not
// be stored. Their fields become 0 and the rest are renumbered: of the numbers 1 to 4 only 2 names
// a text, and it becomes 1.
TEST(FlashStore, AddNormalisesTheEditorsEmptyStrings) {
  StoreFixture f(small_table());
  // As an editor builds it: numbers 1..4, "" "Box" "" "" each with its NUL, one more NUL.
  std::vector<uint8_t> img = {2, 8, 9, 0, 1, 2, 3, 4, 0, 'B', 'o', 'x', 0, 0, 0, 0};
  Request r(AddStructure, 9);
  r.image(img);
  ASSERT_EQ(f.store->change(r.data(), true), DMI_SUCCESS);
  const auto s = f.on_disk()[3];
  EXPECT_EQ(std::vector<uint8_t>(s.formatted.begin() + 4, s.formatted.end()), (std::vector<uint8_t>{0, 1, 0, 0}));
  EXPECT_EQ(s.strings, std::vector<std::string>{"Box"});
  // A string-less structure sent as its formatted area alone is stored with its two NULs.
  std::vector<uint8_t> bare = {13, 6, 0, 0, 1, 1};
  Request b(AddStructure, 10);
  b.image(bare);
  ASSERT_EQ(f.store->change(b.data(), true), DMI_SUCCESS);
  const auto raw = support::read_file(f.path);
  // The first addition takes 8 formatted bytes, "Box" with its NUL and one closing NUL, the second
  // 6 bytes and two NULs. That is 88 + 13 + 8 = 109 bytes in all.
  EXPECT_EQ(raw.size(), support::table_bytes(small_table()).size() + (8 + 4 + 1) + (6 + 2));
}

// Two different refusals: a malformed image is a bad parameter, while a sound one that does not
// fit in the storage is a failed addition. Neither may write anything.
TEST(FlashStore, AddRefusesMalformedImagesAndAFullStore) {
  StoreFixture f(small_table(), 140);
  const size_t before = support::read_file(f.path).size();
  struct Case {
    std::vector<uint8_t> image;
    uint16_t expected;
  } cases[] = {
      {{1, 8, 5, 0}, DMI_BAD_PARAMETER},                 // length byte past DataLength
      {{1, 3, 5, 0, 0, 0}, DMI_BAD_PARAMETER},           // length byte below 4
      {{1, 4, 5, 0, 'a', 'b'}, DMI_BAD_PARAMETER},       // string-set without a NUL
      {{127, 4, 5, 0, 0, 0}, DMI_BAD_PARAMETER},         // a second end of table
      {std::vector<uint8_t>(120, 0), DMI_BAD_PARAMETER}, // type 0 with length byte 0
      {{11, 4, 5, 0, 'a', 0, 0}, DMI_BAD_PARAMETER},     // OEM strings without their count
      {{12, 4, 5, 0, 0, 0}, DMI_BAD_PARAMETER},          // options without their count
  };
  // One store serves all the cases because none of them may change it. The image of 120 zeros
  // would not fit either (88 + 120 is more than 140), so its answer also shows that the form of an
  // image is judged before its size.
  for (auto& c : cases) {
    Request r(AddStructure, 5);
    r.image(c.image);
    EXPECT_EQ(f.store->change(r.data(), true), c.expected);
  }
  // A well-formed structure of type 11: five formatted bytes with a count of 1, one string of 53
  // spaces and two NULs. It makes 88 + 60 = 148 bytes, 8 more than the storage holds.
  std::vector<uint8_t> big(60, 0x20);
  big[0] = 11; big[1] = 5; big[4] = 1; big[58] = 0; big[59] = 0;
  Request full(AddStructure, 5);
  full.image(big);
  EXPECT_EQ(f.store->change(full.data(), true), DMI_ADD_STRUCTURE_FAILED);
  EXPECT_EQ(support::read_file(f.path).size(), before);
  EXPECT_EQ(f.store->durable_writes(), 0u);
}

// The handles of the remaining structures do not move up. After handle 1 is gone the second
// structure is handle 2, so references by handle elsewhere in the table stay right.
TEST(FlashStore, DeleteRemovesTheStructureAndEachChangeIsOneDurableWrite) {
  StoreFixture f(small_table());
  Request r(DeleteStructure, 1);
  ASSERT_EQ(f.store->change(r.data(), true), DMI_SUCCESS);
  EXPECT_EQ(f.store->durable_writes(), 1u);
  const auto t = f.on_disk();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].handle(), 2);
  // Control 0 checks without changing.
  Request check(DeleteStructure, 2);
  // The second argument of change() is the Control flag. With false the request is checked and
  // answered as if it were done, but the file and the write count stay as they are.
  EXPECT_EQ(f.store->change(check.data(), false), DMI_SUCCESS);
  EXPECT_EQ(f.on_disk().size(), 3u);
  EXPECT_EQ(f.store->durable_writes(), 1u);
}

// An enumeration begins by asking for handle 0. If that structure were not first in the chain,
// those in front of it would never be reached.
TEST(FlashStore, HandleZeroIsAlwaysTheFirstStructure) {
  auto table = small_table();
  std::swap(table[0], table[1]);  // handle 0 second in the file
  StoreFixture f(table);
  std::vector<uint8_t> out(8192);
  uint16_t next = 0;
  ASSERT_EQ(f.store->read_structure(0, out.data(), next), DMI_SUCCESS);
  EXPECT_EQ(get_word(&out[2]), 0);
  // In the file handle 1 comes before handle 0, yet the chain leads from 0 to 1.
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

// A store named through a symbolic link (or a chain of them) lives at the link's
// target: changes reach the target and leave the link a link, the lock is the
// target's, and a dangling link gets its target created.
TEST(FlashStore, ASymbolicLinkIsFollowedToTheStoreItNames) {
  support::TempDir dir;
  ::mkdir(dir.file("real").c_str(), 0755);
  const std::string target = dir.file("real/flash.smbios");
  support::write_file(target, support::table_bytes(small_table()));
  // A relative target is resolved against the directory of the link, not the working directory.
  // The second link gives an absolute path, so the chain covers both kinds.
  ASSERT_EQ(::symlink("real/flash.smbios", dir.file("hop").c_str()), 0);
  ASSERT_EQ(::symlink(dir.file("hop").c_str(), dir.file("link").c_str()), 0);
  std::string error;
  auto writer = FlashStore::open(dir.file("link"), 8192, {}, error);
  ASSERT_TRUE(writer) << error;
  // The store reports the resolved path. Its lock belongs to that file, which is why opening the
  // target directly finds it locked.
  EXPECT_EQ(writer->path(), target);
  auto through_target = FlashStore::open(target, 8192, {}, error);
  ASSERT_TRUE(through_target) << error;
  EXPECT_EQ(through_target->access(), FlashStore::Access::Locked) << "one lock for every path";
  Request del(DeleteStructure, 1);
  ASSERT_EQ(writer->change(del.data(), true), DMI_SUCCESS);
  struct stat st {};
  // lstat() looks at the link itself. Had a change renamed a new file over the link's name, this
  // would show a regular file and the target would still hold the old table.
  ASSERT_EQ(::lstat(dir.file("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::lstat(dir.file("hop").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The target has shrunk by just the 26 bytes of the deleted System structure.
  EXPECT_EQ(support::read_file(target).size(), support::table_bytes(small_table()).size() - small_table()[1].size());
  writer.reset();
  through_target.reset();

  ASSERT_EQ(::symlink("real/new.smbios", dir.file("dangling").c_str()), 0);
  // A table without an end-of-table structure is accepted as the initial content and written as it
  // is.
  const std::vector<uint8_t> initial = support::table_bytes({small_table()[0]});
  auto created = FlashStore::open(dir.file("dangling"), 8192, initial, error);
  ASSERT_TRUE(created) << error;
  EXPECT_EQ(support::read_file(dir.file("real/new.smbios")), initial);
  ASSERT_EQ(::lstat(dir.file("dangling").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // A link to itself has no end, so following links has to stop at some depth and report an error
  // instead of hanging.
  ASSERT_EQ(::symlink("loop", dir.file("loop").c_str()), 0);
  EXPECT_FALSE(FlashStore::open(dir.file("loop"), 8192, {}, error));
  EXPECT_NE(error.find("too many levels of symbolic links"), std::string::npos) << error;
}

// The first instance to open the file gets the lock. A second one still opens, for reading, and
// each of the two modes that forbid changes has its own error code.
TEST(FlashStore, ReadOnlyAndLockedStoresRefuseChanges) {
  support::TempDir dir;
  const std::string path = dir.file("flash.smbios");
  support::write_file(path, support::table_bytes(small_table()));
  std::string error;
  auto writer = FlashStore::open(path, 8192, {}, error);
  ASSERT_TRUE(writer) << error;
  auto second = FlashStore::open(path, 8192, {}, error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(writer->access(), FlashStore::Access::ReadWrite);
  EXPECT_EQ(second->access(), FlashStore::Access::Locked);
  Request del(DeleteStructure, 1);
  EXPECT_EQ(second->change(del.data(), true), DMI_CURRENTLY_LOCKED);
  ASSERT_EQ(writer->change(del.data(), true), DMI_SUCCESS);
  // The second instance must not answer from a copy made when it was opened: it shows three
  // structures after the writer deleted one of the four.
  EXPECT_EQ(second->structures().size(), 3u);  // the reader sees the writer's change
  // Both instances are closed to release the lock; with the writer still open the next one would
  // be Locked and not ReadOnly.
  writer.reset();
  second.reset();

  ::chmod(path.c_str(), 0444);
  auto read_only = FlashStore::open(path, 8192, {}, error);
  ASSERT_TRUE(read_only) << error;
  EXPECT_EQ(read_only->access(), FlashStore::Access::ReadOnly);
  Request del2(DeleteStructure, 2);
  EXPECT_EQ(read_only->change(del2.data(), true), DMI_READ_ONLY);
}

// Each file is written as it stands and opened. A refusal has to name the file and the fault, so
// that a user can tell what to repair.
TEST(FlashStore, UnusableStoreFilesAreRefusedWithTheirFault) {
  const auto good = support::table_bytes(small_table());
  // The first `n` bytes of a valid table. 2 bytes end within the first header; 30 bytes end within
  // the strings of the first structure, which needs 39.
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  auto dup = support::table_bytes({make_structure(1, 5, {0, 0, 0, 0}), make_structure(2, 5, {0, 0, 0, 0})});
  auto after_end = good;
  // One byte other than zero behind the end of the table is an error, while the 16 zeros of
  // `padded` are taken as padding.
  after_end.push_back(1);
  auto padded = good;
  padded.insert(padded.end(), 16, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // The storage size is a 16-bit number, so 65536 bytes are one more than any size can hold.
    // These zeros would also fail as a structure with length byte 0, so the expected message shows
    // that the size is checked first.
    uint16_t size;
    const char* fault;  // nullptr: accepted
  } cases[] = {
      {"empty", {}, 8192, nullptr},
      {"padding after the end", padded, 8192, nullptr},
      {"truncated header", cut(2), 8192, "truncated structure header"},
      {"truncated strings", cut(30), 8192, "closing NULs"},
      {"length byte 2", {1, 2, 0, 0, 0, 0}, 8192, "length byte below 4"},
      {"formatted area cut", {1, 8, 0, 0, 1}, 8192, "formatted area"},
      {"duplicate handle", dup, 8192, "used twice"},
      {"data after the end", after_end, 8192, "after the end-of-table"},
      {"larger than any storage", std::vector<uint8_t>(65536, 0), 8192, "largest storage size of 65535 bytes"},
  };
  for (const auto& c : cases) {
    support::TempDir dir;
    const std::string path = dir.file("flash.smbios");
    support::write_file(path, c.bytes);
    std::string error;
    auto store = FlashStore::open(path, c.size, {}, error);
    if (!c.fault) {
      EXPECT_TRUE(store) << c.name << ": " << error;
      continue;
    }
    EXPECT_FALSE(store) << c.name;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    // The refused file is left byte for byte as it was, so its content can still be recovered.
    EXPECT_EQ(support::read_file(path), c.bytes) << c.name;  // nothing rewritten
  }
}

// The initial table is used because the file does not exist, and it is written at once: the file
// can be compared right after opening.
TEST(FlashStore, AMissingStoreStartsAsTheSampleMachine) {
  support::TempDir dir;
  const std::string path = dir.file("flash.smbios");
  std::string error;
  auto store = FlashStore::open(path, 8192, sample_machine_table(), error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(support::read_file(path), sample_machine_table());
  // One flag for each of the types 0 to 15. All 16 have to be set, so a type missing from the
  // sample machine fails the test however often the others occur.
  std::vector<bool> types(16);
  for (const auto& s : store->structures())
    if (s.type() < 16) types[s.type()] = true;
  EXPECT_EQ(std::count(types.begin(), types.end(), true), 16);
  EXPECT_EQ(store->structures().back().type(), 127);
  // Too small a storage for the sample machine is a clear error, and creates nothing.
  auto tiny = FlashStore::open(dir.file("other.smbios"), 100, sample_machine_table(), error);
  EXPECT_FALSE(tiny);
  EXPECT_NE(error.find("storage size"), std::string::npos) << error;
}

}  // namespace

namespace {

// The same requests in the same order: a string change, a header byte, an unknown
// handle, a structure too large for the storage, a deletion, an addition.
std::vector<uint16_t> make_changes(FlashStore& store, std::vector<uint16_t>& added) {
  std::vector<uint16_t> codes;
  Request text(StringChanged, 1, 6);
  text.text("v2");
  codes.push_back(store.change(text.data(), true));
  Request header(ByteChanged, 2, 3, 0, 9);
  codes.push_back(store.change(header.data(), true));
  Request unknown(DeleteStructure, 0x44);
  codes.push_back(store.change(unknown.data(), true));
  Request big(AddStructure, 9);
  // The structure takes 4 + 1 + 151 + 1 = 157 bytes. On top of the 88 in the table that makes 245,
  // more than the 200 of the storage.
  big.image(support::table_bytes({make_structure(11, 9, {1}, {std::string(150, 'x').c_str()})}));
  codes.push_back(store.change(big.data(), true));
  Request del(DeleteStructure, 2);
  codes.push_back(store.change(del.data(), true));
  Request add(AddStructure, 1);
  add.image(support::table_bytes({make_structure(2, 1, {1, 0, 0, 0}, {"Board"})}));
  codes.push_back(store.change(add.data(), true));
  added.push_back(add.handle());
  return codes;
}

// The same requests run once directly and once in a batch, and both must give the same answers,
// handles and final table. Only the number of durable writes differs.
TEST(FlashStore, ABatchAnswersAsEverAndWritesTheTableOnceAtItsCommit) {
  StoreFixture plain(small_table(), 200);
  std::vector<uint16_t> plain_handles, batched_handles;
  const auto expected = make_changes(*plain.store, plain_handles);
  EXPECT_EQ(expected, (std::vector<uint16_t>{DMI_SUCCESS, DMI_BAD_PARAMETER, DMI_INVALID_HANDLE,
                                             DMI_ADD_STRUCTURE_FAILED, DMI_SUCCESS, DMI_SUCCESS}));
  // Of the six requests the string change, the deletion and the addition succeed, with one write
  // each.
  EXPECT_EQ(plain.store->durable_writes(), 3u);

  StoreFixture batched(small_table(), 200);
  const auto before = support::read_file(batched.path);
  ASSERT_TRUE(batched.store->begin_batch());
  EXPECT_FALSE(batched.store->begin_batch()) << "batches do not nest";
  // Later requests in the batch see the earlier ones: the addition can only get handle 2 if it
  // finds the deletion already done in memory.
  EXPECT_EQ(make_changes(*batched.store, batched_handles), expected);
  EXPECT_EQ(batched_handles, plain_handles);
  // Get DMI Structure reads the batch's table; the disk waits for the commit.
  EXPECT_EQ(serialize_table(batched.store->structures()), support::read_file(plain.path));
  EXPECT_EQ(support::read_file(batched.path), before);
  EXPECT_EQ(batched.store->durable_writes(), 0u);
  ASSERT_TRUE(batched.store->commit_batch());
  EXPECT_FALSE(batched.store->in_batch());
  EXPECT_EQ(support::read_file(batched.path), support::read_file(plain.path));
  EXPECT_EQ(batched.store->durable_writes(), 1u);

  // A batch that ends without a commit leaves the table as it was, on every path out.
  StoreFixture abandoned(small_table(), 200);
  {
    // The guard opens the batch when constructed and, if it was not committed, drops it when
    // destroyed. The inner block is there to end its life before the checks.
    FlashStore::Batch batch(abandoned.store.get());
    ASSERT_TRUE(batch.open());
    std::vector<uint16_t> ignored;
    make_changes(*abandoned.store, ignored);
  }
  EXPECT_FALSE(abandoned.store->in_batch());
  EXPECT_EQ(serialize_table(abandoned.store->structures()), before);
  EXPECT_EQ(support::read_file(abandoned.path), before);
  EXPECT_EQ(abandoned.store->durable_writes(), 0u);
  // A batch whose table cannot be written: the table of its start is back.
  {
    FlashStore::Batch batch(abandoned.store.get());
    std::vector<uint16_t> ignored;
    make_changes(*abandoned.store, ignored);
    // With its directory moved away the store cannot write its file. The directory is moved back
    // afterwards so that the file can be read again.
    std::filesystem::rename(abandoned.dir.path(), abandoned.dir.path() + ".gone");
    EXPECT_FALSE(batch.commit());
    std::filesystem::rename(abandoned.dir.path() + ".gone", abandoned.dir.path());
  }
  // After the failed commit the table in memory matches the file again, so the store does not go
  // on showing changes that were not saved.
  EXPECT_EQ(serialize_table(abandoned.store->structures()), before);
  EXPECT_EQ(support::read_file(abandoned.path), before);
}

// A batch that cannot open must not hide the reason: change() still gives the error code of the
// access mode.
TEST(FlashStore, OnlyAnInstanceThatMayChangeTheStoreOpensABatch) {
  for (const auto access : {FlashStore::Access::Locked, FlashStore::Access::ReadOnly}) {
    StoreFixture f(small_table());
    // Sets the mode directly, so that both can be tried without a second instance or changed file
    // permissions.
    f.store->force_access(access);
    FlashStore::Batch batch(f.store.get());
    EXPECT_FALSE(batch.open());
    Request del(DeleteStructure, 1);
    EXPECT_EQ(f.store->change(del.data(), true),
              access == FlashStore::Access::Locked ? DMI_CURRENTLY_LOCKED : DMI_READ_ONLY);
  }
}

// The 88 bytes of the table exceed the storage size of 40. Refusing to open would keep the user
// from seeing the table, so the store opens without allowing changes, although it does hold the
// lock.
TEST(FlashStore, ATableLargerThanTheStorageSizeIsOpenForViewingOnly) {
  StoreFixture f(small_table(), 40);
  const auto before = support::read_file(f.path);
  EXPECT_EQ(f.store->access(), FlashStore::Access::ReadOnly);
  EXPECT_TRUE(f.store->holds_lock());
  EXPECT_NE(f.store->notice().find("more than the storage size of 40 bytes: it is open for viewing only"),
            std::string::npos)
      << f.store->notice();
  // The BIOS reports a storage size that holds every structure it hands out.
  EXPECT_GE(f.store->storage_size(), before.size());
  // The buffer is sized by what the store reports, as a caller would do it. A report of 40 would
  // be too small for some tables' structures.
  std::vector<uint8_t> out(f.store->storage_size());
  uint16_t next = 0;
  EXPECT_EQ(f.store->read_structure(1, out.data(), next), DMI_SUCCESS);
  Request del(DeleteStructure, 1);
  EXPECT_EQ(f.store->change(del.data(), true), DMI_READ_ONLY);
  EXPECT_FALSE(f.store->begin_batch());
  EXPECT_EQ(support::read_file(f.path), before);
  // The same table in the default 8192 bytes gives no notice.
  EXPECT_EQ(StoreFixture(small_table()).store->notice(), "");
}

// A table of about 10 KB: larger than the default storage size.
std::vector<StoredStructure> large_table() {
  std::vector<StoredStructure> t = small_table();
  t.pop_back();
  for (uint16_t h = 10; h < 50; ++h) t.push_back(make_structure(11, h, {1}, {std::string(240, 'a').c_str()}));
  t.push_back(make_structure(127, 60, {}));
  return t;
}

// The whole file as a string, for searching in the version file.
std::string text_of(const std::string& path) {
  const auto bytes = support::read_file(path);
  return {bytes.begin(), bytes.end()};
}

// std::nullopt stands for a run without a storage size option. Such a store uses the size kept in
// the version file, or 8192 if there is none, and an import may raise it; a size that was given is
// never raised to let an import in.
TEST(FlashStore, AnImportKeepsTheStorageSizeThatFitsItsTableBesideTheStore) {
  const auto large = support::table_bytes(large_table());
  ASSERT_GT(large.size(), 8192u);
  ASSERT_LE(large.size(), 12288u);
  support::TempDir dir;
  const std::string path = dir.file("flash.smbios");
  support::write_file(path, support::table_bytes(small_table()));
  std::string error;
  {
    // The inner block closes the store, so the opens that follow get the lock and have to read the
    // kept size from the file.
    auto store = FlashStore::open(path, std::nullopt, {}, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->storage_size(), 8192);
    ASSERT_TRUE(store->replace_table(large, SmbiosVersion{3, 2, 0}, error)) << error;
    EXPECT_EQ(store->storage_size(), 12288);
    EXPECT_EQ(store->kept_storage_size(), 12288);
  }
  EXPECT_NE(text_of(path + ".version").find("storage-size 12288\n"), std::string::npos) << text_of(path + ".version");
  struct Case {
    // The last case gives a size too small for the 9968 bytes. It does not win over the table: the
    // store reports 12288 and refuses changes.
    std::optional<uint16_t> given;
    uint16_t size;
    FlashStore::Access access;
  } cases[] = {
      {std::nullopt, 12288, FlashStore::Access::ReadWrite},  // later runs need no option
      {16384, 16384, FlashStore::Access::ReadWrite},         // a given size holds
      {8192, 12288, FlashStore::Access::ReadOnly},           // also one too small: viewing only
  };
  for (const auto& c : cases) {
    auto store = FlashStore::open(path, c.given, {}, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->storage_size(), c.size);
    EXPECT_EQ(store->access(), c.access);
    EXPECT_EQ(store->version().text(), "3.2.0");
  }
  // A table the default holds keeps no size; a given size refuses a larger table.
  {
    auto store = FlashStore::open(path, std::nullopt, {}, error);
    ASSERT_TRUE(store->replace_table(support::table_bytes(small_table()), SmbiosVersion{2, 7, 0}, error)) << error;
    // The kept 12288 is not carried over to the smaller table; the size goes back to the default
    // and its line leaves the version file.
    EXPECT_EQ(store->storage_size(), 8192);
  }
  EXPECT_EQ(text_of(path + ".version").find("storage-size"), std::string::npos);
  // 4096 bytes hold the present small table, so the store opens normally and only the import
  // fails, leaving the file as it was.
  auto given = FlashStore::open(path, 4096, {}, error);
  EXPECT_FALSE(given->replace_table(large, SmbiosVersion{3, 2, 0}, error));
  EXPECT_NE(error.find("more than the storage size of 4096 bytes"), std::string::npos) << error;
  EXPECT_EQ(support::read_file(path), support::table_bytes(small_table()));
  // Releases the lock before the next open. The version file is then overwritten with a version
  // line alone, which has to be read as keeping no size.
  given.reset();
  // A version file of an earlier version of the program: the version alone.
  support::write_file(path + ".version", {'2', '.', '7', '\n'});
  auto earlier = FlashStore::open(path, std::nullopt, {}, error);
  EXPECT_EQ(earlier->version().text(), "2.7");
  EXPECT_EQ(earlier->storage_size(), 8192);
}

// Table, version and storage size are in more than one file and cannot be replaced in one step.
// The test stops an import after its first, second or third durable write and opens the store
// again: version and size must belong to the table found there.
TEST(FlashStore, AnImportKilledAtAnyStepLeavesTheOldTableWithItsVersionOrTheNewWithItsOwn) {
  // A type of its own, so that the catch below swallows this exception and lets a real failure
  // through.
  struct Killed {};
  const auto old_table = support::table_bytes(small_table());
  const auto new_table = support::table_bytes(large_table());
  for (unsigned kill_at = 1; kill_at <= 3; ++kill_at) {
    support::TempDir dir;
    const std::string path = dir.file("flash.smbios");
    support::write_file(path, old_table);
    support::write_file(path + ".version", {'2', '.', '7', '\n'});
    // Stands for a journal left over from the old table, which must not be applied to the new one.
    support::write_file(path + ".journal", {'T', 'B', 'X', 'J'});
    std::string error;
    {
      auto store = FlashStore::open(path, std::nullopt, {}, error);
      ASSERT_TRUE(store) << error;
      unsigned writes = 0;
      store->after_durable_write = [&] {
        // The exception leaves replace_table() right after the chosen write, so none of its later
        // steps are carried out. The store is then destroyed as the stack unwinds, which frees the
        // lock for the next open.
        if (++writes == kill_at) throw Killed{};
      };
      try {
        EXPECT_TRUE(store->replace_table(new_table, SmbiosVersion{3, 2, 0}, error)) << error;
      } catch (const Killed&) {
      }
    }
    // The journal of a programming of the old table never outlives it.
    EXPECT_FALSE(std::filesystem::exists(path + ".journal")) << kill_at;
    auto later = FlashStore::open(path, std::nullopt, {}, error);
    ASSERT_TRUE(later) << error;
    // After the first durable write the file still holds the old table; from the second on it
    // holds the new one. The second is the critical one, as the new table is there and the
    // reopened store has to come up with 3.2.0 and 12288 all the same.
    const bool is_new = kill_at >= 2;
    EXPECT_EQ(support::read_file(path), is_new ? new_table : old_table) << kill_at;
    EXPECT_EQ(later->version().text(), is_new ? "3.2.0" : "2.7") << kill_at;
    EXPECT_EQ(later->storage_size(), is_new ? 12288 : 8192) << kill_at;
    EXPECT_EQ(later->access(), FlashStore::Access::ReadWrite) << kill_at;
    // Whichever way the interrupted import went, opening the store has settled it, so no
    // half-finished version file is left for a later run to pick up.
    EXPECT_FALSE(std::filesystem::exists(path + ".version.new")) << kill_at;
  }
}

}  // namespace
