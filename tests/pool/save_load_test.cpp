// "Save DMI FILE" and "Load DMI FILE" driven through the real program's menu over
// the scripted machine, with pool files in a temporary tree mapped as drive D:.
// Save: the whole pool, an empty pool, failures that are reported and never leave
// a half-written file; Load: the answers, an empty inventory, files of the wrong
// kind, read-only files, and BIOS refusals.
#include "pool/save_load.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "bios/inventory.h"
#include "pc/keyboard.h"
#include "pool/pool_file.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"
#include "smbios/smbios_table.h"
#include "support/form_scenario.h"
#include "support/probe_keys.h"
#include "support/screen_reader.h"
#include "support/scripted_machine.h"
#include "ui/keyboard.h"

namespace {

namespace fs = std::filesystem;
namespace key = ui::key;
using platform::StoredStructure;
using platform::pnp::DMI_ADD_STRUCTURE_FAILED;
using support::make_structure;
using support::screen_dump;
using support::screen_text;

uint16_t ch(char c) { return platform::bios_key_for_char(static_cast<unsigned char>(c)); }
constexpr uint16_t kCtrlD = 0x2004;
constexpr uint16_t kLeft = key::Left;

std::vector<uint8_t> structure_bytes(const StoredStructure& s) { return platform::serialize_table({s}); }

// A pool file of the given structures.
std::vector<uint8_t> pool_bytes(const std::vector<StoredStructure>& structures) {
  return support::pool_bytes(structures, 0x40);
}

// The structures a pool file holds, in order.
std::vector<std::vector<uint8_t>> records_of(const std::vector<uint8_t>& file) {
  std::vector<std::vector<uint8_t>> out;
  size_t at = 8;
  for (uint16_t i = 0; i < platform::get_word(&file[4]); ++i) {
    const uint16_t n = platform::get_word(&file[at]);
    out.emplace_back(file.begin() + static_cast<long>(at) + 2, file.begin() + static_cast<long>(at + 2 + n));
    at += 2u + n;
  }
  return out;
}

// The structures of types 0 to 15 as bytes, handles left out (a load gives new ones).
std::vector<std::vector<uint8_t>> contents(const std::vector<StoredStructure>& table) {
  std::vector<std::vector<uint8_t>> out;
  for (auto s : table) {
    if (s.type() > 15) continue;
    s.set_handle(0);
    out.push_back(structure_bytes(s));
  }
  return out;
}
std::vector<std::vector<uint8_t>> without_handles(std::vector<std::vector<uint8_t>> records) {
  for (auto& r : records) r[2] = r[3] = 0;
  return records;
}

// A file or directory that nobody may change, root included: the immutable
// attribute where the file system has it, else (for other users) no write
// permission. Given back when the test ends.
class Unwritable {
 public:
  // `keep_mode`: only the attribute, the permission bits stay (a file that looks
  // writable but is not, as another user's file is).
  explicit Unwritable(const std::string& path, bool keep_mode = false) : path_(path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) ::close(fd);
    if (!keep_mode) ::chmod(path.c_str(), fs::is_directory(path) ? 0555 : 0444);
    works_ = immutable_ || (::geteuid() != 0 && !keep_mode);
  }
  ~Unwritable() {
    if (!immutable_) return;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
  }
  bool works() const { return works_; }

 private:
  std::string path_;
  bool immutable_ = false, works_ = false;
};

struct SaveLoadTest : ::testing::Test {
  support::TempDir tree;
  std::unique_ptr<support::ScriptedMachine> machine;

  void SetUp() override { boot(support::ScriptedMachine::sample_table()); }

  void boot(const std::vector<uint8_t>& table, uint16_t storage_size = 8192) {
    machine.reset();
    machine = std::make_unique<support::ScriptedMachine>(table, storage_size);
    machine->machine().dos.map_drive('D', tree.path());
  }

