// The interactive modes over the scripted machine: the pool file named on the
// command line written after a yes and then the menu, a refused deletion, the
// end after Quit, a terminal that cannot be opened, and the low-memory message.
#include "app/interactive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/menu.h"
#include "app/startup.h"
#include "bios/inventory.h"
#include "pc/presenter.h"
#include "smbios/pnp_codes.h"
#include "support/probe_keys.h"
#include "support/screen_reader.h"
#include "support/scripted_machine.h"
#include "ui/keyboard.h"

namespace {

using namespace platform::pnp;
using support::char_at;
using support::make_structure;
using support::screen_text;
using support::ScriptedMachine;
namespace key = ui::key;

std::vector<platform::StoredStructure> pool_table() {
  return {make_structure(1, 1, {1, 2, 3, 4}, {"Maker", "Box", "v1", "SN1"}),
          make_structure(2, 2, {1, 2, 3, 4}, {"Board", "X", "1", "S"}), make_structure(11, 3, {1}, {"OEM"})};
}

// The structures of types 0 to 15 in the flash, as bytes.
std::vector<uint8_t> flash_structures(const ScriptedMachine& m) {
  std::vector<platform::StoredStructure> kept;
  for (const auto& s : m.flash())
    if (s.type() <= 15) kept.push_back(s);
  return support::table_bytes(kept);
}

// The menu without its actions: the screen stays as the interactive set-up leaves it.
void without_actions(ScriptedMachine& m) {
  for (auto& action : m.session().menu_actions) action = {};
}

const char* const kMenuBar = " [Edit DMI] [Add DMI] [Load DMI FILE] [Save DMI FILE]";
const std::string kHintBrowse =
    "\x18\x19\x1B\x1A-Move cursor ENTER-Accept DEL-Delete ESC-Abort&Exit  F2-Raw view" + std::string(12, ' ');
const std::string kHintNoEnter = "\x1B\x1A-Move cursor ESC-Abort" + std::string(56, ' ');

TEST(CommandLineLoad, AYesWritesTheFileAndTheMenuFollows) {
  struct Case {
    const char* name;
    bool empty_flash;
    uint16_t answer;  // 0: no question is asked
    bool programs;
    bool empty_file = false;  // a pool file without records, into a flash without an end of table
  } cases[] = {
      {"y", false, key::y, true},
      {"Y", false, key::Y, true},
      {"n", false, 0x316E, false},
      {"Enter", false, key::Enter, false},
      {"empty flash, no question", true, 0, true},
      {"a file without structures", false, key::y, true, true},
  };
  for (const auto& c : cases) {
    auto flash = ScriptedMachine().flash();
    flash.pop_back();
    ScriptedMachine m = c.empty_flash  ? ScriptedMachine(std::vector<uint8_t>{})
                        : c.empty_file ? ScriptedMachine(support::table_bytes(flash))
                                       : ScriptedMachine();
    without_actions(m);
    const std::string file = m.dir().file("POOL.DMI");
    const auto table = c.empty_file ? std::vector<platform::StoredStructure>{} : pool_table();
    support::write_file(file, support::pool_bytes(table));
    const auto before = m.flash_bytes();
    std::vector<std::string> menu_bar, hint;
    std::vector<uint16_t> keys;
    if (c.answer) keys.push_back(c.answer);
    support::ProbeKeys::install(keys, [&](size_t i) {
      if (i == keys.size()) {
        menu_bar.push_back(screen_text(1, 2, 53));
        hint.push_back(support::screen_row(25));
      }
    });
    m.run({file});
    ASSERT_TRUE(m.script_ended()) << c.name;
    EXPECT_EQ(menu_bar, std::vector<std::string>{kMenuBar}) << c.name;  // the menu waits for a key
    // The menu starts with the hint line of Edit DMI as it now is, also after the old
    // structures were deleted (the last deletion showed the empty list and its short
    // hint line).
    EXPECT_EQ(hint, std::vector<std::string>{c.empty_file ? kHintNoEnter : kHintBrowse}) << c.name;

    if (!c.programs) {
      EXPECT_EQ(m.flash_bytes(), before) << c.name;
      EXPECT_TRUE(m.set_calls().empty()) << c.name;
      continue;
    }
    EXPECT_EQ(flash_structures(m), support::table_bytes(table)) << c.name;
    // The end of the table stays where there was one.
    EXPECT_EQ(m.session().dmi.inventory.structure_count,
              table.size() + (c.empty_flash || c.empty_file ? 0 : 1))
        << c.name;
    // Every structure went before the first was added.
    const auto set_calls = m.set_calls();
    size_t deletions = 0;
    while (deletions < set_calls.size() && set_calls[deletions].request[kRequestCommand] == DeleteStructure)
      ++deletions;
    EXPECT_EQ(deletions, c.empty_flash ? 0u : 22u) << c.name;
    EXPECT_EQ(set_calls.size(), deletions + table.size()) << c.name;
    // The transfer window stays until the menu's panel draws over it.
    EXPECT_EQ(screen_text(26, 10, 51), " *** Transfer DMI file to DMI pool progressing *** ") << c.name;
    EXPECT_EQ(char_at(25, 9), 0xC9) << c.name;
  }
}

TEST(CommandLineLoad, ARefusalPartWayPutsThePreviousStructuresBackAndABoxSaysWhy) {
  struct Case {
    const char* name;
    bool empty_flash;
    unsigned failing_change;
    const char* why;
  } cases[] = {
      {"the third deletion refused", false, 3, "a deletion was refused: another instance holds the flash"},
      {"the second addition refused", true, 2, "an addition was refused: another instance holds the flash"},
  };
  for (const auto& c : cases) {
    ScriptedMachine m = c.empty_flash ? ScriptedMachine(std::vector<uint8_t>{}) : ScriptedMachine();
    without_actions(m);
    const std::string file = m.dir().file("POOL.DMI");
    support::write_file(file, support::pool_bytes(pool_table()));
    const auto before = m.flash();
    m.bios().fail_set_call(c.failing_change, DMI_CURRENTLY_LOCKED);
    // Yes to the question (when there is one), then a key for every window that waits.
    std::vector<uint16_t> keys = {key::Enter, key::Enter, key::Enter};
    if (!c.empty_flash) keys.insert(keys.begin(), key::y);
    std::vector<std::string> screens;
    support::ProbeKeys::install(keys, [&](size_t) { screens.push_back(support::screen_dump()); });
    m.run({file});
    ASSERT_TRUE(m.script_ended()) << c.name;
    const auto box = std::find_if(screens.begin(), screens.end(), [](auto& s) {
      return s.find("!!! DMI file not loaded !!!") != std::string::npos;
    });
    ASSERT_NE(box, screens.end()) << c.name << "\n" << screens.back();
    EXPECT_NE(box->find(c.why), std::string::npos) << c.name << "\n" << *box;
    EXPECT_NE(box->find("The flash holds its previous structures again."), std::string::npos) << c.name;
    EXPECT_EQ(m.flash_bytes(), support::table_bytes(before)) << c.name;
    // After its key the box is gone and the menu goes on.
    EXPECT_EQ(screens.back().find("not loaded"), std::string::npos) << c.name;
    EXPECT_EQ(screen_text(1, 2, 53), kMenuBar) << c.name;
  }
}

TEST(Quit, RestoresCursorDirectoryAndScreen) {
  struct Case {
    uint8_t mode;
    uint8_t cursor_start, cursor_end;
  } cases[] = {{3, 13, 14}, {7, 11, 12}};
  for (const auto& c : cases) {
    ScriptedMachine m;
    without_actions(m);
    auto& video = m.machine().video;
    auto& dos = m.machine().dos;
    video.set_mode(c.mode);
    const std::string start = dos.current_directory(dos.current_drive());
    // Another directory becomes current while the menu runs, as after the file dialog.
    const std::string elsewhere = m.dir().path();
    support::ProbeKeys::install({key::Esc, key::y}, [&](size_t i) {
      if (i == 0) {
        ASSERT_TRUE(dos.change_directory(elsewhere));
      }
    });
    EXPECT_EQ(m.run({}), 0);
    EXPECT_EQ(dos.current_directory(dos.current_drive()), start);
    EXPECT_EQ(m.session().files.dialog_path, std::string(1, dos.current_drive()) + ":\\" + start);
    for (int r = 1; r <= 25; ++r) {
      EXPECT_EQ(support::screen_row(r), std::string(80, ' ')) << "row " << r;
      EXPECT_EQ(support::screen_attrs(1, r, 80), std::vector<uint8_t>(80, 0x07)) << "row " << r;
    }
    EXPECT_EQ(video.cursor_column(), 0);
    EXPECT_EQ(video.cursor_row(), 0);
    EXPECT_TRUE(video.cursor_visible());
    EXPECT_EQ(video.cursor_start(), c.cursor_start);
    EXPECT_EQ(video.cursor_end(), c.cursor_end);
  }
}

// A terminal of a test's making: records what the program asks of it.
class RecordingPresenter : public platform::Presenter {
 public:
  RecordingPresenter(bool starts, std::vector<std::string>& log) : starts_(starts), log_(log) {}
  bool start(std::string& error) override {
    log_.push_back("start");
    if (!starts_) error = "standard input is not a terminal";
    return starts_;
  }
  void stop() override { log_.push_back("stop"); }
  void present() override {}
  void print_row(int row) override {
    log_.push_back("row " + std::to_string(row) + ": " + support::screen_row(row));
  }

