// The files beside the flash store, in a directory others may be able to write:
// a new store made once, by the step that succeeds, with the umask's mode; readers
// that leave nothing behind and print one table; the store's mode and owner on
// every file beside it before any data; no writing through a planted link; a
// damaged journal kept aside; a full file system named as such.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "app/field_commands.h"
#include "app/startup.h"
#include "pc/machine.h"
#include "smbios/sample_machine.h"
#include "smbios/smbios_dump.h"
#include "support/process.h"
#include "support/real_tables.h"
#include "support/scripted_machine.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using support::make_structure;
using support::run_process;
using support::tabrix_binary;

std::string text_of(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

unsigned mode_of(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The whole program run in this process with `files` under its flash store, its
// standard output and error caught.
support::ProcessResult run_in_process(const std::vector<std::string>& arguments, platform::HostFiles& files) {
  std::vector<const char*> argv = {"tabrix"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  const int saved_out = ::dup(1), saved_err = ::dup(2);
  ::dup2(::fileno(out), 1);
  ::dup2(::fileno(err), 2);
  support::ProcessResult r;
  r.status = app::run_tabrix(static_cast<int>(argv.size()), argv.data(), files);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::dup2(saved_out, 1);
  ::dup2(saved_err, 2);
  ::close(saved_out);
  ::close(saved_err);
  for (auto [file, text] : {std::pair{out, &r.out}, std::pair{err, &r.err}}) {
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text->push_back(static_cast<char>(c));
    std::fclose(file);
  }
  return r;
}

// The sample machine's pool, as a pool file holds it.
std::vector<uint8_t> a_pool() {
  return support::pool_bytes({make_structure(1, 1, {1, 2, 3, 4}, {"Maker", "Box", "v1", "SN-POOL"})});
}

// A new store is created once, by the step that succeeds, with the mode the umask
// gives it and its files; a run that fails creates no store, so that the next
// --set cannot succeed on a sample machine nobody asked for.
TEST(StoreFiles, ANewStoreIsCreatedOnceByTheStepThatSucceedsWithTheUmasksMode) {
  support::TempDir dir;
  const std::string table = dir.file("table.bin");
  support::write_file(table, platform::make_dump(support::smbios3_table(), platform::SmbiosVersion{3, 2, 0}));
  const std::string pool = dir.file("POOL.DMI");
  support::write_file(pool, a_pool());
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    mode_t umask;
  } cases[] = {
      {"--import", {"--import", table}, 077},
      {"--import", {"--import", table}, 022},
      {"FILE P", {pool, "P"}, 027},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", umask " + std::to_string(c.umask));
    const std::string flash = dir.file("new.smbios");
    for (const char* suffix : {"", ".version", ".lock"}) ::unlink((flash + suffix).c_str());
    support::TestFiles files;
    std::vector<std::string> arguments = {"--flash", flash};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const mode_t saved = ::umask(c.umask);
    const auto r = run_in_process(arguments, files);
    ::umask(saved);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files.renames_onto(flash), 1u) << "the table written once";
    EXPECT_EQ(mode_of(flash), 0666 & ~c.umask);
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().string();
      if (name.rfind(flash, 0) == 0) {
        EXPECT_EQ(mode_of(name), 0666 & ~c.umask) << name;
      }
    }
    if (c.arguments[0] == "--import") {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(files.renames_onto(flash + ".version"), 1u);
    } else {
      EXPECT_EQ(r.err, "tabrix: created the flash store " + flash +
                           " holding the built-in sample machine; use --import to bring a real table\n");
    }
  }

  // Runs that fail create no store, and the next --set finds none.
  const std::string flash = dir.file("never.smbios");
  auto menus = run_process(tabrix_binary(), {"--flash", flash});  // no terminal
  EXPECT_EQ(menus.status, 2) << menus.err;
  auto missing = run_process(tabrix_binary(), {"--flash", flash, dir.file("missing.DMI"), "P"});
  EXPECT_EQ(missing.status, 1) << missing.err;
  EXPECT_FALSE(fs::exists(flash));
  EXPECT_FALSE(fs::exists(flash + ".version"));
  auto set = run_process(tabrix_binary(), {"--flash", flash, "--set", "system-version=1"});
  EXPECT_EQ(set.status, 2);
  EXPECT_NE(set.err.find("does not exist"), std::string::npos) << set.err;
  EXPECT_FALSE(fs::exists(flash));
  // Nothing else of the store either: the lock file those runs made went with them.
  EXPECT_FALSE(fs::exists(flash + ".lock"));
}

