// --import and --export of the real program: every form of table file comes back
// out as a dump that dmidecode reads exactly as it read the original; files that
// hold no usable table, tables too large, and stores this instance may not change
// are refused with status 2 and the flash byte-identical; a read-only table is
// viewed in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "smbios/bytes.h"
#include "support/form_scenario.h"
#include "support/process.h"
#include "support/real_tables.h"
#include "support/scripted_machine.h"

namespace {

using support::Bytes;
using support::run_process;
using support::tabrix_binary;

Bytes desktop() { return platform::serialize_table(support::desktop27_machine()); }
Bytes server() { return platform::serialize_table(support::server3_machine()); }

TEST(TableTransfer, WhatIsImportedIsExportedAsDmidecodeReadsTheOriginal) {
  struct Case {
    const char* name;
    Bytes file;
    Bytes original;  // a dump dmidecode reads as it should read the export
  } cases[] = {
      {"a 2.7 dump", support::dump_2x(desktop(), 2, 7, 60), support::dump_2x(desktop(), 2, 7, 60)},
      {"a 3.2 dump", support::dump_3x(server(), 3, 2, 0), support::dump_3x(server(), 3, 2, 0)},
      {"a 3.4 raw SMBIOS blob", support::windows_blob(server(), 3, 4), support::dump_3x(server(), 3, 4, 0)},
      // Without a version of its own, the export names the one the layouts imply.
      {"a raw table", desktop(), support::dump_2x(desktop(), 2, 7, 60)},
  };
  for (const auto& c : cases) {
    support::TempDir dir;
    const std::string flash = dir.file("flash.smbios");
    support::write_file(dir.file("in.bin"), c.file);
    support::write_file(dir.file("original.bin"), c.original);
    auto in = run_process(tabrix_binary(), {"--flash", flash, "--import", dir.file("in.bin")});
    EXPECT_EQ(in.status, 0) << c.name << ": " << in.err;
    EXPECT_NE(in.out.find("imported"), std::string::npos) << c.name;
    auto out = run_process(tabrix_binary(), {"--flash", flash, "--export", dir.file("out.bin")});
    EXPECT_EQ(out.status, 0) << c.name << ": " << out.err;
    EXPECT_EQ(support::dmidecode_reading(dir.file("out.bin")),
              support::dmidecode_reading(dir.file("original.bin")))
        << c.name;
  }
}

TEST(TableTransfer, WhatCannotBeImportedLeavesTheFlashByteIdentical) {
  support::TempDir dir;
  const std::string flash = dir.file("flash.smbios");
  Bytes bad_sum = support::dump_3x(server(), 3, 2, 0);
  bad_sum[0x0C] ^= 1;
  Bytes cut = support::dump_2x(desktop(), 2, 7, 60);
  cut.resize(cut.size() - 30);
  support::write_file(dir.file("bad_sum.bin"), bad_sum);
  support::write_file(dir.file("cut.bin"), cut);
  support::write_file(dir.file("big.bin"), support::dump_3x(server(), 3, 2, 0));
  std::filesystem::create_directory(dir.file("a_directory"));
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* fault;
    int hold = 0;  // 1: another instance holds the flash; 2: the flash is read-only
  } cases[] = {
      {"a wrong checksum", {"--import", dir.file("bad_sum.bin")}, "checksum is wrong"},
      {"a table longer than the file", {"--import", dir.file("cut.bin")}, "runs past the end of the file"},
      {"a missing file", {"--import", dir.file("none.bin")}, "No such file"},
      {"a directory", {"--import", dir.file("a_directory")}, "a directory"},
      {"a table larger than the storage size",
       {"--import", dir.file("big.bin"), "--storage-size", "4096"},
       "more than the storage size"},
      {"a flash another instance holds",
       {"--import", dir.file("big.bin"), "--storage-size", "65535"},
       "another instance holds the flash store",
       1},
      {"a read-only flash",
       {"--import", dir.file("big.bin"), "--storage-size", "65535"},
       "the flash store is read-only",
       2},
      {"a pool file after the option", {"--import", dir.file("big.bin"), "POOL.DMI", "P"}, "stand alone"},
  };
  for (const auto& c : cases) {
    support::write_file(flash, support::ScriptedMachine::sample_table());
    std::filesystem::remove(flash + ".version");
    std::vector<std::string> arguments = {"--flash", flash};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    int lock = -1;
    if (c.hold == 1) {
      lock = ::open((flash + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
      ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    }
    if (c.hold == 2) ::chmod(flash.c_str(), 0444);
    auto r = run_process(tabrix_binary(), arguments);
    if (lock >= 0) ::close(lock);
    ::chmod(flash.c_str(), 0644);
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_NE(r.err.find(c.fault), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(support::read_file(flash), support::ScriptedMachine::sample_table()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(flash + ".version")) << c.name;
  }
}

TEST(TableTransfer, AReadOnlyTableIsViewedInPlaceAndEveryChangeIsRefused) {
  // As the kernel's table is for root: a file without write permission.
  support::TempDir dir;
  const std::string table = dir.file("DMI");
  support::write_file(table, server());
  ::chmod(table.c_str(), 0444);
  support::write_file(dir.file("POOL.DMI"), support::pool_bytes({support::system_structure(5, "New")}));
  support::write_file(dir.file("original.bin"), support::dump_3x(server(), 3, 2, 0));
  auto out = run_process(tabrix_binary(), {"--flash", table, "--export", dir.file("out.bin")});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(support::dmidecode_reading(dir.file("out.bin")),
            support::dmidecode_reading(dir.file("original.bin")));
  auto program = run_process(tabrix_binary(), {"--flash", table, dir.file("POOL.DMI"), "P"});
  EXPECT_EQ(program.status, 1);
  EXPECT_NE(program.err.find("the flash is read-only (8Dh)"), std::string::npos) << program.err;
  EXPECT_EQ(support::read_file(table), server());
}

TEST(TableTransfer, OnlyARegularFileIsImportedAndNothingWaitsForInput) {
  support::TempDir dir;
  const std::string flash = dir.file("flash.smbios");
  support::write_file(flash, support::ScriptedMachine::sample_table());
  // A pipe nobody writes to would keep a reader waiting for ever.
  const std::string fifo = dir.file("table.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& file : {fifo, std::string("/dev/null")}) {
    auto r = run_process("/usr/bin/timeout", {"20", tabrix_binary(), "--flash", flash, "--import", file});
    EXPECT_EQ(r.status, 2) << file << ": " << r.err;
    EXPECT_NE(r.err.find(file + ": cannot be read: not a regular file"), std::string::npos) << r.err;
    EXPECT_EQ(support::read_file(flash), support::ScriptedMachine::sample_table()) << file;
  }
}

// A real server's table is often larger than the default storage size: imported
// without --storage-size, it keeps the size that holds it with the store, and
// later runs need no option; a size given on the command line still holds.
TEST(TableTransfer, ATableLargerThanTheDefaultStorageSizeKeepsItsSizeWithTheStore) {
  auto machine = support::server3_machine();
  const auto end = machine.back();
  machine.pop_back();
  for (uint16_t h = 0x3000; support::table_bytes(machine).size() < 12000; ++h)
    machine.push_back(support::structure(11, h, support::byte(1), {std::string(200, 'o')}));
  machine.push_back(end);
  const Bytes table = platform::serialize_table(machine);
  support::TempDir dir;
  const std::string flash = dir.file("flash.smbios");
  support::write_file(dir.file("big.bin"), support::dump_3x(table, 3, 2, 0));
  support::write_file(dir.file("POOL.DMI"), support::pool_bytes({support::system_structure(5, "New")}));
  auto in = run_process(tabrix_binary(), {"--flash", flash, "--import", dir.file("big.bin")});
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_NE(in.out.find("the storage size of 12288 bytes that holds it is kept with the store"),
            std::string::npos)
      << in.out;
  EXPECT_EQ(support::read_file(flash), table);
  auto out = run_process(tabrix_binary(), {"--flash", flash, "--export", dir.file("out.bin")});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(support::dmidecode_reading(dir.file("out.bin")), support::dmidecode_reading(dir.file("big.bin")));
  // A size given on the command line holds: too small, the store is for viewing only.
  auto small =
      run_process(tabrix_binary(), {"--flash", flash, "--storage-size", "8192", dir.file("POOL.DMI"), "P"});
  EXPECT_EQ(small.status, 1);
  EXPECT_NE(small.err.find("open for viewing only"), std::string::npos) << small.err;
  EXPECT_EQ(support::read_file(flash), table);
  auto program = run_process(tabrix_binary(), {"--flash", flash, dir.file("POOL.DMI"), "P"});
  EXPECT_EQ(program.status, 0) << program.err;
}

// The entry point of a dump as the kernel gives it in smbios_entry_point: the
// table's address there is the firmware's, not an offset into any file.
Bytes kernel_entry_point(const Bytes& dump) {
  const bool v3 = dump[3] == '3';
  Bytes ep(dump.begin(), dump.begin() + (v3 ? 0x18 : 0x1F));
  const auto checksum = [&](size_t from, size_t length, size_t at) {
    ep[at] = 0;
    uint8_t sum = 0;
    for (size_t i = from; i < from + length; ++i) sum = static_cast<uint8_t>(sum + ep[i]);
    ep[at] = static_cast<uint8_t>(-sum);
  };
  if (v3) {
    platform::put_dword(ep.data() + 0x10, 0xBFF4E000u);
    checksum(0, 0x18, 0x05);
  } else {
    platform::put_dword(ep.data() + 0x18, 0x000F0E40u);
    checksum(0x10, 15, 0x15);
    checksum(0, 0x1F, 0x04);
  }
  return ep;
}

// The running machine's table, laid out as the kernel's /sys/firmware/dmi/tables
// holds it: the directory, its DMI file (the entry point beside it read too) and
// the directory named with a trailing slash all bring the table with the version
// the entry point names.
TEST(TableTransfer, TheRunningMachinesTableIsImportedFromTheKernelsFiles) {
  struct Case {
    const char* name;
    Bytes dump;
    const char* version;
  } cases[] = {
      {"an SMBIOS 3.2 machine", support::dump_3x(server(), 3, 2, 0), "SMBIOS 3.2.0"},
      {"an SMBIOS 2.7 machine", support::dump_2x(desktop(), 2, 7, 60), "SMBIOS 2.7"},
  };
  for (const auto& c : cases) {
    support::TempDir dir;
    const std::string tables = dir.file("tables");
    std::filesystem::create_directory(tables);
    support::write_file(tables + "/DMI", Bytes(c.dump.begin() + 0x20, c.dump.end()));
    support::write_file(tables + "/smbios_entry_point", kernel_entry_point(c.dump));
    support::write_file(dir.file("original.bin"), c.dump);
    int n = 0;
    for (const std::string& from : {tables, tables + "/DMI", tables + "/"}) {
      const std::string flash = dir.file("flash" + std::to_string(++n));
      auto in = run_process(tabrix_binary(), {"--flash", flash, "--storage-size", "16384", "--import", from});
      EXPECT_EQ(in.status, 0) << c.name << ", " << from << ": " << in.err;
      EXPECT_NE(in.out.find(std::string("the kernel's DMI table with an ") +
                            (c.dump[3] == '3' ? "SMBIOS 3.x" : "SMBIOS 2.x") + " entry point, " + c.version),
                std::string::npos)
          << in.out;
      auto out = run_process(tabrix_binary(),
                             {"--flash", flash, "--storage-size", "16384", "--export", dir.file("out.bin")});
      EXPECT_EQ(out.status, 0) << out.err;
      EXPECT_EQ(support::dmidecode_reading(dir.file("out.bin")),
                support::dmidecode_reading(dir.file("original.bin")))
          << c.name << ", " << from;
    }
  }

  // What is not the kernel's pair is refused, and nothing changes.
  support::TempDir dir;
  const std::string flash = dir.file("flash.smbios");
  support::write_file(flash, support::ScriptedMachine::sample_table());
  std::filesystem::create_directory(dir.file("empty"));
  std::filesystem::create_directory(dir.file("damaged"));
  const Bytes dump = support::dump_3x(server(), 3, 2, 0);
  Bytes entry_point = kernel_entry_point(dump);
  entry_point[0x0C] ^= 1;
  support::write_file(dir.file("damaged/smbios_entry_point"), entry_point);
  support::write_file(dir.file("damaged/DMI"), Bytes(dump.begin() + 0x20, dump.end()));
  struct Refusal {
    std::string from;
    std::string fault;
  } refusals[] = {
      {dir.file("empty"), "empty: a directory that does not hold DMI and smbios_entry_point"},
      {dir.file("damaged"),
       "not a table to import: smbios_entry_point: the SMBIOS 3.x entry point's checksum is wrong"},
      {dir.file("damaged/DMI"), "smbios_entry_point: the SMBIOS 3.x entry point's checksum is wrong"},
  };
  for (const auto& r : refusals) {
    auto in = run_process(tabrix_binary(), {"--flash", flash, "--import", r.from});
    EXPECT_EQ(in.status, 2) << r.from;
    EXPECT_NE(in.err.find(r.fault), std::string::npos) << in.err;
    EXPECT_EQ(support::read_file(flash), support::ScriptedMachine::sample_table()) << r.from;
  }
}

// A store whose content is no table: --import replaces it and says so, every other
// command refuses it and points to --import; a store this user cannot read stays
// refused, also by --import.
TEST(TableTransfer, AStoreThatHoldsNoTableIsReplacedByAnImportAlone) {
  support::TempDir dir;
  const std::string flash = dir.file("flash.smbios");
  const std::string table = dir.file("server.bin");
  support::write_file(table, support::dump_3x(server(), 3, 2, 0));
  struct Case {
    const char* name;
    Bytes content;
    const char* fault;
  } cases[] = {
      {"bytes that are no structure", {1, 8, 0, 0, 1}, "not a valid SMBIOS structure table"},
      {"more than any storage holds", Bytes(70000, 'A'), "more than the largest storage size"},
  };
  for (const auto& c : cases) {
    support::write_file(flash, c.content);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--get", "system-version"},
                                                 {"--set", "system-version=1"},
                                                 {"--export", dir.file("out.bin")},
                                                 {dir.file("POOL.DMI"), "P"}}) {
      std::vector<std::string> all = {"--flash", flash};
      all.insert(all.end(), args.begin(), args.end());
      const auto r = run_process(tabrix_binary(), all);
      EXPECT_EQ(r.status, 2) << c.name << ", " << args[0];
      EXPECT_NE(r.err.find(c.fault), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("(tabrix --import FILE replaces it with a table)"), std::string::npos) << r.err;
      EXPECT_EQ(support::read_file(flash), c.content) << c.name << ", " << args[0];
    }
    const auto r = run_process(tabrix_binary(), {"--flash", flash, "--import", table});
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find("tabrix: the flash store " + flash + " held no SMBIOS table ("), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("); the import replaced it\n"), std::string::npos) << r.err;
    EXPECT_EQ(support::read_file(flash), server()) << c.name;
  }

  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root and setpriv to run as a user who cannot read the store";
  constexpr uid_t kUser = 4242;
  ::chown(dir.path().c_str(), kUser, kUser);
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(table.c_str(), 0644);
  support::write_file(flash, {1, 8, 0, 0, 1});
  ::chmod(flash.c_str(), 0600);
  const auto r = run_process("/usr/bin/setpriv", {"--reuid=4242", "--regid=4242", "--clear-groups",
                                                  tabrix_binary(), "--flash", flash, "--import", table});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("cannot be read: Permission denied"), std::string::npos) << r.err;
  EXPECT_EQ(support::read_file(flash), (Bytes{1, 8, 0, 0, 1}));
}

}  // namespace
