// The real program, build/tabrix, run as a technician runs it: unattended
// programming checked with dmidecode, kills in the middle of programming and of an
// On Board Devices replacement made in the menus, a second instance, and unusable
// command lines and stores.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "app/startup.h"
#include "pool/pool_file.h"
#include "support/form_scenario.h"
#include "support/process.h"
#include "support/real_tables.h"
#include "support/scripted_machine.h"

namespace {

using support::make_structure;
using support::run_process;
using support::tabrix_binary;

const char* const kProgrammed = "Deleting Flash DMI Data .....Success\n"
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

// How many kills the kill test makes: a few here; TABRIX_KILL_ROUNDS=1000 for a long run.
int kill_rounds() {
  const char* rounds = std::getenv("TABRIX_KILL_ROUNDS");
  return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 12;
}

TEST(ProgramRun, AKillAtARandomMomentLeavesTheOldOrTheNewSetAtTheNextStart) {
  support::TempDir dir;
  // 200 OEM Strings structures of about 300 bytes each: the old set in the flash, the
  // new one with other texts in the pool.
  auto oem = [](char first) {
    std::vector<platform::StoredStructure> table;
    for (uint16_t h = 0; h < 200; ++h) {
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
  // A start that finds no pool file: it finishes what a journal describes, then ends.
  const std::vector<std::string> start = {"--flash", flash, "--storage-size", "65535", dir.file("NONE.DMI"),
                                          "P"};

  // How long a whole run takes here, to spread the kills over it.
  support::write_file(flash, old_set);
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(run_process(tabrix_binary(), args).out, kProgrammed);
  const auto whole =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  ASSERT_EQ(support::read_file(flash), new_set);

  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  std::mt19937 random(seed);
  auto kill_at_random = [&](const std::vector<std::string>& arguments) {
    support::Child child(tabrix_binary(), arguments);
    const auto at = std::uniform_int_distribution<long>(0, whole.count())(random);
    std::this_thread::sleep_for(std::chrono::microseconds(at));
    child.kill(SIGKILL);
    child.wait();
    return at;
  };
  const int rounds = kill_rounds();
  int journals = 0, ended_new = 0;
  for (int round = 0; round < rounds; ++round) {
    support::write_file(flash, old_set);
    const long programming = kill_at_random(args);
    // Half the time the start after the kill is killed too, while it finishes the programming.
    const bool journal = std::filesystem::exists(flash + ".journal");
    journals += journal;
    const long recovery = round % 2 ? kill_at_random(start) : -1;
    auto next = run_process(tabrix_binary(), start);
    const auto bytes = support::read_file(flash);
    ended_new += bytes == new_set;
    EXPECT_TRUE(bytes == old_set || bytes == new_set)
        << "seed " << seed << " round " << round << ": programming killed after " << programming
        << " us, recovery after " << recovery << " us: " << next.err;
    EXPECT_FALSE(std::filesystem::exists(flash + ".journal")) << "seed " << seed << " round " << round;
    if (journal) {
      EXPECT_EQ(bytes, new_set) << "a journal in place is finished; seed " << seed << " round " << round;
    }
  }
  std::cout << rounds << " kills: " << ended_new << " left the new set, " << rounds - ended_new
            << " the old one; " << journals << " left a journal for the next start\n";
  auto last = run_process(tabrix_binary(), args);
  EXPECT_EQ(last.status, 0);
  EXPECT_EQ(support::read_file(flash), new_set) << "seed " << seed;
  // No temporary file or journal of a killed writer is left behind.
  auto listing = run_process("/bin/ls", {dir.path()});
  EXPECT_EQ(listing.out, "BIG.DMI\nflash.smbios\nflash.smbios.lock\n");
}

// The program in a pseudo-terminal of 80 x 25, as a person runs its menus.
class TerminalRun {
 public:
  explicit TerminalRun(const std::vector<std::string>& arguments) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      const std::string program = tabrix_binary();
      std::vector<char*> argv = {const_cast<char*>(program.c_str())};
      for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
  }
  ~TerminalRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  // Keys as the terminal sends them (the cursor keys in application mode).
  void type(const std::string& keys) { (void)!::write(master_, keys.data(), keys.size()); }
  // Reads the screen's bytes until the program has drawn nothing for `quiet_ms`.
  void settle(int quiet_ms = 300) {
    char buffer[8192];
    for (pollfd p{master_, POLLIN, 0}; ::poll(&p, 1, quiet_ms) > 0;)
      if (::read(master_, buffer, sizeof buffer) <= 0) break;
  }
  void kill_now() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
};

// F10 in the On Board Devices editor replaces its structure through the programming
// journal: a kill at a random moment of the replacement leaves the old or the new
// structure at the next start, never neither.
TEST(ProgramRun, AKillWhileOnBoardDevicesAreReplacedLeavesTheOldOrTheNewStructure) {
  support::TempDir dir;
  // A System, an On Board Devices structure of twelve devices, 100 OEM Strings
  // structures of about 500 bytes (each change of the flash writes them all again,
  // so that the replacement takes a while) and the end of the table.
  platform::StoredStructure devices = make_structure(10, 10, {});
  for (uint8_t i = 0; i < 12; ++i) {
    devices.formatted.insert(devices.formatted.end(),
                             {static_cast<uint8_t>(0x83), static_cast<uint8_t>(i + 1)});
    devices.strings.push_back("On-board device " + std::to_string(i + 1) + std::string(40, '.'));
  }
  devices.formatted[1] = static_cast<uint8_t>(devices.formatted.size());
  std::vector<platform::StoredStructure> table = {support::system_structure(1, "Maker"), devices};
  for (uint16_t h = 0; h < 100; ++h) {
    auto oem = make_structure(11, static_cast<uint16_t>(0x100 + h), {1});
    oem.strings = {std::string(500, static_cast<char>('a' + h % 26))};
    table.push_back(oem);
  }
  table.push_back(make_structure(127, 0x7F, {}));
  const auto old_table = support::table_bytes(table);
  const std::string flash = dir.file("flash.smbios");
  const std::string journal = flash + ".journal";
  // Down to the devices, Enter, F3 adds a device; then F10 replaces the structure.
  const std::string to_the_form = "\x1bOB\r\x1bOR";
  const std::string f10 = "\x1b[21~";

  // When the replacement runs here: from F10 to the journal's first sight, and to
  // its removal once the flash holds the new structure.
  support::write_file(flash, old_table);
  std::vector<uint8_t> new_table;
  std::chrono::microseconds begun{}, done{};
  {
    TerminalRun run({"--flash", flash, "--storage-size", "65535"});
    run.settle();
    run.type(to_the_form);
    run.settle();
    const auto t0 = std::chrono::steady_clock::now();
    auto since = [&] {
      return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    };
    run.type(f10);
    while (!std::filesystem::exists(journal) && support::read_file(flash) == old_table)
      ASSERT_LT(since(), std::chrono::seconds(10)) << "F10 replaced nothing";
    begun = since();
    while (support::read_file(flash) == old_table || std::filesystem::exists(journal))
      ASSERT_LT(since(), std::chrono::seconds(10)) << "the replacement did not end";
    done = since();
    new_table = support::read_file(flash);
  }
  ASSERT_EQ(new_table.size(), old_table.size() + 2);  // the device F3 added, without a description

  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  std::mt19937 random(seed);
  for (int round = 0; round < 12; ++round) {
    support::write_file(flash, old_table);
    TerminalRun run({"--flash", flash, "--storage-size", "65535"});
    run.settle();
    run.type(to_the_form);
    run.settle();
    // From a little before the journal is written to its removal.
    const auto at = std::uniform_int_distribution<long>(begun.count() / 2, done.count())(random);
    run.type(f10);
    std::this_thread::sleep_for(std::chrono::microseconds(at));
    run.kill_now();
    // The next start completes what was begun.
    auto next = run_process(tabrix_binary(),
                            {"--flash", flash, "--storage-size", "65535", dir.file("NONE.DMI"), "P"});
    const auto bytes = support::read_file(flash);
    EXPECT_TRUE(bytes == old_table || bytes == new_table)
        << "seed " << seed << " round " << round << " killed after " << at << " us: " << next.err;
    EXPECT_FALSE(std::filesystem::exists(journal)) << "seed " << seed << " round " << round;
  }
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
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--storage-size", "70000"}, "--storage-size"},
      {{"--flash", dir.file("no/such/dir/flash.smbios")}, "does not exist"},
      {{"--flash", bad, "x.dmi", "P"}, "not a valid SMBIOS structure table"},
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

TEST(ProgramRun, OnlyTheMenusFilePAndImportCreateAStore) {
  support::TempDir dir;
  const std::string flash = dir.file("flash.smbios");
  support::write_file(dir.file("table.bin"), platform::serialize_table(support::smbios3_table()));
  support::write_file(dir.file("pool.dmi"),
                      support::pool_bytes({make_structure(1, 5, {1, 0, 0, 0}, {"Maker"})}));
  support::write_file(dir.file("not-a-table.bin"), {0x7E, 0x02, 0x00});
  auto gone = [&] {
    for (const char* suffix : {"", ".lock", ".version", ".journal"})
      if (::access((flash + suffix).c_str(), F_OK) == 0) return false;
    return true;
  };
  // Work on the table needs a store; a refused import leaves nothing behind.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--export", dir.file("out.bin")}, 2, "does not exist"},
      {{"--export-raw", dir.file("out.bin")}, 2, "does not exist"},
      {{"--get", "system-version"}, 2, "does not exist"},
      {{"--set", "system-version=1"}, 2, "does not exist"},
      {{"--import", dir.file("none.bin")}, 2, "cannot be read"},
      {{"--import", dir.file("not-a-table.bin")}, 2, "not a table to import"},
      {{"--import", dir.file("pool.dmi")}, 2, "a DMI pool file, not a table: program it with 'tabrix "},
      {{"--import", dir.file("table.bin"), "--storage-size", "64"}, 2, "more than the storage size"},
      {{"--set-file", dir.file("none.txt")}, 2, "cannot be read"},
      {{"--set", "no-equals"}, 1, "is not KEYWORD=VALUE"},
      {{"--set", "system-version=1", dir.file("pool.dmi")}, 2, "stand alone"},
      {{dir.file("pool.dmi"), "P", "--flash", dir.file("other.smbios")}, 2, "options go before FILE"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--flash", flash};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = run_process(tabrix_binary(), args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args[0] << ": " << r.err;
    EXPECT_TRUE(gone()) << c.args[0];
  }
  EXPECT_FALSE(::access(dir.file("other.smbios").c_str(), F_OK) == 0);
  // --import creates the store holding the imported table, and says nothing of a sample.
  auto imported = run_process(tabrix_binary(), {"--flash", flash, "--import", dir.file("table.bin")});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(support::read_file(flash), platform::serialize_table(support::smbios3_table()));
  // FILE P creates one from the sample machine when it succeeds, and says so.
  ::unlink(flash.c_str());
  auto programmed = run_process(tabrix_binary(), {"--flash", flash, dir.file("pool.dmi"), "P"});
  EXPECT_EQ(programmed.status, 0) << programmed.err;
  EXPECT_EQ(programmed.err, "tabrix: created the flash store " + flash +
                                " holding the built-in sample machine; use --import to bring a real table\n");
  // `tabrix FILE` with a file that is not a pool file ends with status 1 before any screen.
  auto load = run_process(tabrix_binary(), {"--flash", flash, dir.file("not-a-table.bin")});
  EXPECT_EQ(load.status, 1) << load.err;
  EXPECT_EQ(load.out, "The " + dir.file("not-a-table.bin") + " file is not Korve DMI file !!! \n");
  // -h is --help.
  EXPECT_EQ(run_process(tabrix_binary(), {"-h"}).out, run_process(tabrix_binary(), {"--help"}).out);
}

TEST(ProgramRun, AStoreLargerThanTheStorageSizeIsOpenForViewingOnly) {
  support::TempDir dir;
  const std::string big = dir.file("big.smbios");
  support::write_file(big, support::ScriptedMachine::sample_table());
  const std::string pool_file = dir.file("SAMPLE.DMI");
  support::write_file(pool_file, sample_pool());
  auto program = run_process(tabrix_binary(), {"--flash", big, "--storage-size", "512", pool_file, "P"});
  EXPECT_EQ(program.status, 1);
  EXPECT_EQ(program.out, "Deleting Flash DMI Data .....Fail\n");
  EXPECT_NE(program.err.find("more than the storage size of 512 bytes: it is open for viewing only"),
            std::string::npos)
      << program.err;
  EXPECT_NE(program.err.find("the flash is read-only (8Dh); the flash was not changed"), std::string::npos)
      << program.err;
  auto view =
      run_process(tabrix_binary(), {"--flash", big, "--storage-size", "512", "--export", dir.file("d.bin")});
  EXPECT_EQ(view.status, 0) << view.err;
  EXPECT_EQ(support::read_file(big), support::ScriptedMachine::sample_table());
}

// Who may read a store is its owner's choice: programming it (as root or as its
// owner) and importing into it keep the permission bits, the owner and the group of
// the store and of its version file.
TEST(ProgramRun, ReplacedStoreFilesKeepTheirPermissionsAndOwners) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files to another user and to run as one";
  const char* setpriv = "/usr/bin/setpriv";
  if (::access(setpriv, X_OK) != 0) GTEST_SKIP() << "needs setpriv (util-linux) to run as another user";
  constexpr uid_t kUser = 4242;     // an unprivileged user, by number
  constexpr gid_t kGroup = 4343;    // a group it belongs to
  constexpr gid_t kForeign = 4444;  // a group it does not belong to
  support::TempDir dir;
  ::chown(dir.path().c_str(), kUser, kUser);
  ::chmod(dir.path().c_str(), 0755);
  const std::string pool_file = dir.file("SAMPLE.DMI");
  support::write_file(pool_file, sample_pool());
  const std::string dump = dir.file("table.bin");
  support::write_file(dump, support::ScriptedMachine::sample_table());
  ::chmod(dump.c_str(), 0644);
  const std::vector<std::string> as_user = {"--reuid=" + std::to_string(kUser),
                                            "--regid=" + std::to_string(kUser),
                                            "--groups=" + std::to_string(kGroup)};
  struct Case {
    const char* name;
    bool as_root;
    mode_t mode;
    gid_t group;
    mode_t mode_after;
    gid_t group_after;
  } cases[] = {
      {"root, a private store", true, 0600, kGroup, 0600, kGroup},
      {"root, a store its group reads", true, 0640, kForeign, 0640, kForeign},
      {"its owner, a store of one of the owner's groups", false, 0640, kGroup, 0640, kGroup},
      // The user cannot give the new file that group: its own group gets no more
      // than everybody else had.
      {"its owner, a store of a group it is not in", false, 0640, kForeign, 0600, kUser},
  };
  const std::string flash = dir.file("flash.smbios");
  const std::string version = flash + ".version";
  for (const auto& c : cases) {
    // A table that programming the sample machine's pool changes.
    support::write_file(flash, support::table_bytes({make_structure(1, 1, {1, 0, 0, 0}, {"first"})}));
    support::write_file(version, {'2', '.', '0', '\n'});
    std::filesystem::remove(flash + ".lock");
    for (const std::string& file : {flash, version}) {
      ::chown(file.c_str(), kUser, c.group);
      ::chmod(file.c_str(), c.mode);
    }
    struct Run {
      std::vector<std::string> command;
      std::vector<std::string> replaced;
    } runs[] = {
        {{pool_file, "P"}, {flash}},
        {{"--import", dump}, {flash, version}},
    };
    for (const auto& run : runs) {
      std::vector<std::string> arguments = c.as_root ? std::vector<std::string>{} : as_user;
      if (!c.as_root) arguments.push_back(tabrix_binary());
      arguments.insert(arguments.end(), {"--flash", flash});
      arguments.insert(arguments.end(), run.command.begin(), run.command.end());
      auto r = run_process(c.as_root ? tabrix_binary() : setpriv, arguments);
      EXPECT_EQ(r.status, 0) << c.name << ", " << run.command[0] << ": " << r.err;
      for (const std::string& file : run.replaced) {
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_mode & 07777, c.mode_after) << c.name << ", " << run.command[0] << ": " << file;
        EXPECT_EQ(st.st_uid, kUser) << c.name << ", " << run.command[0] << ": " << file;
        EXPECT_EQ(st.st_gid, c.group_after) << c.name << ", " << run.command[0] << ": " << file;
      }
    }
  }
}

TEST(ProgramRun, ANewStoreStartsAsTheSampleMachineInTheDataDirectory) {
  support::TempDir dir;
  const std::string data = dir.file("data");
  const std::string flash = data + "/tabrix/flash.smbios";
  // A run that fails leaves no store; one that succeeds makes it there.
  auto r = run_process("/usr/bin/env", {"XDG_DATA_HOME=" + data, "TABRIX_FLASH=", tabrix_binary(),
                                        dir.file("missing.dmi"), "P"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "The " + dir.file("missing.dmi") + " file is not Korve DMI file !!! \n");
  EXPECT_FALSE(std::filesystem::exists(flash));
  support::write_file(dir.file("SAMPLE.DMI"), sample_pool());
  r = run_process("/usr/bin/env",
                  {"XDG_DATA_HOME=" + data, "TABRIX_FLASH=", tabrix_binary(), dir.file("SAMPLE.DMI"), "P"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("created the flash store " + flash), std::string::npos) << r.err;
  EXPECT_EQ(support::read_file(flash), support::ScriptedMachine::sample_table());
}

}  // namespace