TEST(StoreFiles, AReaderLeavesNothingBesideTheStore) {
  support::TempDir dir;
  const std::string flash = dir.file("flash.smbios");
  support::write_file(flash, platform::sample_machine_table());
  for (const std::vector<std::string>& command : {std::vector<std::string>{"--get", "system-manufacturer"},
                                                  {"--export", dir.file("dump.bin")},
                                                  {"--export-raw", dir.file("raw.bin")}}) {
    std::vector<std::string> arguments = {"--flash", flash};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const auto r = run_process(tabrix_binary(), arguments);
    EXPECT_EQ(r.status, 0) << command[0] << ": " << r.err;
    EXPECT_FALSE(fs::exists(flash + ".lock")) << command[0];
  }
  // A reader that finds a journal of an interrupted programming takes the lock to finish it.
  support::write_file(flash + ".journal", {'T', 'B', 'X', 'J', 2, 0, 0, 0, 0, 0});
  const auto r = run_process(tabrix_binary(), {"--flash", flash, "--get", "system-manufacturer"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(flash + ".journal"));
  EXPECT_TRUE(fs::exists(flash + ".lock"));
}

// Every file Tabrix writes beside the store has the store's mode (and, where this
// process may set it, its owner and group) from before its first byte, and the
// journal keeps it for as long as it exists.
TEST(StoreFiles, FilesBesideTheStoreHaveItsModeAndOwnerBeforeAnyData) {
  const bool root = ::geteuid() == 0;
  for (const mode_t mode : {0600, 0640}) {
    SCOPED_TRACE("store mode " + std::to_string(mode));
    support::ScriptedMachine m;
    const std::string flash = m.flash_path();
    ::chmod(flash.c_str(), mode);
    if (root) ::chown(flash.c_str(), 4242, 4343);
    std::set<std::string> seen;
    m.files().before_first_write = [&](const std::string& path, unsigned file_mode, unsigned owner,
                                       unsigned group) {
      seen.insert(path);
      EXPECT_EQ(file_mode, mode) << path;
      if (root) {
        EXPECT_EQ(owner, 4242u) << path;
        EXPECT_EQ(group, 4343u) << path;
      }
    };
    bool journal_seen = false;
    m.files().after_durable = [&] {
      struct stat st {};
      if (::lstat((flash + ".journal").c_str(), &st) != 0) return;
      journal_seen = true;
      EXPECT_EQ(st.st_mode & 07777, mode);
      if (root) {
        EXPECT_EQ(st.st_uid, 4242u);
      }
    };
    platform::Options options;
    options.sets = {"system-serial-number=SN-MODE", "chassis-asset-tag=TAG-MODE"};
    std::vector<app::Setting> settings;
    std::string message;
    ASSERT_EQ(app::gather_settings(options, settings, message), 0) << message;
    ASSERT_EQ(app::work_on_table(options, nullptr, settings), 0) << m.errors();
    EXPECT_TRUE(journal_seen);
    EXPECT_EQ(seen.size(), 2u) << "the journal's file and the table's";
    EXPECT_EQ(mode_of(flash), mode);
    // An import's version file too.
    std::string error;
    ASSERT_TRUE(m.machine().store->replace_table(platform::sample_machine_table(),
                                                 platform::SmbiosVersion{2, 7, 0}, error))
        << error;
    EXPECT_EQ(mode_of(flash + ".version"), mode);
  }
}

// In a directory where another user may create names (a sticky 1777 directory),
// that user plants links beside root's store pointing at a file only root may
// write. Root's programming, --set and --import replace the links, never what they
// point to; a link at the lock is refused with a message.
TEST(StoreFiles, APlantedLinkBesideTheStoreIsNeverWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run as another user";
  const char* setpriv = "/usr/bin/setpriv";
  if (::access(setpriv, X_OK) != 0) GTEST_SKIP() << "needs setpriv (util-linux) to run as another user";
  support::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string shared = dir.file("shared");
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  const std::string secret = dir.file("secret");
  support::write_file(secret, {'r', 'o', 'o', 't', ' ', 'o', 'n', 'l', 'y'});
  ::chmod(secret.c_str(), 0600);
  const std::string pool = dir.file("POOL.DMI");
  support::write_file(pool, a_pool());
  const std::string dump = dir.file("dump.bin");
  support::write_file(dump, platform::make_dump(support::smbios3_table(), platform::SmbiosVersion{3, 2, 0}));
  const std::string flash = shared + "/s.smbios";
  const std::vector<std::string> as_nobody = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                              "/bin/ln",       "-sf",           secret};
  auto plant = [&](const std::string& name) {
    std::vector<std::string> arguments = as_nobody;
    arguments.push_back(name);
    const auto r = run_process(setpriv, arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::is_symlink(name));
  };
  const std::vector<std::string> beside = {".journal",     ".journal.new", ".version",
                                           ".version.new", ".tmp-AAAAAA",  ".journal.damaged"};
  const std::vector<std::vector<std::string>> runs = {
      {"--set", "system-serial-number=X", "--set", "chassis-asset-tag=Y"}, {pool, "P"}, {"--import", dump}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run[0]);
    support::write_file(flash, platform::sample_machine_table());
    ::chmod(flash.c_str(), 0600);
    for (const std::string& suffix : beside) {
      ::unlink((flash + suffix).c_str());
      plant(flash + suffix);
    }
    std::vector<std::string> arguments = {"--flash", flash};
    arguments.insert(arguments.end(), run.begin(), run.end());
    const auto r = run_process(tabrix_binary(), arguments);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(text_of(support::read_file(secret)), "root only");
    EXPECT_EQ(mode_of(secret), 0600u);
    EXPECT_NE(support::read_file(flash), platform::sample_machine_table()) << "the store changed";
    // The names Tabrix wrote hold its own files now: the journal is gone, an
    // import's version file is a file.
    EXPECT_FALSE(fs::is_symlink(flash + ".journal"));
    if (run[0] == "--import") {
      EXPECT_FALSE(fs::is_symlink(flash + ".version"));
      EXPECT_EQ(mode_of(flash + ".version"), 0600u);
    }
  }
  // A link at the lock: every kind of run is refused, and nothing is written.
  for (const char* suffix : {"", ".journal", ".version"}) ::unlink((flash + suffix).c_str());
  support::write_file(flash, platform::sample_machine_table());
  ::unlink((flash + ".lock").c_str());
  plant(flash + ".lock");
  for (const auto& run : runs) {
    std::vector<std::string> arguments = {"--flash", flash};
    arguments.insert(arguments.end(), run.begin(), run.end());
    const auto r = run_process(tabrix_binary(), arguments);
    EXPECT_EQ(r.status, 2) << run[0];
    EXPECT_NE(r.err.find("its lock file " + flash + ".lock: it is a symbolic link"), std::string::npos)
        << r.err;
    EXPECT_EQ(support::read_file(flash), platform::sample_machine_table()) << run[0];
  }
  EXPECT_EQ(text_of(support::read_file(secret)), "root only");
  EXPECT_TRUE(fs::is_symlink(flash + ".lock")) << "the lock is never replaced";
}

