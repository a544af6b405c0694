// The file selection dialog over a directory tree mapped as drive D: the listing
// and its pages, the keys of the list and the fields, "..", drive changes, the
// entry line, long host names and long directories, and unreadable directories.
#include "pool/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstring>
#include <ctime>
#include <filesystem>

#include "pc/keyboard.h"
#include "support/screen_reader.h"
#include "support/scripted_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace {

namespace fs = std::filesystem;
using support::attr_at;
using support::char_at;
using support::screen_dump;
using support::screen_text;
namespace key = ui::key;

constexpr uint8_t kValue = 0x79;
constexpr uint8_t kHighlight = kValue ^ 0x77;  // a highlighted value cell
constexpr uint16_t kFail = 0xFFFF;

uint16_t ch(char c) { return platform::bios_key_for_char(static_cast<unsigned char>(c)); }
uint16_t ctrl(char letter) {
  return platform::bios_key_for_char(static_cast<unsigned char>(letter - 'A' + 1));
}

using support::local_time;

struct DialogTest : ::testing::Test {
  support::ScriptedMachine machine;
  support::TempDir tree;

  void SetUp() override {
    machine.machine().dos.map_drive('D', tree.path());
    machine.machine().dos.critical_error_handler = [this] { ui::critical_error_handler(input()); };
    files().dialog_path = "D:\\";
  }
  // The run's dialog state and keyboard.
  pool::FileSelection& files() { return machine.session().files; }
  ui::Input& input() { return machine.session().input; }

  void file(const std::string& name, size_t size = 0, time_t when = 0) {
    const std::string path = tree.file(name);
    support::write_file(path, std::vector<uint8_t>(size, 'x'));
    if (when) stamp(name, when);
  }
  void directory(const std::string& name, time_t when = 0) {
    fs::create_directories(tree.file(name));
    if (when) stamp(name, when);
  }
  void stamp(const std::string& name, time_t when) {
    struct timeval times[2] = {{when, 0}, {when, 0}};
    ::utimes(tree.file(name).c_str(), times);
  }

  // Runs the dialog the way the commands do, until it returns 0 (how it ended is in
  // `ended`) or the keys run out (-1). `calls` counts its runs.
  int calls = 0;
  pool::DialogEnd ended = pool::DialogEnd::Again;
  int run(std::initializer_list<uint16_t> keys) {
    machine.keys(keys);
    calls = 0;
    try {
      for (;;) {
        ++calls;
        ended = pool::select_file(files(), input(), files().file_path, pool::kDialogRow);
        if (ended != pool::DialogEnd::Again) return 0;
      }
    } catch (const platform::KeyScriptEnded&) {
      return -1;
    }
  }

  // The entry line of list row i (0 = screen row 8), columns 32 to 71.
  static std::string entry(int i) { return screen_text(32, 8 + i, 40); }
  static std::string entry_name(int i) { return screen_text(32, 8 + i, 12); }
  static bool highlighted(int column, int row) { return attr_at(column, row) == kHighlight; }
};

