// The real program, build/tabrix, run as a technician runs it: unattended
// programming checked with dmidecode, kills in the middle of programming, a second
// instance, and unusable command lines and stores.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <thread>

#include "app/startup.h"
#include "pool/pool_file.h"
#include "support/process.h"
#include "support/scripted_machine.h"

namespace {

using support::make_structure;
using support::run_process;
using support::tabrix_binary;

const char* const kProgrammed =
    "Deleting Flash DMI Data .....Success\n"
    "Programming Flash DMI Data .....Success\n"
    "Auto Program DMI file is completed\n";

// The pool of the sample machine, made by the program's own image builder.
std::vector<uint8_t> sample_pool() {
  support::ScriptedMachine m;
  int status = 0;
  EXPECT_TRUE(app::initialise_program(m.session(), status));
  pool::PoolImage image;
  EXPECT_TRUE(pool::allocate_pool_image(m.session().dmi, image));
  EXPECT_TRUE(pool::build_pool_image(m.session().dmi, image));
  std::vector<uint8_t> bytes(image.bytes, image.bytes + image.length);
  pool::release_pool_image(image);
  return bytes;
}

std::string dmidecode_of(const std::string& flash, const support::TempDir& dir) {
  const std::string dump = dir.file("dump.bin");
  auto wrap = run_process(tabrix_binary(), {"--flash", flash, "--export", dump});
  EXPECT_EQ(wrap.status, 0) << wrap.err;
  std::string dmidecode = "/usr/sbin/dmidecode";
  if (::access(dmidecode.c_str(), X_OK) != 0) dmidecode = "/usr/bin/dmidecode";
  auto r = run_process(dmidecode, {"--from-dump", dump});
  EXPECT_EQ(r.status, 0) << r.err;
  // Keep the structures: from the first "Handle" line, without the end-of-table block.
  std::string text = r.out.substr(std::min(r.out.find("Handle "), r.out.size()));
  if (auto end = text.find("End Of Table"); end != std::string::npos)
    text = text.substr(0, text.rfind("Handle ", end));
  return text;
}

TEST(ProgramRun, AProgrammedPoolReadsBackThroughDmidecode) {
  support::TempDir dir;
  const std::string pool_file = dir.file("SAMPLE.DMI");
  support::write_file(pool_file, sample_pool());
  const std::string original = dir.file("original.smbios");
  support::write_file(original, support::ScriptedMachine::sample_table());
  const std::string fresh = dir.file("fresh.smbios");
  support::write_file(fresh, {});

  auto r = run_process(tabrix_binary(), {"--flash", fresh, pool_file, "P"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Programming Flash DMI Data .....Success\nAuto Program DMI file is completed\n");

  const std::string expected = dmidecode_of(original, dir);
  const std::string got = dmidecode_of(fresh, dir);
  EXPECT_NE(expected.find("Halcyon P5-133 Desktop"), std::string::npos);
  EXPECT_EQ(got, expected);
  // Every string of the sample machine arrived.
  for (const auto& s : support::ScriptedMachine().flash())
    for (const auto& text : s.strings) EXPECT_NE(got.find(text), std::string::npos) << text;
}

TEST(ProgramRun, AKillAtARandomMomentLeavesTheOldOrTheNewSetAtTheNextStart) {
  support::TempDir dir;
  // 120 OEM Strings structures of about 300 bytes each: the old set in the flash, the
  // new one with other texts in the pool.
  auto oem = [](char first) {
    std::vector<platform::StoredStructure> table;
    for (uint16_t h = 0; h < 120; ++h) {
      auto s = make_structure(11, h, {1});
      s.strings = {std::string(290, static_cast<char>(first + h % 26)) + std::to_string(h)};
      table.push_back(s);
    }
    return table;
  };
  const auto old_set = support::table_bytes(oem('a'));
  const auto new_set = support::table_bytes(oem('A'));
  const std::string pool_file = dir.file("BIG.DMI");
  support::write_file(pool_file, support::pool_bytes(oem('A')));
  const std::string flash = dir.file("flash.smbios");
  const std::vector<std::string> args = {"--flash", flash, "--storage-size", "65535", pool_file, "P"};

  // How long a whole run takes here, to spread the kills over it.
  support::write_file(flash, old_set);
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(run_process(tabrix_binary(), args).out, kProgrammed);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  ASSERT_EQ(support::read_file(flash), new_set);

  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  std::mt19937 random(seed);
  for (int round = 0; round < 12; ++round) {
    support::write_file(flash, old_set);
    support::Child child(tabrix_binary(), args);
    const auto at = std::uniform_int_distribution<long>(0, whole.count())(random);
    std::this_thread::sleep_for(std::chrono::microseconds(at));
    child.kill(SIGKILL);
    child.wait();
    // The next start (here one that then finds no pool file) completes what was begun.
    auto next = run_process(tabrix_binary(), {"--flash", flash, "--storage-size", "65535", dir.file("NONE.DMI"), "P"});
    const auto bytes = support::read_file(flash);
    EXPECT_TRUE(bytes == old_set || bytes == new_set)
        << "seed " << seed << " round " << round << " killed after " << at << " us: " << next.err;
  }
  auto last = run_process(tabrix_binary(), args);
  EXPECT_EQ(last.status, 0);
  EXPECT_EQ(support::read_file(flash), new_set) << "seed " << seed;
  // No temporary file or journal of a killed writer is left behind.
  auto listing = run_process("/bin/ls", {dir.path()});
  EXPECT_EQ(listing.out, "BIG.DMI\nflash.smbios\nflash.smbios.lock\n");
}

TEST(ProgramRun, ASecondInstanceCannotChangeTheFlash) {
  support::TempDir dir;
  const std::string pool_file = dir.file("SAMPLE.DMI");
  support::write_file(pool_file, sample_pool());
  const std::string flash = dir.file("flash.smbios");
  support::write_file(flash, support::table_bytes({make_structure(1, 1, {1, 0, 0, 0}, {"first"})}));

  // The first instance holds the flash while it waits for the answer to its question.
  support::Child first(tabrix_binary(), {"--flash", flash, pool_file});
  ASSERT_TRUE(first.wait_for_output("(Y/N) N", 10000));
  auto second = run_process(tabrix_binary(), {"--flash", flash, pool_file, "P"});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.out, "Deleting Flash DMI Data .....Fail\n");
  EXPECT_NE(second.err.find("another instance holds the flash"), std::string::npos) << second.err;
  EXPECT_EQ(support::read_file(flash), support::table_bytes({make_structure(1, 1, {1, 0, 0, 0}, {"first"})}));
  first.write_input("n");
  first.wait();
  // Once the first has ended, the flash can be programmed again.
  EXPECT_EQ(run_process(tabrix_binary(), {"--flash", flash, pool_file, "P"}).out, kProgrammed);
}

TEST(ProgramRun, UnusableCommandLinesAndStoresStopWithStatus2) {
  support::TempDir dir;
  const std::string bad = dir.file("bad.smbios");
  support::write_file(bad, {1, 8, 0, 0, 1});
  const std::string big = dir.file("big.smbios");
  support::write_file(big, support::ScriptedMachine::sample_table());
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--storage-size", "70000"}, "--storage-size"},
      {{"--flash", dir.file("no/such/dir/flash.smbios")}, "does not exist"},
      {{"--flash", bad, "x.dmi", "P"}, "not a valid SMBIOS structure table"},
      {{"--flash", big, "--storage-size", "512", "x.dmi", "P"}, "more than the storage size"},
  };
  for (const auto& c : cases) {
    auto r = run_process(tabrix_binary(), c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(support::read_file(bad), (std::vector<uint8_t>{1, 8, 0, 0, 1}));
  auto help = run_process(tabrix_binary(), {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("FILE P"), std::string::npos);
  EXPECT_EQ(run_process(tabrix_binary(), {"--version"}).out.rfind("tabrix ", 0), 0u);
}

TEST(ProgramRun, ANewStoreStartsAsTheSampleMachineInTheDataDirectory) {
  support::TempDir dir;
  const std::string data = dir.file("data");
  auto r = run_process("/usr/bin/env", {"XDG_DATA_HOME=" + data, "TABRIX_FLASH=", tabrix_binary(),
                                        dir.file("missing.dmi"), "P"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "The " + dir.file("missing.dmi") + " file is not Korve DMI file !!! \n");
  EXPECT_EQ(support::read_file(data + "/tabrix/flash.smbios"), support::ScriptedMachine::sample_table());
}

}  // namespace
