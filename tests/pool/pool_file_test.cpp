// Pool files: the image builder's records, the reader's check, and the loader's
// messages.
#include "pool/pool_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/startup.h"
#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "smbios/bytes.h"
#include "support/scripted_machine.h"

namespace {

using support::make_structure;
using support::ScriptedMachine;

// ASSERT_TRUE returns only from this helper, so a failed start is reported but the calling test
// runs on.
void start(ScriptedMachine& m) {
  int status = 0;
  ASSERT_TRUE(app::initialise_program(m.session(), status));
}

// Builds the pool image from the machine's current inventory, so start must have run first. A
// caller that passes no `fits` ignores whether the image would be readable.
std::vector<uint8_t> build(ScriptedMachine& m, bool* fits = nullptr) {
  pool::PoolImage image;
  EXPECT_TRUE(pool::allocate_pool_image(m.session().dmi, image));
  const bool ok = pool::build_pool_image(m.session().dmi, image);
  if (fits) *fits = ok;
  // The bytes are copied out before the release, so the returned vector does not depend on the
  // image's own buffer.
  std::vector<uint8_t> out(image.bytes, image.bytes + image.length);
  pool::release_pool_image(image);
  return out;
}

TEST(PoolFile, TheImageHoldsEveryStructureOfTypes0To15AsTheBiosGaveIt) {
  ScriptedMachine m;
  auto table = m.flash();
  // Type 20h is above 15, so the image must leave it out. At index 3 it has structures on both
  // sides, which shows that the walk goes on past a skipped one.
  table.insert(table.begin() + 3, make_structure(0x20, 0x40, {0, 0, 0, 0, 0, 0, 0}));
  support::write_file(m.flash_path(), support::table_bytes(table));
  start(m);
  const uint16_t slot_before = bios::current_handle(m.session().dmi.inventory);
  bool fits = false;
  const auto image = build(m, &fits);
  EXPECT_TRUE(fits);
  std::vector<platform::StoredStructure> expected;
  for (const auto& s : table)
    if (s.type() <= 15) expected.push_back(s);
  EXPECT_EQ(image, support::pool_bytes(expected, m.session().dmi.StructureSize));
  // The word at offset 4 counts the records. The fixed 22 checks it without relying on the helper
  // that built the expected bytes.
  EXPECT_EQ(platform::get_word(&image[4]), 22);
  // The inventory's current slot is as it was.
  EXPECT_EQ(bios::current_handle(m.session().dmi.inventory), slot_before);
}

TEST(PoolFile, AnEmptyPoolIs20Bytes) {
  ScriptedMachine m(std::vector<uint8_t>{});
  start(m);
  const auto image = build(m);
  // With no records, the 12-byte signature follows the 8-byte header directly: 8 + 12 = 20. The
  // first comparison covers the magic and a zero count; bytes 6 and 7 are not compared.
  ASSERT_EQ(image.size(), 20u);
  EXPECT_EQ(std::memcmp(image.data(), "IMD$\0\0", 6), 0);
  EXPECT_EQ(std::memcmp(image.data() + 8, "KORVEDMIPOOL", 12), 0);
  EXPECT_TRUE(pool::is_pool_image(image.data(), image.size(), 8192));
}

TEST(PoolFile, APoolThatCouldNotBeReadBackIsRefused) {
  // 40 string-less structures of 6 bytes fill 240 of 256 bytes; with 2 bytes per
  // record and the 20-byte frame the file would be 340 bytes, above 256 + 12.
  std::vector<platform::StoredStructure> many;
  for (uint16_t h = 0; h < 40; ++h) many.push_back(make_structure(5, h, {}));
  ScriptedMachine m(support::table_bytes(many), 256);
  start(m);
  // Starts as true, so the false expected below can only come from the build.
  bool fits = true;
  build(m, &fits);
  EXPECT_FALSE(fits);
}

TEST(PoolFile, TheReaderAcceptsOnlyWholePoolFiles) {
  const uint16_t storage = 100;
  // A pool of exactly storage + 12 bytes: the frame, a record's length word and an
  // OEM Strings structure of 5 formatted bytes and one string of 83 characters.
  platform::StoredStructure oem = make_structure(11, 1, {1});
  // The last 2 are the zero that ends the string and the zero that ends the structure, which
  // leaves 83 characters.
  oem.strings = {std::string(112 - 20 - 2 - 5 - 2, 'x')};
  const auto exact = support::pool_bytes({oem});
  ASSERT_EQ(exact.size(), storage + 12u);
  auto one_more = exact;
  // The extra byte goes in before the signature, which stays the last 12 bytes. The low byte of
  // the record's length word at offset 8 rises from 90 to 91, without a carry, so the record still
  // reaches up to the signature and the file has 113 bytes against a limit of 112.
  one_more.insert(one_more.end() - 12, 'y');
  one_more[8] += 1;
  auto sig_case = exact;
  sig_case[exact.size() - 1] = 'l';
  auto sig_byte = exact;
  // Fifth byte from the end: the signature's 'I' (49h) becomes 'H' (48h).
  sig_byte[exact.size() - 5] ^= 1;
  auto after = support::pool_bytes({});
  after.push_back(0);
  // 16 is the first type outside the range 0 to 15 that a pool holds.
  auto type16 = support::pool_bytes({make_structure(16, 1, {})});
  auto short_record = support::pool_bytes({});
  // The count must be raised along with the inserted record. Its length word says 2, so only a
  // type and a length byte follow, while a structure header takes 4 bytes.
  short_record[4] = 1;
  short_record.insert(short_record.begin() + 8, {2, 0, 1, 4});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool accepted;
  } cases[] = {
      {"exactly storage + 12 bytes", exact, true},
      {"one byte more", one_more, false},
      {"signature in other case", sig_case, false},
      {"signature off by one bit", sig_byte, false},
      {"magic in lower case",
       [&] {
         auto b = exact;
         b[1] = 'm';
         return b;
       }(),
       false},
      {"a byte after the signature", after, false},
      {"16 bytes", std::vector<uint8_t>(exact.begin(), exact.begin() + 16), false},
      {"the empty pool", support::pool_bytes({}), true},
      {"a structure of type 16", type16, false},
      {"a record shorter than a header", short_record, false},
  };
  // The limit is the storage size plus 12, here 112 bytes; the size is passed in, so no machine is
  // needed.
  for (const auto& c : cases)
    EXPECT_EQ(pool::is_pool_image(c.bytes.data(), c.bytes.size(), storage), c.accepted) << c.name;
}