  void type(const std::string& text) {
    for (char c : text) machine->keys({ch(c)});
  }
  // From the menu's first item: the item's panel, Enter, drive D: in the dialog.
  void open_dialog(int lefts) {
    for (int i = 0; i < lefts; ++i) machine->keys({kLeft});
    machine->keys({key::Enter, kCtrlD});
  }
  // Save: to the file field, a name, Enter.
  void save_as(const std::string& name) {
    open_dialog(1);
    machine->keys({key::Tab, key::Tab});
    type(name);
    machine->keys({key::Enter});
  }
  // Load: a name typed on the file field.
  void load(const std::string& name) {
    open_dialog(2);
    machine->keys({key::Tab, key::Tab});
    type(name);
    machine->keys({key::Enter});
  }
  void run() {
    machine->run({});
    ASSERT_TRUE(machine->script_ended()) << screen_dump();
  }
  // Runs `keys` and gives the screen as it was the first time the program waited
  // for a key with `text` on it ("" when it never was).
  std::string screen_showing(const std::string& text, std::vector<uint16_t> keys) {
    std::string seen;
    support::ProbeKeys::install(std::move(keys), [&](size_t) {
      if (seen.empty() && box_says(text)) seen = screen_dump();
    });
    machine->run({});
    EXPECT_TRUE(machine->script_ended()) << screen_dump();
    return seen;
  }
  // The keys that reach the Load dialog's file field and name a file there.
  static std::vector<uint16_t> load_keys(const std::string& name) {
    std::vector<uint16_t> keys = {kLeft, kLeft, key::Enter, kCtrlD, key::Tab, key::Tab};
    for (char c : name) keys.push_back(ch(c));
    keys.push_back(key::Enter);
    return keys;
  }

  std::vector<std::string> files_in_tree() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(tree.path())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  bool box_says(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
      if (support::screen_row(row).find(text) != std::string::npos) return true;
    return false;
  }
};

// A show-only form's strings are read-only in that form only: after the BIOS
// Information form was opened and left, the dialog's file field still takes a name.
TEST_F(SaveLoadTest, AShowOnlyFormLeavesTheFileFieldTypeable) {
  machine->keys({key::Enter, key::Esc});  // BIOS Information opens show-only
  save_as("after.dmi");
  run();
  EXPECT_TRUE(fs::exists(tree.file("after.dmi"))) << screen_dump();
}

TEST_F(SaveLoadTest, SaveWritesEveryStructureOfTheFlash) {
  const auto flash = machine->flash();
  save_as("board.dmi");
  run();
  const auto file = support::read_file(tree.file("board.dmi"));
  ASSERT_GE(file.size(), 20u);
  EXPECT_TRUE(pool::is_pool_image(file.data(), file.size(), 8192));
  std::vector<std::vector<uint8_t>> expected;
  for (const auto& s : flash)
    if (s.type() <= 15) expected.push_back(structure_bytes(s));
  EXPECT_EQ(records_of(file), expected);  // handles as they were, in chain order
  EXPECT_EQ(files_in_tree(), (std::vector<std::string>{"board.dmi"}));  // nothing left beside it
  // The panel is back and the flash is as it was.
  EXPECT_EQ(screen_text(26, 11, 51), " *** Press [ENTER] to select DMI file for save *** ");
  EXPECT_TRUE(machine->set_calls().empty());
  EXPECT_EQ(machine->flash_bytes(), support::ScriptedMachine::sample_table());
}

TEST_F(SaveLoadTest, SaveOfAnEmptyInventoryWritesTwentyBytes) {
  boot({});
  save_as("EMPTY.DMI");
  run();
  const auto file = support::read_file(tree.file("EMPTY.DMI"));
  ASSERT_EQ(file.size(), 20u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "IMD$");
  EXPECT_EQ(platform::get_word(&file[4]), 0);
  EXPECT_EQ(std::string(file.begin() + 8, file.end()), "KORVEDMIPOOL");
}

