// The files tables travel in: each form read with the version it names, every
// kind of bad input refused with its fault, the version a table's layouts imply,
// and the dumps written for dmidecode read back as they were written.
#include "smbios/smbios_dump.h"

#include <gtest/gtest.h>

#include <cstring>

#include "smbios/sample_machine.h"
#include "support/form_scenario.h"
#include "support/real_tables.h"
#include "support/scripted_machine.h"

namespace {

using platform::SmbiosVersion;
using platform::TableFile;
using support::Bytes;

Bytes desktop() { return platform::serialize_table(support::desktop27_machine()); }
Bytes server() { return platform::serialize_table(support::server3_machine()); }

Bytes changed(Bytes b, size_t at, uint8_t value) {
  b[at] = value;
  return b;
}

// The checksum byte at `at` set so that the `n` bytes from `from` add up to 0.
Bytes fixed_sum(Bytes b, size_t from, size_t n, size_t at) {
  b[at] = 0;
  uint8_t sum = 0;
  for (size_t i = from; i < from + n; ++i) sum = static_cast<uint8_t>(sum + b[i]);
  b[at] = static_cast<uint8_t>(-sum);
  return b;
}

// The 2.x dump with its legacy entry point in front instead (the "_DMI_" part).
Bytes legacy(const Bytes& table) {
  Bytes d = support::dump_2x(table, 2, 7, 1);
  std::copy(d.begin() + 0x10, d.begin() + 0x1F, d.begin());
  std::fill(d.begin() + 0x0F, d.begin() + 0x20, 0);
  return d;
}

TEST(TableFiles, EachFormIsReadWithTheVersionItNames) {
  Bytes padded = server();
  padded.insert(padded.end(), 64, 0);  // a 3.x table read up to its end of table
  // A largest size beyond the file: the table is read as far as it goes.
  const Bytes longer = fixed_sum(changed(support::dump_3x(server(), 3, 2, 0), 0x0E, 0x01), 0, 0x18, 5);
  Bytes no_end = desktop();
  no_end.resize(no_end.size() - 6);  // the end-of-table structure taken off
  struct Case {
    const char* name;
    Bytes file;
    Bytes table;
    SmbiosVersion version;
  } cases[] = {
      {"3.x dump", support::dump_3x(server(), 3, 2, 0), server(), {3, 2, 0}},
      {"3.x dump with padding after the table", support::dump_3x(padded, 3, 3, 1), server(), {3, 3, 1}},
      {"3.x dump whose largest size is beyond the file", longer, server(), {3, 2, 0}},
      {"2.x dump", support::dump_2x(desktop(), 2, 7, 60), desktop(), {2, 7, 0}},
      {"legacy entry point", legacy(desktop()), desktop(), {2, 7, 0}},
      {"raw SMBIOS blob", support::windows_blob(server(), 3, 4), server(), {3, 4, 0}},
      {"raw table", desktop(), desktop(), {}},
      {"raw table without an end-of-table structure", no_end, no_end, {}},
  };
  for (const auto& c : cases) {
    TableFile got;
    std::string error;
    ASSERT_TRUE(platform::read_table_file(c.file, got, error)) << c.name << ": " << error;
    EXPECT_EQ(got.table, c.table) << c.name;
    EXPECT_EQ(got.version, c.version) << c.name;
  }
}

TEST(TableFiles, BadInputIsRefusedWithItsFault) {
  const Bytes good3 = support::dump_3x(server(), 3, 2, 0);
  const Bytes good2 = support::dump_2x(desktop(), 2, 7, 60);
  auto twice = desktop();
  twice[0x02] = 1;  // the BIOS structure takes the System's handle
  Bytes cut = good3;
  cut.resize(cut.size() - 40);                                     // the file ends inside a structure
  Bytes past = fixed_sum(changed(good3, 0x11, 0x40), 0, 0x18, 5);  // table address 4020h
  Bytes no_table =
      fixed_sum(fixed_sum(changed(changed(good2, 0x16, 0), 0x17, 0), 0x10, 15, 0x15), 0, 0x1F, 4);
  Bytes longer2 = fixed_sum(fixed_sum(changed(good2, 0x17, 0x30), 0x10, 15, 0x15), 0, 0x1F, 4);
  Bytes eot_zero =
      support::table_bytes({support::system_structure(1, "x"), support::make_structure(127, 0, {})});
  struct Case {
    const char* name;
    Bytes file;
    const char* fault;
  } cases[] = {
      {"an empty file", {}, "the file is empty"},
      {"a wrong 3.x checksum", changed(good3, 0x0C, good3[0x0C] ^ 1), "3.x entry point's checksum is wrong"},
      {"a wrong 2.x checksum", changed(good2, 0x08, good2[0x08] ^ 1), "2.x entry point's checksum is wrong"},
      {"a wrong intermediate checksum", fixed_sum(changed(good2, 0x1C, 9), 0, 0x1F, 4), "(_DMI_)"},
      {"a table address past the file", past, "lies past the end of the file"},
      {"an entry point without a table", no_table, "names no table"},
      {"a 2.x table longer than the file", longer2, "runs past the end of the file"},
      {"a truncated last structure", cut, "the last structure is truncated"},
      {"handles used twice", twice, "handle 1 used twice"},
      {"a blob longer than the file", changed(support::windows_blob(server(), 3, 2), 5, 0x40), "runs past"},
      {"a length byte below 4", changed(desktop(), support::desktop27_machine()[0].size() + 1, 2),
       "length byte below 4"},
      {"the end of the table at handle 0", eot_zero, "end-of-table structure has handle 0"},
      {"a handle FFFFh", changed(changed(desktop(), 2, 0xFF), 3, 0xFF), "handle FFFFh"},
  };
  for (const auto& c : cases) {
    TableFile got;
    std::string error;
    EXPECT_FALSE(platform::read_table_file(c.file, got, error)) << c.name;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
  }
}

TEST(TableFiles, TheVersionATableImpliesAndTheDumpWrittenForIt) {
  struct Case {
    const char* name;
    std::vector<platform::StoredStructure> table;
    SmbiosVersion implied;
    const char* anchor;
  } cases[] = {
      {"the sample machine", support::ScriptedMachine().flash(), {2, 0, 0}, "_SM_"},
      {"the 2.7 desktop", support::desktop27_machine(), {2, 7, 0}, "_SM_"},
      {"the 3.x machine", support::server3_machine(), {3, 2, 0}, "_SM3_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::implied_version(c.table), c.implied) << c.name;
    const Bytes dump = platform::make_dump(c.table, c.implied);
    EXPECT_EQ(std::string(dump.begin(), dump.begin() + static_cast<long>(std::strlen(c.anchor))), c.anchor)
        << c.name;
    TableFile back;
    std::string error;
    ASSERT_TRUE(platform::read_table_file(dump, back, error)) << c.name << ": " << error;
    EXPECT_EQ(back.table, platform::serialize_table(c.table)) << c.name;
    EXPECT_EQ(back.version, c.implied) << c.name;
  }
  EXPECT_EQ(platform::parse_version("3.2.0\n"), (SmbiosVersion{3, 2, 0}));
  EXPECT_EQ(platform::parse_version("2.7"), (SmbiosVersion{2, 7, 0}));
  for (const char* bad : {"", "3", "3.2.0.1", "1.9", "3.x", "3.2 "})
    EXPECT_FALSE(platform::parse_version(bad)) << bad;
}

}  // namespace