// 20 files and 2 directories that match the pattern in a drive's root: the
// directories first, 15 and 7 entries on the two pages, wrapping within a page,
// and the PgDn bounds.
struct PagingTest : DialogTest {
  void SetUp() override {
    DialogTest::SetUp();
    for (int i = 1; i <= 20; ++i) file("F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".DMI", 10);
    directory("DIR1.DMI");
    directory("DIR2.DMI");
    file("NOTES.TXT");  // neither is matched by the pattern
    directory("OTHER");
  }
};

TEST_F(PagingTest, DirectoriesFirstThenPagesOfFifteen) {
  EXPECT_EQ(run({}), -1);
  EXPECT_EQ(entry_name(0), "DIR1     DMI");
  EXPECT_EQ(screen_text(45, 8, 10), "<DIR>     ");
  EXPECT_EQ(entry_name(1), "DIR2     DMI");
  EXPECT_EQ(entry_name(2), "F01      DMI");
  EXPECT_EQ(entry_name(14), "F13      DMI") << screen_dump();
  EXPECT_EQ(screen_text(32, 5, 16), "Directory : D:\\ ");
  EXPECT_EQ(screen_text(32, 6, 20), "     File : *.DMI   ");
  // The list has the focus: the first entry is highlighted, and nothing else.
  for (int column = 32; column <= 71; ++column) EXPECT_TRUE(highlighted(column, 8)) << column;
  EXPECT_FALSE(highlighted(32, 9));
  EXPECT_FALSE(highlighted(44, 5));
  EXPECT_FALSE(highlighted(44, 6));
}

TEST_F(PagingTest, MovingOverThePages) {
  struct Case {
    const char* what;
    std::initializer_list<uint16_t> keys;
    const char* chosen;
  } cases[] = {
      {"Down from the 7th entry of page 2 wraps to its first",
       {key::PgDn, key::Up, key::Down, key::Enter},
       "F14.DMI"},
      {"Up from the first row wraps to the page's last entry", {key::PgDn, key::Up, key::Enter}, "F20.DMI"},
      {"PgDn on the last page does nothing", {key::PgDn, key::PgDn, key::Down, key::Enter}, "F15.DMI"},
      {"PgDn from row 12 to a page of 7 moves up to its 7th entry",
       {key::Up, key::Up, key::Up, key::PgDn, key::Enter},
       "F20.DMI"},
      {"PgUp keeps the row", {key::Down, key::Down, key::Down, key::PgDn, key::PgUp, key::Enter}, "F02.DMI"},
      {"PgUp on the first page does nothing", {key::PgUp, key::Down, key::Down, key::Enter}, "F01.DMI"},
  };
  for (const auto& c : cases) {
    files().file_path = files().file_pattern = "*.DMI";
    files().dialog_path = "D:\\";
    ASSERT_EQ(run(c.keys), 0) << c.what;
    EXPECT_EQ(ended, pool::DialogEnd::Chosen) << c.what;
    EXPECT_EQ(files().file_path, std::string("D:\\") + c.chosen) << c.what;
    EXPECT_EQ(files().file_pattern, c.chosen) << c.what;
  }
  // The second page shows 7 entries and blank rows below them.
  files().file_path = files().file_pattern = "*.DMI";
  EXPECT_EQ(run({key::PgDn}), -1);
  EXPECT_EQ(entry_name(0), "F14      DMI");
  EXPECT_EQ(entry_name(6), "F20      DMI");
  EXPECT_EQ(entry(7), std::string(40, ' '));
  EXPECT_EQ(attr_at(22, 22), kValue);
}

TEST_F(PagingTest, TheNamedFileIsSelectedOnEntryAndEscChangesNothing) {
  files().file_path = "D:\\f17.dmi";  // found without regard to case
  EXPECT_EQ(run({}), -1);
  EXPECT_EQ(entry_name(0), "F14      DMI");
  EXPECT_TRUE(highlighted(32, 11)) << screen_dump();

  files().file_path = "D:\\F17.DMI";
  files().file_pattern = "*.DMI";
  EXPECT_EQ(run({key::Down, key::Esc}), 0);
  EXPECT_EQ(ended, pool::DialogEnd::GivenUp);
  EXPECT_EQ(files().file_path, "D:\\F17.DMI");
  EXPECT_EQ(files().file_pattern, "*.DMI");
}

TEST_F(DialogTest, ParentDirectoryUpToARootThatKeepsItsBackslash) {
  directory("A/B");
  directory("A/C");
  files().dialog_path = "D:\\A\\B";
  files().file_path = "D:\\A\\B\\*.*";
  files().file_pattern = "*.*";
  // In B: ".", ".." and nothing else; Down to "..", Enter.
  EXPECT_EQ(run({}), -1);
  EXPECT_EQ(entry_name(0), ".           ");
  EXPECT_EQ(entry_name(1), "..          ");
  EXPECT_EQ(screen_text(45, 9, 10), "<DIR>     ");
  EXPECT_EQ(run({key::Down, key::Enter}), -1);
  EXPECT_EQ(files().dialog_path, "D:\\A");
  EXPECT_EQ(files().file_path, "D:\\A\\*.*");
  EXPECT_EQ(screen_text(44, 5, 5), "D:\\A ");
  EXPECT_EQ(entry_name(2), "B           ");
  // Enter on "." does nothing; ".." from A reaches the root, which keeps its "\".
  EXPECT_EQ(run({key::Enter, key::Down, key::Enter}), -1);
  EXPECT_EQ(files().dialog_path, "D:\\");
  EXPECT_EQ(screen_text(44, 5, 4), "D:\\ ");
  EXPECT_EQ(entry_name(0), "A           ");  // a root lists no "." and ".."
  // And into a directory again.
  EXPECT_EQ(run({key::Enter, key::Down, key::Down, key::Down, key::Enter}), -1);
  EXPECT_EQ(files().dialog_path, "D:\\A\\C");
}

TEST_F(DialogTest, EntryLineShowsNameExtensionSizeDateAndTime) {
  file("REPORT.DMI", 1234, local_time(2005, 3, 7, 14, 5));
  file("ABCDEF", 0, local_time(1999, 12, 31, 0, 30));
  file("NOON.DMI", 4294967, local_time(2010, 10, 1, 12, 0));
  file("NINE.DMI", 7, local_time(2024, 1, 2, 9, 7));
  directory("SUB.D", local_time(2001, 6, 9, 23, 59));
  files().file_path = files().file_pattern = "*.*";
  EXPECT_EQ(run({}), -1);
  EXPECT_EQ(entry(0), "SUB      D   <DIR>      06-09-01  11:59p");
  EXPECT_EQ(entry(1), "ABCDEF                  12-31-99  12:30a");
  EXPECT_EQ(entry(2), "NINE     DMI          7 01-02-24   9:07a");
  EXPECT_EQ(entry(3), "NOON     DMI    4294967 10-01-10  12:00p");
  EXPECT_EQ(entry(4), "REPORT   DMI       1234 03-07-05   2:05p");
  for (int column = 32; column <= 71; ++column) EXPECT_EQ(attr_at(column, 10), kValue) << column;
}

TEST_F(DialogTest, TypingOnTheFileFieldStartsANewName) {
  file("OLD.DMI");
  // Tab: directory field, Tab: file field; "X" replaces the pattern.
  EXPECT_EQ(run({key::Tab, key::Tab, ch('X')}), -1);
  EXPECT_EQ(screen_text(44, 6, 3), "X  ");
  EXPECT_EQ(machine.machine().video.cursor_column() + 1, 45);
  EXPECT_EQ(machine.machine().video.cursor_row() + 1, 6);

  files().file_path = files().file_pattern = "*.DMI";
  ASSERT_EQ(run({key::Tab, key::Tab, ch('X'), key::Enter}), 0);
  EXPECT_EQ(ended, pool::DialogEnd::Chosen);
  EXPECT_EQ(files().file_path, "D:\\X");
  EXPECT_EQ(files().file_pattern, "X");

  // Esc in the field keeps the pattern; keys without a character on the list do nothing.
  files().file_path = files().file_pattern = "*.DMI";
  ASSERT_EQ(run({key::Backspace, key::Left, key::Right, ch('Q'), key::ShiftTab, key::Enter, ch('Z'), key::Esc,
                 key::Esc}),
            0);
  EXPECT_EQ(ended, pool::DialogEnd::GivenUp);
  EXPECT_EQ(files().file_pattern, "*.DMI");
  EXPECT_EQ(calls, 1);

  // A typed pattern becomes the listing's pattern.
  files().file_path = files().file_pattern = "*.DMI";
  ASSERT_EQ(run({key::Tab, key::Tab, ch('*'), ch('.'), ch('*'), key::Enter}), 0);
  EXPECT_EQ(files().file_pattern, "*.*");
  EXPECT_EQ(files().file_path, "D:\\*.*");
}

TEST_F(DialogTest, NoEntryMessageAndFocusWithoutAList) {
  file("A.TXT");
  EXPECT_EQ(run({}), -1);
  EXPECT_EQ(screen_text(36, 8, 30), "   !!! No file be found !!!   ");
  EXPECT_EQ(attr_at(40, 8), 0xFC);
  EXPECT_EQ(attr_at(22, 15), kValue);
  EXPECT_TRUE(highlighted(44, 6));
  EXPECT_TRUE(highlighted(55, 6));
  EXPECT_FALSE(highlighted(56, 6));
  // Tab skips the empty list: file field, directory field, file field.
  EXPECT_EQ(run({key::Tab}), -1);
  EXPECT_TRUE(highlighted(44, 5));
  EXPECT_TRUE(highlighted(71, 5));
  EXPECT_FALSE(highlighted(44, 6));
  EXPECT_EQ(run({key::Tab, key::Tab, key::ShiftTab, key::ShiftTab}), -1);
  EXPECT_TRUE(highlighted(44, 6));
  EXPECT_FALSE(highlighted(44, 5));

  // Below a root as well: ".", ".." and a directory that do not match the pattern
  // are not entries, so the list is empty and says so.
  directory("SUB/INNER");
  file("SUB/B.TXT");
  files().dialog_path = "D:\\SUB";
  files().file_path = "D:\\SUB\\*.DMI";
  EXPECT_EQ(run({}), -1);
  EXPECT_EQ(screen_text(36, 8, 30), "   !!! No file be found !!!   ") << screen_dump();
  EXPECT_EQ(entry(1), std::string(40, ' '));
  EXPECT_TRUE(highlighted(44, 6));
}

TEST_F(DialogTest, DriveChangeWithCtrlAndALetter) {
  file("X.DMI");
  auto& dos = machine.machine().dos;
  const auto box_shown = [] {
    return screen_text(37, 7, 31) == "     !!! Path not exist !!!    " &&
           screen_text(37, 8, 31) == "   Press any key to continue   " && attr_at(37, 7) == 0x26 &&
           char_at(36, 6) == 0xC9;  // the frame's corner
  };
  // No diskette drives: Ctrl-B and Ctrl-A show the path error; a key closes it and
  // the dialog goes on where it was.
  for (uint16_t k : {ctrl('B'), ctrl('A')}) {
    EXPECT_EQ(run({k}), -1);
    EXPECT_TRUE(box_shown()) << screen_dump();
    EXPECT_EQ(run({k, ch(' ')}), -1);
    EXPECT_FALSE(box_shown());
    EXPECT_TRUE(highlighted(32, 8));
    EXPECT_EQ(run({k, ch(' '), key::Enter}), 0);
    EXPECT_EQ(files().file_path, "D:\\X.DMI");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(files().dialog_path, "D:\\");
    files().file_path = files().file_pattern = "*.DMI";
  }
  // One diskette drive without a diskette: Ctrl-B is refused by the equipment list,
  // Ctrl-A reaches the drive, which answers with a critical error.
  machine.machine().diskette_drives = 1;
  dos.set_drive_ready('A', false);
  EXPECT_EQ(run({ctrl('B'), ch(' '), ctrl('A')}), -1);
  EXPECT_TRUE(box_shown());
  EXPECT_EQ(input().last_key, kFail);  // the critical-error handler's mark
  EXPECT_EQ(run({ctrl('Q')}), -1);     // a drive that is not there at all
  EXPECT_TRUE(box_shown());
  EXPECT_EQ(files().dialog_path, "D:\\");

  // Ctrl-C: drive C with its current directory, listed by the next call. Drive C
  // is the host root; its current directory is made short here so that the whole
  // path fits the field, wherever the tests run.
  ASSERT_TRUE(dos.change_directory("C:\\tmp"));
  EXPECT_EQ(run({ctrl('C')}), -1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(files().dialog_path, "C:\\tmp");
  EXPECT_EQ(files().file_path, "C:\\tmp\\*.DMI");
  EXPECT_EQ(screen_text(44, 5, 6), "C:\\tmp");
}

TEST_F(DialogTest, TypingADirectory) {
  directory("Pools/Old");
  directory("Other");
  auto& dos = machine.machine().dos;
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"D:\\Pools", "D:\\Pools"}, {"d:\\pools\\old", "D:\\Pools\\Old"}, {"pools", "D:\\Pools"},
      {"\\Other", "D:\\Other"},   {"Pools\\Old\\..", "D:\\Pools"},
  };
  for (const auto& c : cases) {
    files().dialog_path = "D:\\";
    files().file_path = files().file_pattern = "*.DMI";
    machine.keys({key::Tab});  // list -> directory field
    for (const char* p = c.typed; *p; ++p) machine.keys({ch(*p)});
    EXPECT_EQ(run({key::Enter}), -1) << c.typed;
    EXPECT_EQ(calls, 2) << c.typed;
    EXPECT_EQ(files().dialog_path, c.shown) << c.typed;
    EXPECT_EQ(screen_text(44, 5, static_cast<int>(std::strlen(c.shown))), c.shown) << c.typed;
  }
  // A directory that does not exist: the path error, then the field again, with
  // the typed text to mend; Esc leaves the shown directory as it was.
  files().dialog_path = "D:\\Pools";
  files().file_path = "D:\\Pools\\*.DMI";
  EXPECT_EQ(run({key::Tab, ch('Z'), key::Enter}), -1);
  EXPECT_EQ(screen_text(37, 7, 31), "     !!! Path not exist !!!    ");
  EXPECT_EQ(screen_text(44, 5, 8), "Z       ");  // the typed text stands as the value
  EXPECT_EQ(run({key::Tab, ch('Z'), key::Enter, ch(' ')}), -1);
  EXPECT_EQ(screen_text(44, 5, 2), "Z ");  // in the editor again, to be mended
  EXPECT_EQ(attr_at(44, 5), 0x07);
  EXPECT_EQ(run({key::Tab, ch('Z'), key::Enter, ch(' '), key::Esc}), -1);
  EXPECT_EQ(screen_text(44, 5, 9), "D:\\Pools ");
  EXPECT_TRUE(highlighted(44, 5));
  EXPECT_EQ(files().dialog_path, "D:\\Pools");
  EXPECT_EQ(calls, 1);
  // Enter on the field with the same directory changes nothing.
  EXPECT_EQ(run({key::Tab, key::Enter, key::Enter}), -1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dos.current_directory('D'), "Pools");
}