 private:
  bool starts_;
  std::vector<std::string>& log_;
};

TEST(Terminal, WithoutATerminalTheProgramStopsBeforeTouchingTheFlash) {
  ScriptedMachine m;
  without_actions(m);
  std::vector<std::string> log;
  m.machine().presenter = std::make_unique<RecordingPresenter>(false, log);
  const std::string file = m.dir().file("POOL.DMI");
  support::write_file(file, support::pool_bytes(pool_table()));
  const auto before = m.flash_bytes();
  m.keys({key::y});  // yes to the question on standard output
  testing::internal::CaptureStderr();
  const int status = m.run({file});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err, "tabrix: standard input is not a terminal\n");
  EXPECT_EQ(m.flash_bytes(), before);
  EXPECT_TRUE(m.set_calls().empty());
  EXPECT_EQ(log, std::vector<std::string>{"start"});
}

TEST(Terminal, TheTerminalIsGivenBackAfterQuit) {
  ScriptedMachine m;
  without_actions(m);
  std::vector<std::string> log;
  m.machine().presenter = std::make_unique<RecordingPresenter>(true, log);
  m.keys({key::Esc, key::Y});
  EXPECT_EQ(m.run({}), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}));
}

TEST(LowMemory, TheMessageGoesOnTheRowBelowTheCursor) {
  struct Case {
    int cursor_row;  // 1-based
    int message_row;
  } cases[] = {{1, 2}, {10, 11}, {24, 25}, {25, 25}};
  const std::string message = "Base memory not enough. Can't run POOLEDIT.EXE...";
  for (const auto& c : cases) {
    ScriptedMachine m;
    without_actions(m);
    std::vector<std::string> log;
    m.machine().presenter = std::make_unique<RecordingPresenter>(true, log);
    m.machine().video.set_cursor_position(30, static_cast<uint8_t>(c.cursor_row - 1));
    m.leave_free_memory(app::kMinimumFreeMemory - 1);
    EXPECT_EQ(m.run({}), 0);
    EXPECT_EQ(support::screen_row(c.message_row), message + std::string(80 - message.size(), '\0'))
        << "cursor on row " << c.cursor_row;
    EXPECT_EQ(support::attr_at(1, c.message_row), 0x07);
    EXPECT_EQ(log, std::vector<std::string>{"row " + std::to_string(c.message_row) + ": " +
                                            support::screen_row(c.message_row)});
    EXPECT_TRUE(m.set_calls().empty());
  }
}

}  // namespace