TEST(PoolFile, ALoadedFileComesBackByteForByte) {
  ScriptedMachine m;
  start(m);
  const auto image = build(m);
  const std::string file = m.dir().file("SAMPLE.DMI");
  support::write_file(file, image);
  pool::PoolImage loaded;
  const bios::Dmi& dmi = m.session().dmi;
  ASSERT_TRUE(pool::allocate_pool_image(dmi, loaded));
  EXPECT_TRUE(pool::read_pool_file(dmi, file, loaded));
  // Compared before the failing reads below, which are given the same image.
  EXPECT_EQ(std::vector<uint8_t>(loaded.bytes, loaded.bytes + loaded.length), image);
  EXPECT_FALSE(pool::read_pool_file(dmi, m.dir().file("MISSING.DMI"), loaded));
  EXPECT_FALSE(pool::read_pool_file(dmi, m.dir().path(), loaded));  // a directory
  pool::release_pool_image(loaded);
}

TEST(PoolFile, ProgrammingTheSavedPoolRestoresTheFlash) {
  ScriptedMachine m;
  start(m);
  const auto image = build(m);
  // Taken before the programming run, as the reference for the flash after its structures were
  // deleted and added again.
  const auto original = m.flash_bytes();
  const std::string file = m.dir().file("SAMPLE.DMI");
  support::write_file(file, image);
  m.new_run();
  EXPECT_EQ(m.run({file, "P"}), 0);
  // The order of the messages matters too: the old structures are deleted before the file's are
  // programmed.
  EXPECT_EQ(m.output(), "Deleting Flash DMI Data .....Success\n"
                        "Programming Flash DMI Data .....Success\n"
                        "Auto Program DMI file is completed\n");
  EXPECT_EQ(m.flash_bytes(), original);  // same structures, same handles, same order
}

}  // namespace