TEST_F(DialogTest, LongNamesAreListedRecognisablyAndChosenWhole) {
  file("tabrix-backup-2024-01.dmi", 5);
  file("tabrix-backup-2024-02.dmi", 6);
  file("a.b.dmi", 7);
  file("MÜLLER.DMI", 8);
  directory("a very long directory name");
  files().file_path = files().file_pattern = "*.*";
  EXPECT_EQ(run({}), -1);
  EXPECT_EQ(entry_name(0), "a very long\xAF");
  EXPECT_EQ(attr_at(43, 8), 0x7E ^ 0x77);  // the mark, yellow, in the highlight
  EXPECT_EQ(attr_at(43, 11), 0x7E);
  EXPECT_EQ(entry_name(1), "a.b.dmi     ");
  EXPECT_EQ(entry_name(2), "M\x9ALLER   DMI");
  EXPECT_EQ(entry_name(3), "tabrix-back\xAF");
  EXPECT_EQ(entry_name(4), "tabrix-back\xAF");
  // The selected entry's whole name stands above the list while its line cuts it.
  EXPECT_EQ(screen_text(32, 7, 27), "a very long directory name ");
  EXPECT_EQ(run({key::Down}), -1);
  EXPECT_EQ(screen_text(32, 7, 10), std::string(10, ' '));
  EXPECT_EQ(run({key::Down, key::Down, key::Down, key::Down}), -1);
  EXPECT_EQ(screen_text(32, 7, 26), "tabrix-backup-2024-02.dmi ");
  EXPECT_EQ(attr_at(32, 7), kValue);

  ASSERT_EQ(run({key::Down, key::Down, key::Down, key::Down, key::Enter}), 0);
  EXPECT_EQ(files().file_path, "D:\\tabrix-backup-2024-02.dmi");
  // The file field shows a long name cut, with the continuation mark.
  EXPECT_EQ(run({}), -1);
  EXPECT_EQ(screen_text(44, 6, 12), "tabrix-back\xAF");
  EXPECT_EQ(entry_name(0), "tabrix-back\xAF");  // the listing's pattern is now its name
  EXPECT_EQ(entry(1), std::string(40, ' '));
  EXPECT_TRUE(highlighted(32, 8));  // and it is selected
  // A long name can be typed whole.
  const std::string typed = "tabrix-backup-2024-03-before-the-flash-update.dmi";
  machine.keys({key::Tab, key::Tab});
  for (char c : typed) machine.keys({ch(c)});
  ASSERT_EQ(run({key::Enter}), 0);
  EXPECT_EQ(files().file_path, "D:\\" + typed);
}