TEST_F(SaveLoadTest, SaveOverAGoodFileThatFailsLeavesItWhole) {
  const std::vector<uint8_t> good = pool_bytes({make_structure(1, 1, {1, 2, 3, 4}, {"Good"})});
  support::write_file(tree.file("KEEP.DMI"), good);
  machine->files().fail_writes(ENOSPC);
  open_dialog(1);
  machine->keys({key::Enter});  // the listed file, selected
  run();
  EXPECT_TRUE(box_says("!!! DMI file not saved !!!")) << screen_dump();
  EXPECT_TRUE(box_says("Cannot write the file: Disk full"));
  EXPECT_TRUE(box_says("D:\\KEEP.DMI"));
  EXPECT_EQ(support::read_file(tree.file("KEEP.DMI")), good);
  EXPECT_EQ(files_in_tree(), (std::vector<std::string>{"KEEP.DMI"}));

  // A second Save of the same name succeeds.
  boot(support::ScriptedMachine::sample_table());
  open_dialog(1);
  machine->keys({key::Enter});
  run();
  EXPECT_FALSE(box_says("!!! DMI file not saved !!!"));
  const auto saved = support::read_file(tree.file("KEEP.DMI"));
  EXPECT_NE(saved, good);
  EXPECT_TRUE(pool::is_pool_image(saved.data(), saved.size(), 8192));
}