// A journal that cannot be read is kept aside and named, never lost to the next change.
TEST(StoreFiles, ADamagedJournalIsKeptAsideAndSaidWhere) {
  support::TempDir dir;
  const std::string flash = dir.file("flash.smbios");
  support::write_file(flash, platform::sample_machine_table());
  const std::string journal = flash + ".journal";
  const std::vector<std::vector<uint8_t>> damaged = {{'T', 'B', 'X', 'J', 9},
                                                     {'n', 'o', 't', ' ', 'o', 'n', 'e'}};
  const std::vector<std::string> kept = {journal + ".damaged", journal + ".damaged.1"};
  for (size_t i = 0; i < damaged.size(); ++i) {
    support::write_file(journal, damaged[i]);
    ::chmod(journal.c_str(), 0600);
    const auto r = run_process(tabrix_binary(),
                               {"--flash", flash, "--set", "system-serial-number=SN" + std::to_string(i)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "tabrix: the journal " + journal +
                  " of an interrupted programming is damaged; the flash is left as it is; the journal is "
                  "kept as " +
                  kept[i] + "\n");
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(support::read_file(kept[i]), damaged[i]);
  }
  // So does an import, which replaces the table the journal was about.
  support::write_file(journal, damaged[0]);
  support::write_file(dir.file("dump.bin"),
                      platform::make_dump(support::smbios3_table(), platform::SmbiosVersion{3, 2, 0}));
  const auto r = run_process(tabrix_binary(), {"--flash", flash, "--import", dir.file("dump.bin")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("the journal is kept as " + journal + ".damaged.2"), std::string::npos) << r.err;
  EXPECT_EQ(support::read_file(journal + ".damaged.2"), damaged[0]);
}

// A full file system: the journal cannot be written, and the message says so
// rather than blaming a setting; the flash and the directory are as they were.
TEST(StoreFiles, AFullFileSystemSaysTheJournalCouldNotBeWritten) {
  support::ScriptedMachine m;
  const auto before = m.flash_bytes();
  m.files().fail_writes(ENOSPC, m.machine().store->temporary_prefix());
  platform::Options options;
  options.sets = {"system-serial-number=SN-FULL", "chassis-asset-tag=TAG-FULL"};
  std::vector<app::Setting> settings;
  std::string message;
  ASSERT_EQ(app::gather_settings(options, settings, message), 0) << message;
  EXPECT_EQ(app::work_on_table(options, nullptr, settings), 1);
  EXPECT_EQ(m.errors(), "tabrix: cannot write the journal " + m.machine().store->journal_path() +
                            " (Disk full); the flash was not changed\n");
  EXPECT_EQ(m.flash_bytes(), before);
  for (const auto& entry : fs::directory_iterator(m.dir().path()))
    EXPECT_TRUE(entry.path().filename() == "flash.smbios" || entry.path().filename() == "flash.smbios.lock")
        << entry.path();
}

// Readers racing a writer: while another run imports two tables in turn (one with
// one System structure and SMBIOS 2.4, one with five and 3.0), every --get prints
// the serial numbers of one of them, and every export holds one whole table with
// its own version.
TEST(StoreFiles, AReaderRacingAWriterSeesOneTableWithItsVersion) {
  support::TempDir dir;
  const std::string flash = dir.file("flash.smbios");
  std::vector<platform::StoredStructure> one = {make_structure(1, 1, {1, 2, 3, 4}, {"M", "P", "V", "ONE"}),
                                                make_structure(127, 2, {})};
  std::vector<platform::StoredStructure> five;
  for (uint16_t h = 1; h <= 5; ++h)
    five.push_back(
        make_structure(1, h, {1, 2, 3, 4}, {"M", "P", "V", ("FIVE-" + std::to_string(h)).c_str()}));
  five.push_back(make_structure(127, 6, {}));
  const std::string a = dir.file("a.bin"), b = dir.file("b.bin");
  support::write_file(a, platform::make_dump(one, platform::SmbiosVersion{2, 4, 0}));
  support::write_file(b, platform::make_dump(five, platform::SmbiosVersion{3, 0, 0}));
  ASSERT_EQ(run_process(tabrix_binary(), {"--flash", flash, "--import", a}).status, 0);
  // The writer imports the two in turn until the file "stop" appears.
  const std::string stop = dir.file("stop");
  const std::string writer_script =
      "while [ ! -e \"$4\" ]; do \"$0\" --flash \"$1\" --import \"$2\" >/dev/null 2>&1; "
      "\"$0\" --flash \"$1\" --import \"$3\" >/dev/null 2>&1; done";
  support::Child writer("/bin/sh", {"-c", writer_script, tabrix_binary(), flash, a, b, stop});
  const std::set<std::string> tables = {"ONE\n", "FIVE-1\nFIVE-2\nFIVE-3\nFIVE-4\nFIVE-5\n"};
  std::set<std::string> printed;
  const int rounds = 60;
  for (int i = 0; i < rounds; ++i) {
    const auto get = run_process(tabrix_binary(), {"--flash", flash, "--get", "system-serial-number"});
    EXPECT_TRUE(tables.count(get.out)) << "round " << i << " printed:\n" << get.out << get.err;
    printed.insert(get.out);
    const std::string dump = dir.file("out.bin");
    const auto exported = run_process(tabrix_binary(), {"--flash", flash, "--export", dump});
    ASSERT_EQ(exported.status, 0) << exported.err;
    platform::TableFile file;
    std::string fault;
    ASSERT_TRUE(platform::read_table_file(support::read_file(dump), file, fault)) << fault;
    const bool is_one = file.table == platform::serialize_table(one);
    const bool is_five = file.table == platform::serialize_table(five);
    EXPECT_TRUE(is_one || is_five) << "round " << i;
    EXPECT_EQ(file.version.text(),
              (is_one ? platform::SmbiosVersion{2, 4, 0} : platform::SmbiosVersion{3, 0, 0}).text())
        << "round " << i;
  }
  support::write_file(stop, {});
  writer.wait();
  std::cout << "readers saw " << printed.size() << " of the two tables in " << rounds << " rounds\n";
}

}  // namespace
