// The DOS layer over the host file system: drives mapped to host directories, the
// current directory of each drive, the directory search with DOS wildcards and
// entry fields, critical errors, the file services Save relies on, and the BIOS
// equipment list.
#include "pc/dos.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>

#include "pc/equipment.h"
#include "support/scripted_machine.h"
#include "support/test_files.h"

namespace {

using platform::Dos;
namespace fs = std::filesystem;

void touch(const std::string& path, size_t size = 0) {
  support::write_file(path, std::vector<uint8_t>(size, 'x'));
}

using support::local_time;

void set_mtime(const std::string& path, time_t t) {
  struct timeval times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

std::vector<Dos::DirEntry> search(Dos& dos, const std::string& pattern,
                                  uint8_t attributes = Dos::kDirectory) {
  std::vector<Dos::DirEntry> out;
  Dos::DirEntry e;
  for (bool ok = dos.find_first(pattern, attributes, e); ok; ok = dos.find_next(e)) out.push_back(e);
  return out;
}

std::vector<std::string> names(const std::vector<Dos::DirEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

TEST(DosWildcards, FollowDosRulesWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.DMI", "board.dmi", true},
      {"*.DMI", "BOARD.DMI", true},
      {"*.DMI", "board.dmi.bak", false},
      {"*.DMI", "board", false},
      {"*.DMI", "old.board.dmi", true},
      {"*.DMI", ".dmi", false},
      {"*", "README", true},
      {"*", "readme.txt", false},
      {"*.*", "README", true},
      {"*.*", "..", true},
      {"*.*", "a.b.c", true},
      {"A?.DMI", "A.DMI", true},
      {"A?.DMI", "AB.DMI", true},
      {"A?.DMI", "ABC.DMI", false},
      {"AB*X.DMI", "ABZZ.DMI", true},
      {"*.D?I", "x.dmi", true},
      {"*.D?", "x.dmi", false},
      {"X", "x", true},
      {"X", "x.dmi", false},
      {"backup-2024.dmi", "Backup-2024.DMI", true},
      {"..", "..", true},
      {"..", ".", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Dos::matches(c.pattern, c.name), c.match) << c.pattern << " against " << c.name;
}

struct DriveFixture : ::testing::Test {
  support::TempDir dir;
  support::TestFiles files;
  Dos dos{files};
  int critical_errors = 0;
  void SetUp() override {
    dos.map_drive('D', dir.path());
    dos.critical_error_handler = [this] { ++critical_errors; };
  }
};

TEST_F(DriveFixture, SearchListsDirectoriesOnlyWhenAskedInNameOrderWithDotsFirst) {
  fs::create_directories(dir.file("Sub/inner"));
  touch(dir.file("b.dmi"));
  touch(dir.file("A.DMI"));
  touch(dir.file("c.txt"));
  touch(dir.file("Sub/x.dmi"));
  ::mkfifo(dir.file("pipe.dmi").c_str(), 0644);             // not a file: never listed
  fs::create_symlink("missing.dmi", dir.file("dead.dmi"));  // points nowhere

  // The drive's root has no "." and "..".
  EXPECT_EQ(names(search(dos, "D:\\*.*")), (std::vector<std::string>{"A.DMI", "b.dmi", "c.txt", "Sub"}));
  EXPECT_EQ(names(search(dos, "D:\\*.*", 0)), (std::vector<std::string>{"A.DMI", "b.dmi", "c.txt"}));
  EXPECT_EQ(names(search(dos, "d:/*.dmi")), (std::vector<std::string>{"A.DMI", "b.dmi"}));
  // Below the root "." and ".." come first, as directories.
  const auto sub = search(dos, "D:\\SUB\\*.*");
  ASSERT_EQ(names(sub), (std::vector<std::string>{".", "..", "inner", "x.dmi"}));
  EXPECT_EQ(sub[0].attribute, Dos::kDirectory);
  EXPECT_EQ(sub[1].attribute, Dos::kDirectory);
  EXPECT_EQ(sub[2].attribute, Dos::kDirectory);
  EXPECT_EQ(sub[3].attribute, Dos::kArchive);
  EXPECT_EQ(critical_errors, 0);

  Dos::DirEntry e;
  EXPECT_FALSE(dos.find_first("D:\\*.xyz", Dos::kDirectory, e));
  EXPECT_EQ(dos.last_error(), Dos::kNoMoreFiles);
  EXPECT_FALSE(dos.find_first("D:\\nowhere\\*.*", Dos::kDirectory, e));
  EXPECT_EQ(dos.last_error(), Dos::kPathNotFound);
  EXPECT_EQ(critical_errors, 0);
}

TEST_F(DriveFixture, EntryFieldsCarryDosDateTimeSizeAndReadOnly) {
  touch(dir.file("old.dmi"), 1234);
  set_mtime(dir.file("old.dmi"), local_time(2005, 3, 7, 14, 5, 59));
  touch(dir.file("empty.dmi"));
  set_mtime(dir.file("empty.dmi"), local_time(1975, 6, 1, 0, 0, 0));  // before DOS dates
  touch(dir.file("locked.dmi"), 20);
  ::chmod(dir.file("locked.dmi").c_str(), 0444);
  fs::create_directory(dir.file("d.dmi"));
  set_mtime(dir.file("d.dmi"), local_time(1999, 12, 31, 23, 59, 58));

  const auto found = search(dos, "D:\\*.dmi");
  ASSERT_EQ(names(found), (std::vector<std::string>{"d.dmi", "empty.dmi", "locked.dmi", "old.dmi"}));
  const auto& d = found[0];
  EXPECT_EQ(d.attribute, 0x10);
  EXPECT_EQ(d.size, 0u);
  EXPECT_EQ(d.date, ((1999 - 1980) << 9) | (12 << 5) | 31);
  EXPECT_EQ(d.time, (23 << 11) | (59 << 5) | 29);
  EXPECT_EQ(found[1].date, (1 << 5) | 1);  // 1980-01-01
  EXPECT_EQ(found[1].size, 0u);
  EXPECT_EQ(found[2].attribute, Dos::kArchive | Dos::kReadOnly);
  const auto& old = found[3];
  EXPECT_EQ(old.attribute, Dos::kArchive);
  EXPECT_EQ(old.size, 1234u);
  EXPECT_EQ(old.date, ((2005 - 1980) << 9) | (3 << 5) | 7);
  EXPECT_EQ(old.time, (14 << 11) | (5 << 5) | 29);
}

TEST_F(DriveFixture, CurrentDirectoryPerDriveWithCaseAndParentRules) {
  fs::create_directories(dir.file("Pools/Old"));
  const std::string c_before = dos.current_directory('C');

  EXPECT_TRUE(dos.change_directory("D:\\pools\\OLD"));  // found without regard to case
  EXPECT_EQ(dos.current_directory('D'), "Pools\\Old");  // kept as the host spells it
  EXPECT_EQ(dos.current_directory('C'), c_before);      // other drives keep theirs
  EXPECT_EQ(dos.current_drive(), 'C');

  EXPECT_TRUE(dos.change_directory("D:.."));
  EXPECT_EQ(dos.current_directory('D'), "Pools");
  EXPECT_TRUE(dos.change_directory("D:..\\..\\..\\.."));  // never above the drive's root
  EXPECT_EQ(dos.current_directory('D'), "");
  EXPECT_TRUE(dos.change_directory("D:Pools/Old"));  // relative to D:'s current directory
  EXPECT_EQ(dos.current_directory('D'), "Pools\\Old");
  EXPECT_EQ(dos.host_path("D:x.dmi"), dir.file("Pools/Old/x.dmi"));
  EXPECT_EQ(dos.host_path("D:\\x.dmi"), dir.file("x.dmi"));

  EXPECT_FALSE(dos.change_directory("D:\\nowhere"));
  EXPECT_EQ(dos.last_error(), Dos::kPathNotFound);
  touch(dir.file("file"));
  EXPECT_FALSE(dos.change_directory("D:\\file"));
  EXPECT_EQ(dos.current_directory('D'), "Pools\\Old");

  // The host root is C:, so a host path names the same directory on C:.
  EXPECT_TRUE(dos.change_directory(dir.path()));
  std::string expected = dir.path().substr(1);
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(dos.current_directory('C'), expected);
  EXPECT_EQ(critical_errors, 0);
}

TEST_F(DriveFixture, MissingAndNotReadyDrivesAndUnreadableDirectories) {
  std::string cwd;
  Dos::DirEntry e;
  EXPECT_FALSE(dos.get_current_directory('E', cwd));  // no such drive: not a device failure
  EXPECT_EQ(dos.last_error(), Dos::kInvalidDrive);
  EXPECT_FALSE(dos.find_first("E:\\*.*", Dos::kDirectory, e));
  EXPECT_EQ(critical_errors, 0);

  dos.set_drive_ready('A', false);  // a diskette drive without a diskette
  EXPECT_FALSE(dos.get_current_directory('A', cwd));
  EXPECT_EQ(critical_errors, 1);
  EXPECT_EQ(dos.last_error(), Dos::kDriveNotReady);
  EXPECT_FALSE(dos.change_directory("A:\\"));
  EXPECT_FALSE(dos.find_first("A:\\*.*", Dos::kDirectory, e));
  EXPECT_EQ(dos.open_file("A:\\X.DMI", Dos::Access::Read), -1);
  EXPECT_EQ(critical_errors, 4);

  fs::create_directory(dir.file("bad"));
  touch(dir.file("bad/x.dmi"));
  dos.unreadable_directories.insert(dir.file("bad"));
  EXPECT_TRUE(dos.change_directory("D:\\bad"));  // entering it works; reading it does not
  EXPECT_FALSE(dos.find_first("D:\\bad\\*.*", Dos::kDirectory, e));
  EXPECT_EQ(critical_errors, 5);
  EXPECT_FALSE(dos.find_next(e));  // and nothing is left over from an earlier search

  EXPECT_TRUE(dos.get_current_directory('D', cwd));
  EXPECT_EQ(cwd, "bad");
}

TEST_F(DriveFixture, FileServicesForASafeReplace) {
  touch(dir.file("pool.dmi"), 7);
  ::chmod(dir.file("pool.dmi").c_str(), 0600);
  fs::create_directory(dir.file("real"));
  touch(dir.file("real/target.dmi"), 3);
  fs::create_symlink("real/target.dmi", dir.file("link.dmi"));

  EXPECT_EQ(dos.create_new_file("D:\\pool.dmi"), -1);
  EXPECT_EQ(dos.last_error(), Dos::kFileExists);
  EXPECT_EQ(dos.create_file("D:\\*.DMI"), -1);  // a pattern is not a file name
  EXPECT_FALSE(fs::exists(dir.file("*.DMI")));
  EXPECT_EQ(dos.create_new_file("D:\\nowhere\\x.dmi"), -1);
  EXPECT_EQ(dos.last_error(), Dos::kPathNotFound);
  EXPECT_EQ(dos.open_file("D:\\real", Dos::Access::Read), -1);  // a directory is not a file

  // A replaced file keeps its permissions; a link is replaced where it points.
  for (const char* target : {"D:\\POOL.DMI", "D:\\link.dmi"}) {
    const int h = dos.create_new_file("D:\\new.tmp");
    ASSERT_GE(h, 0);
    ASSERT_EQ(dos.write_file(h, "new", 3), 3);
    ASSERT_TRUE(dos.commit_file(h));
    ASSERT_TRUE(dos.close_file(h));
    ASSERT_TRUE(dos.replace_file("D:\\new.tmp", target)) << target;
  }
  EXPECT_EQ(support::read_file(dir.file("pool.dmi")), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(fs::status(dir.file("pool.dmi")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(fs::is_symlink(dir.file("link.dmi")));
  EXPECT_EQ(support::read_file(dir.file("real/target.dmi")), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_FALSE(fs::exists(dir.file("new.tmp")));

  const int h = dos.create_new_file("D:\\half.tmp");
  files.fail_writes(ENOSPC);
  EXPECT_EQ(dos.write_file(h, "12345678", 8), 4);
  EXPECT_EQ(dos.last_error(), Dos::kDiskFull);
  EXPECT_EQ(dos.write_file(h, "9", 1), 1);  // only the one write fails
  dos.close_file(h);
  EXPECT_TRUE(dos.delete_file("D:\\half.tmp"));
  EXPECT_FALSE(fs::exists(dir.file("half.tmp")));

  uint8_t attributes = 0;
  ::chmod(dir.file("pool.dmi").c_str(), 0444);
  ASSERT_TRUE(dos.get_file_attributes("D:\\pool.dmi", attributes));
  EXPECT_EQ(attributes, Dos::kArchive | Dos::kReadOnly);
  ASSERT_TRUE(dos.get_file_attributes("D:\\real", attributes));
  EXPECT_EQ(attributes, Dos::kDirectory);
}

// The files Tabrix names beside the flash (the journal) are made anew, never
// through a link, with the mode of the file they stand beside before any data, and
// renamed over their name: a link there is replaced, never written through.
TEST_F(DriveFixture, AFileMadeBesideAnotherNeverGoesThroughALink) {
  touch(dir.file("store"), 4);
  ::chmod(dir.file("store").c_str(), 0640);
  touch(dir.file("secret"), 6);
  ::chmod(dir.file("secret").c_str(), 0600);
  fs::create_symlink("secret", dir.file("store.journal"));
  // The program reaches a host file by the drive whose root holds it most closely.
  EXPECT_EQ(dos.name_of_host_file(dir.file("store")), "D:\\store");
  EXPECT_EQ(dos.name_of_host_file("/etc/hosts"), "C:\\etc\\hosts");
  std::string created;
  const int h = dos.create_unique_file("D:\\store.tmp-", "D:\\store", created);
  ASSERT_GE(h, 0);
  EXPECT_EQ(created.rfind("D:\\store.tmp-", 0), 0u) << created;
  EXPECT_EQ(created.size(), std::string("D:\\store.tmp-").size() + 6);
  const std::string host = dir.file(created.substr(3));
  // The store's mode before the first byte.
  EXPECT_EQ(fs::status(host).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(dos.write_file(h, "journal", 7), 7);
  ASSERT_TRUE(dos.commit_file(h));
  ASSERT_TRUE(dos.close_file(h));
  // Without replacing, an existing name (the link) is refused; with, the link goes.
  EXPECT_FALSE(dos.rename_file(created, "D:\\store.journal", false));
  EXPECT_EQ(dos.last_error(), Dos::kFileExists);
  ASSERT_TRUE(dos.rename_file(created, "D:\\store.journal", true));
  EXPECT_FALSE(fs::is_symlink(dir.file("store.journal")));
  EXPECT_EQ(support::read_file(dir.file("store.journal")),
            (std::vector<uint8_t>{'j', 'o', 'u', 'r', 'n', 'a', 'l'}));
  EXPECT_EQ(support::read_file(dir.file("secret")).size(), 6u);
  // Beside a file that is not there, the umask's mode.
  const mode_t mask = ::umask(027);
  const int fresh = dos.create_unique_file("D:\\new.tmp-", "D:\\none", created);
  ::umask(mask);
  ASSERT_GE(fresh, 0);
  dos.close_file(fresh);
  EXPECT_EQ(fs::status(dir.file(created.substr(3))).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(EquipmentList, ReportsTheDisketteDrives) {
  support::ScriptedMachine m;
  for (unsigned drives : {0u, 1u, 2u, 4u}) {
    m.machine().diskette_drives = drives;
    const uint16_t word = platform::equipment_list();
    EXPECT_EQ(platform::diskette_drive_count(word), drives);
    EXPECT_EQ(word & 1, drives > 0 ? 1 : 0);
  }
}

}  // namespace

namespace {

// Save's pool file replaces the file of the chosen name: whoever saves (root, or the
// file's owner), the file keeps its permission bits, owner and group where the
// process may set them.
TEST(Dos, AReplacedFileKeepsItsOwnerAndGroupWhereTheProcessMaySetThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files to another user and to run as one";
  constexpr uid_t kUser = 4242;     // an unprivileged user, by number
  constexpr gid_t kGroup = 4343;    // a group it belongs to
  constexpr gid_t kForeign = 4444;  // a group it does not belong to
  struct Case {
    const char* name;
    bool as_root;
    mode_t mode;
    gid_t group;
    mode_t mode_after;
    gid_t group_after;
  } cases[] = {
      {"root, a private file", true, 0600, kGroup, 0600, kGroup},
      {"root, a file its group reads", true, 0640, kForeign, 0640, kForeign},
      {"its owner, a file of one of its groups", false, 0640, kGroup, 0640, kGroup},
      {"its owner, a file of a group it is not in", false, 0664, kForeign, 0644, kUser},
  };
  for (const auto& c : cases) {
    support::TempDir dir;
    ::chown(dir.path().c_str(), kUser, kUser);
    const std::string target = dir.file("POOL.DMI");
    touch(target, 3);
    ::chown(target.c_str(), kUser, c.group);
    ::chmod(target.c_str(), c.mode);
    auto save = [&] {
      Dos dos;
      dos.map_drive('D', dir.path());
      const int h = dos.create_new_file("D:\\TBX00001.$$$");
      const bool written =
          h >= 0 && dos.write_file(h, "new", 3) == 3 && dos.commit_file(h) && dos.close_file(h);
      return written && dos.replace_file("D:\\TBX00001.$$$", "D:\\POOL.DMI");
    };
    if (c.as_root) {
      EXPECT_TRUE(save()) << c.name;
    } else {
      const pid_t child = ::fork();
      if (child == 0) {
        const bool dropped = ::setgroups(1, &kGroup) == 0 && ::setgid(kUser) == 0 && ::setuid(kUser) == 0;
        ::_exit(dropped && save() ? 0 : 1);
      }
      int status = -1;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
    }
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(support::read_file(target), (std::vector<uint8_t>{'n', 'e', 'w'})) << c.name;
    EXPECT_EQ(st.st_mode & 07777, c.mode_after) << c.name;
    EXPECT_EQ(st.st_uid, kUser) << c.name;
    EXPECT_EQ(st.st_gid, c.group_after) << c.name;
  }
}

}  // namespace