TEST_F(DialogTest, ADeepDirectoryShowsItsTailAndStaysUsable) {
  const std::string deep = "level-one/level-two/level-three/level-four";
  directory(deep);
  file(deep + "/DEEP.DMI");
  files().dialog_path = "D:\\level-one\\level-two\\level-three\\level-four";
  files().file_path = files().dialog_path + "\\*.*";
  files().file_pattern = "*.*";
  EXPECT_EQ(run({}), -1);
  EXPECT_EQ(char_at(44, 5), 0xAE);
  EXPECT_EQ(screen_text(45, 5, 27), files().dialog_path.substr(files().dialog_path.size() - 27));
  EXPECT_EQ(char_at(72, 5), ' ');
  // Its file can be chosen, ".." works, and the whole path can be edited.
  ASSERT_EQ(run({key::Down, key::Down, key::Enter}), 0);
  EXPECT_EQ(files().file_path, "D:\\level-one\\level-two\\level-three\\level-four\\DEEP.DMI");
  files().file_path = files().dialog_path + "\\*.*";
  files().file_pattern = "*.*";
  EXPECT_EQ(run({key::Down, key::Enter}), -1);  // ".", "..", DEEP.DMI
  EXPECT_EQ(files().dialog_path, "D:\\level-one\\level-two\\level-three");
  // Enter on the field offers the whole path; End, 12 Backspaces and Enter go up one level.
  machine.keys({key::Tab, key::Enter, key::End});
  for (int i = 0; i < 12; ++i) machine.keys({key::Backspace});
  EXPECT_EQ(run({key::Enter}), -1);
  EXPECT_EQ(files().dialog_path, "D:\\level-one\\level-two");
}

// A directory that cannot be searched (a critical error) shows the path error, not
// an empty list, and leaves the user on the directory field.
TEST_F(DialogTest, AnUnreadableDirectoryShowsThePathError) {
  directory("bad");
  file("bad/X.DMI");
  machine.machine().dos.unreadable_directories.insert(tree.file("bad"));
  files().file_path = files().file_pattern = "*.*";
  EXPECT_EQ(run({key::Enter}), -1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(files().dialog_path, "D:\\bad");
  EXPECT_EQ(input().last_key, kFail);
  EXPECT_EQ(screen_text(37, 7, 31), "     !!! Path not exist !!!    ") << screen_dump();
  EXPECT_EQ(screen_text(36, 10, 30).find("No file be found"), std::string::npos);
  // After the box, the directory field leads elsewhere.
  EXPECT_EQ(run({ch(' '), ch('\\'), key::Enter}), -1);
  EXPECT_EQ(files().dialog_path, "D:\\");
}

}  // namespace