TEST_F(SaveLoadTest, SaveFailuresAreNamedAndChangeNothing) {
  fs::create_directory(tree.file("SUB.DMI"));
  support::write_file(tree.file("plain"), {1, 2, 3});
  support::write_file(tree.file("LOCKED.DMI"), {9, 9, 9});
  ::chmod(tree.file("LOCKED.DMI").c_str(), 0444);

  struct Case {
    const char* name;
    const char* failure;
  } cases[] = {
      {"SUB.DMI", "A directory has this name:"},
      {"plain\\x.dmi", "Cannot create the file: Path not found"},    // a path through a file
      {"nowhere\\x.dmi", "Cannot create the file: Path not found"},  // a directory that does not exist
      {"LOCKED.DMI", "The file is read-only:"},
  };
  for (const auto& c : cases) {
    boot(support::ScriptedMachine::sample_table());
    save_as(c.name);
    run();
    EXPECT_TRUE(box_says("!!! DMI file not saved !!!")) << c.name << "\n" << screen_dump();
    EXPECT_TRUE(box_says(c.failure)) << c.name << "\n" << screen_dump();
  }
  EXPECT_EQ(support::read_file(tree.file("LOCKED.DMI")), (std::vector<uint8_t>{9, 9, 9}));
  EXPECT_EQ(support::read_file(tree.file("plain")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(fs::is_empty(tree.file("SUB.DMI")));
  EXPECT_EQ(files_in_tree(), (std::vector<std::string>{"LOCKED.DMI", "SUB.DMI", "plain"}));
}

// A directory in which nobody may create a file. Root ignores permission bits, so
// the directory is made immutable (the file system's "i" attribute), which binds
// root too; where that is not available only another user can run this.
TEST_F(SaveLoadTest, SaveIntoADirectoryWithoutWritePermission) {
  fs::create_directory(tree.file("closed"));
  Unwritable closed(tree.file("closed"));
  if (!closed.works()) GTEST_SKIP() << "the file system cannot make a directory unwritable for root";
  save_as("closed\\x.dmi");
  run();
  EXPECT_TRUE(box_says("!!! DMI file not saved !!!")) << screen_dump();
  EXPECT_TRUE(box_says("Cannot create the file: Access denied"));
  EXPECT_TRUE(box_says("D:\\closed\\x.dmi"));
  EXPECT_TRUE(fs::is_empty(tree.file("closed")));
}

// Save puts a new file in place of an existing one only where this user may write
// that file: one the user may not write (looking writable, as another user's file
// does) and a name that is a pipe are refused and stay as they were; a file the
// user may write in a directory where no new file can be made is written in place;
// a replaced file keeps its permission bits.
TEST_F(SaveLoadTest, SaveReplacesOnlyWhatThisUserMayWrite) {
  const std::vector<uint8_t> old_bytes = {7, 7, 7};
  support::write_file(tree.file("GUARDED.DMI"), old_bytes);
  Unwritable guarded(tree.file("GUARDED.DMI"), true);
  ASSERT_EQ(::mkfifo(tree.file("PIPE.DMI").c_str(), 0644), 0);
  fs::create_directory(tree.file("closed"));
  support::write_file(tree.file("closed/INSIDE.DMI"), old_bytes);
  ::chmod(tree.file("closed/INSIDE.DMI").c_str(), 0640);
  Unwritable closed(tree.file("closed"), true);
  support::write_file(tree.file("MODE.DMI"), old_bytes);
  ::chmod(tree.file("MODE.DMI").c_str(), 0600);

  struct Case {
    const char* name;
    const char* file;
    bool needs_attribute;
    const char* failure;  // nullptr: saved, with the permission bits below
    unsigned mode;
  } const cases[] = {
      {"GUARDED.DMI", "GUARDED.DMI", true, "Cannot write the file: Access denied", 0644},
      {"PIPE.DMI", "PIPE.DMI", false, "This name is not a file (a device or a pipe):", 0644},
      {"closed\\INSIDE.DMI", "closed/INSIDE.DMI", true, nullptr, 0640},
      {"MODE.DMI", "MODE.DMI", false, nullptr, 0600},
  };
  for (const Case& c : cases) {
    if (c.needs_attribute && !guarded.works()) continue;  // the file system has no immutable attribute
    boot(support::ScriptedMachine::sample_table());
    save_as(c.name);
    run();
    struct stat st {};
    ASSERT_EQ(::stat(tree.file(c.file).c_str(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
    if (c.failure) {
      EXPECT_TRUE(box_says("!!! DMI file not saved !!!")) << c.name << "\n" << screen_dump();
      EXPECT_TRUE(box_says(c.failure)) << c.name << "\n" << screen_dump();
      if (S_ISREG(st.st_mode))
        EXPECT_EQ(support::read_file(tree.file(c.file)), old_bytes) << c.name;
      else
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << c.name;
    } else {
      EXPECT_FALSE(box_says("!!! DMI file not saved !!!")) << c.name << "\n" << screen_dump();
      const auto saved = support::read_file(tree.file(c.file));
      EXPECT_TRUE(pool::is_pool_image(saved.data(), saved.size(), 8192)) << c.name;
    }
  }
  EXPECT_EQ(files_in_tree(), (std::vector<std::string>{"GUARDED.DMI", "MODE.DMI", "PIPE.DMI", "closed"}));
  EXPECT_EQ(fs::directory_iterator(tree.file("closed"))->path().filename(), "INSIDE.DMI");
}

TEST_F(SaveLoadTest, APoolThatWouldNotFitAReadableFileIsNotWritten) {
  // A flash filled to its storage size: the records' length words and the frame
  // make the file longer than a reader accepts.
  const auto table = support::ScriptedMachine::sample_table();
  boot(table, static_cast<uint16_t>(table.size()));
  save_as("FULL.DMI");
  run();
  EXPECT_TRUE(box_says("The DMI structures do not fit a pool file")) << screen_dump();
  EXPECT_TRUE(box_says("of at most " + std::to_string(table.size() + 12) + " bytes"));
  EXPECT_TRUE(files_in_tree().empty());
}

TEST_F(SaveLoadTest, ATypedPatternListsInsteadOfSaving) {
  support::write_file(tree.file("notes.txt"), {1});
  save_as("*.TXT");
  run();
  EXPECT_TRUE(files_in_tree() == (std::vector<std::string>{"notes.txt"}));
  EXPECT_EQ(screen_text(32, 8, 12), "notes    txt") << screen_dump();
  EXPECT_EQ(screen_text(44, 6, 6), "*.TXT ");
}

struct LoadTest : SaveLoadTest {
  const std::vector<StoredStructure> file_structures = {
      make_structure(1, 0x30, {1, 2, 3, 4}, {"Maker", "Model", "1.0", "SN-42"}),
      make_structure(3, 0x31, {1, 3, 2, 3, 3, 3, 3}, {"Maker"}),
      make_structure(7, 0x32, {1, 0x80, 0x01, 0x40, 0, 0x40, 0, 2, 0, 2, 0, 0, 0, 0, 0}, {"L1 Cache"}),
  };
  void SetUp() override {
    SaveLoadTest::SetUp();
    support::write_file(tree.file("OTHER.DMI"), pool_bytes(file_structures));
  }
};

TEST_F(LoadTest, TheAnswerDecides) {
  const auto before = machine->flash_bytes();
  // The warning waits, without a frame, at column 32, row 8.
  load("OTHER.DMI");
  run();
  EXPECT_EQ(screen_text(32, 8, 40), "  *** Transfer DMI file to DMI pool *** ") << screen_dump();
  EXPECT_EQ(screen_text(32, 9, 40), " Caution : This action will destroy all ");
  EXPECT_EQ(screen_text(32, 11, 40), "    Do you want to execute ? (Y/N) N    ");
  EXPECT_EQ(support::attr_at(32, 8), 0x4F);
  EXPECT_EQ(support::attr_at(67, 11), 0xCB);

  for (uint16_t answer : {ch('N'), key::Enter, key::Esc}) {
    boot(before);
    load("OTHER.DMI");
    machine->keys({answer});
    run();
    EXPECT_EQ(machine->flash_bytes(), before) << answer;
    EXPECT_TRUE(machine->set_calls().empty()) << answer;
  }
  for (uint16_t answer : {key::Y, key::y}) {
    boot(before);
    load("OTHER.DMI");
    machine->keys({answer});
    run();
    EXPECT_EQ(contents(machine->flash()), contents(file_structures)) << answer;
    EXPECT_FALSE(box_says("!!!")) << screen_dump();
    EXPECT_EQ(screen_text(26, 11, 51), " *** Press [ENTER] to select DMI file for load *** ");
  }
}

TEST_F(LoadTest, AnEmptyInventoryIsNotAsked) {
  boot({});
  load("OTHER.DMI");
  run();  // no key for a question: the script ends in the menu
  EXPECT_EQ(contents(machine->flash()), contents(file_structures));
  EXPECT_EQ(machine->set_calls().size(), file_structures.size());
}

TEST_F(LoadTest, AWrongFileIsRefusedAndTheDialogComesBack) {
  support::write_file(tree.file("WRONG.DMI"), {'I', 'M', 'D', '$', 0,   0,   0,   0,   'K', 'O',
                                               'R', 'V', 'E', 'D', 'M', 'I', 'P', 'O', 'O', 'l'});
  const auto before = machine->flash_bytes();
  load("WRONG.DMI");
  run();
  EXPECT_EQ(screen_text(27, 9, 41), " !!! This file is not Korve DMI file !!! ") << screen_dump();
  // A key: the dialog again, in the same directory, with the name selected.
  boot(before);
  load("WRONG.DMI");
  machine->keys({ch(' ')});
  run();
  EXPECT_EQ(screen_text(44, 5, 4), "D:\\ ");
  EXPECT_EQ(screen_text(32, 8, 12), "WRONG    DMI");  // the name is now the pattern
  EXPECT_EQ(screen_text(32, 9, 12), "            ");
  EXPECT_EQ(support::attr_at(32, 8), 0x79 ^ 0x77);
  // A name that cannot be opened brings the dialog back; Esc there ends the action.
  boot(before);
  load("WRONG.DMI");
  machine->keys({ch(' '), key::Tab, key::Tab});
  type("MISSING.DMI");
  machine->keys({key::Enter});
  run();
  EXPECT_EQ(screen_text(44, 6, 12), "MISSING.DMI ");
  EXPECT_EQ(screen_text(36, 8, 30), "   !!! No file be found !!!   ");
  boot(before);
  load("WRONG.DMI");
  machine->keys({ch(' '), key::Esc});
  run();
  EXPECT_EQ(screen_text(26, 11, 51), " *** Press [ENTER] to select DMI file for load *** ");
  EXPECT_EQ(machine->flash_bytes(), before);
  EXPECT_TRUE(machine->set_calls().empty());
}

TEST_F(LoadTest, AReadOnlyFileLoads) {
  Unwritable locked(tree.file("OTHER.DMI"));
  if (!locked.works()) GTEST_SKIP() << "the file system cannot make a file read-only for root";
  load("OTHER.DMI");
  machine->keys({key::Y});
  run();
  EXPECT_EQ(contents(machine->flash()), contents(file_structures));
}

TEST_F(LoadTest, ARefusalPartWayPutsThePreviousStructuresBackAndSaysWhy) {
  using namespace platform::pnp;
  struct Case {
    const char* name;
    bool empty_flash;
    unsigned failing_change;
    uint16_t code;
    const char* why;
  } cases[] = {
      {"the first deletion refused", false, 1, DMI_READ_ONLY,
       "a deletion was refused: the flash is read-only (8Dh)"},
      {"the second addition refused", true, 2, DMI_ADD_STRUCTURE_FAILED,
       "an addition was refused: the flash is full (87h)"},
  };
  for (const auto& c : cases) {
    boot(c.empty_flash ? std::vector<uint8_t>{} : support::ScriptedMachine::sample_table());
    const auto before = machine->flash_bytes();
    machine->bios().fail_set_call(c.failing_change, c.code);
    // The refused deletion has its own problem window too: keys to spare close both.
    auto keys = load_keys("OTHER.DMI");
    if (!c.empty_flash) keys.insert(keys.end(), {key::y, ch(' '), ch(' ')});
    const std::string box = screen_showing("!!! DMI file not loaded !!!", keys);
    EXPECT_NE(box.find(c.why), std::string::npos) << c.name << "\n" << box << screen_dump();
    EXPECT_NE(box.find("The flash holds its previous structures again."), std::string::npos) << c.name;
    EXPECT_NE(box.find("D:\\OTHER.DMI"), std::string::npos) << c.name;
    EXPECT_EQ(machine->flash_bytes(), before) << c.name;
  }
}

TEST_F(LoadTest, AStructureThatStaysGivesItsHandleAndTheBoxSaysWhichAndItsNewOne) {
  // A Memory Device (type 17) holds handle 31h, which the file's Enclosure wants.
  boot(support::table_bytes({make_structure(1, 1, {1, 0, 0, 0}, {"Old"}),
                             make_structure(17, 0x31, {0xFF, 0x00, 0xFE, 0xFF}),
                             make_structure(127, 0x40, {})}));
  auto keys = load_keys("OTHER.DMI");
  keys.push_back(key::y);
  const std::string box = screen_showing("DMI file loaded", keys);
  EXPECT_NE(box.find("Memory Device: 0031h is now 0001h"), std::string::npos) << box;
  const auto flash = machine->flash();
  std::vector<uint16_t> handles;
  for (const auto& s : flash) handles.push_back(s.handle());
  EXPECT_EQ(handles, (std::vector<uint16_t>{1, 0x30, 0x31, 0x32, 0x40}));
  EXPECT_EQ(support::stored(*machine, 0x31).type(), 3);
  EXPECT_EQ(support::stored(*machine, 1).type(), 17);
}

TEST_F(LoadTest, StructuresWithHandlesAbove200ComeBackOnceEach) {
  // Saved and loaded back, a System at handle 300 and a Base Board at FEFEh replace
  // themselves: no second copy of either.
  const auto table = support::table_bytes(
      {support::system_structure(1, "Low"), support::system_structure(300, "High"),
       make_structure(2, 0xFEFE, {1, 0, 0, 0}, {"Board"}), make_structure(127, 0xFEFF, {})});
  boot(table);
  save_as("HIGH.DMI");
  machine->keys({key::Left, key::Left, key::Left});  // back to Edit DMI
  run();
  boot(table);
  load("HIGH.DMI");
  machine->keys({key::Y});
  run();
  EXPECT_EQ(machine->flash_bytes(), table);
  EXPECT_EQ(machine->session().dmi.inventory.handles[1], (std::vector<uint16_t>{1, 300}));
}

// A failure box wraps a long reason inside its frame and stands on a clean form
// area, with no piece of the progress window beside it; a pool file refused only
// because it is larger than the storage size allows says so.
TEST_F(LoadTest, FailureBoxesWrapTheirReasonAndStandAlone) {
  // Refused part-way, after the progress windows: the box alone on the form area.
  boot({});
  machine->bios().fail_set_call(2, DMI_ADD_STRUCTURE_FAILED);
  int corners = -1;
  support::ProbeKeys::install(load_keys("OTHER.DMI"), [&](size_t) {
    if (corners >= 0 || !box_says("!!! DMI file not loaded !!!")) return;
    corners = 0;
    for (int row = 4; row <= 23; ++row)
      for (int column = 1; column <= 79; ++column) corners += support::char_at(column, row) == 0xBB;
  });
  machine->run({});
  EXPECT_EQ(corners, 1) << "one box, one top-right corner";

  // A reason longer than the box wraps on to the next row, whole.
  boot({});
  support::write_file(tree.file("COUNT.DMI"), pool_bytes({make_structure(12, 5, {})}));
  std::vector<std::string> rows;
  support::ProbeKeys::install(load_keys("COUNT.DMI"), [&](size_t) {
    if (rows.empty() && box_says("!!! DMI file not loaded !!!"))
      for (int row = 4; row <= 23; ++row) rows.push_back(support::screen_row(row));
  });
  machine->run({});
  const auto at = std::find_if(rows.begin(), rows.end(), [](const std::string& r) {
    return r.find("record 1 (type 12, handle 0005h): its length byte leaves no room for") !=
           std::string::npos;
  });
  ASSERT_NE(at, rows.end()) << screen_dump();
  ASSERT_NE(at + 1, rows.end());
  EXPECT_NE((at + 1)->find("its count"), std::string::npos) << "the reason goes on, whole, on the next row";

  // The file is a pool file, only too large for a storage size of 40 bytes.
  boot(support::table_bytes({make_structure(1, 1, {1, 0, 0, 0}, {"Maker"})}), 40);
  const auto file = support::read_file(tree.file("OTHER.DMI"));
  ASSERT_GT(file.size(), 52u);
  const std::string refused = screen_showing("!!! DMI file not loaded !!!", load_keys("OTHER.DMI"));
  EXPECT_NE(refused.find("The pool file has " + std::to_string(file.size()) + " bytes;"), std::string::npos)
      << refused;
  EXPECT_NE(refused.find("storage size of 40 bytes"), std::string::npos) << refused;
  EXPECT_NE(refused.find("at most 52 bytes"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("not Korve DMI file"), std::string::npos);
}

TEST_F(LoadTest, SaveThenLoadGivesTheSamePool) {
  const auto flash = machine->flash();
  save_as("ROUND.DMI");
  run();
  boot(support::table_bytes(file_structures));
  load("ROUND.DMI");
  machine->keys({key::Y});
  run();
  EXPECT_EQ(contents(machine->flash()), contents(flash));
  EXPECT_EQ(without_handles(records_of(support::read_file(tree.file("ROUND.DMI")))), contents(flash));
}

}  // namespace
