// The interactive modes over the scripted machine: the pool file named on the
// command line written after a yes and then the menu, a refused deletion, the
// end after Quit, a terminal that cannot be opened, and the low-memory message.
#include "app/interactive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu.h"
#include "app/startup.h"
#include "bios/inventory.h"
#include "platform/pnp_codes.h"
#include "platform/presenter.h"
#include "pool/file_paths.h"
#include "support/probe_keys.h"
#include "support/scripted_machine.h"
#include "support/screen_reader.h"
#include "ui/keyboard.h"

namespace {

using namespace platform::pnp;
using support::char_at;
using support::make_structure;
using support::ScriptedMachine;
using support::screen_text;
namespace key = ui::key;

std::vector<platform::StoredStructure> pool_table() {
  return {make_structure(1, 1, {1, 2, 3, 4}, {"Maker", "Box", "v1", "SN1"}),
          make_structure(2, 2, {1, 2, 3, 4}, {"Board", "X", "1", "S"}),
          make_structure(11, 3, {1}, {"OEM"})};
}

// The structures of types 0 to 15 in the flash, as bytes.
std::vector<uint8_t> flash_structures(const ScriptedMachine& m) {
  std::vector<platform::StoredStructure> kept;
  for (const auto& s : m.flash())
    if (s.type() <= 15) kept.push_back(s);
  return support::table_bytes(kept);
}

// The menu without its actions: the screen stays as the interactive set-up leaves it.
void without_actions() {
  for (auto& action : app::menu_actions) action = nullptr;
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
    without_actions();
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
    EXPECT_EQ(bios::inventory.structure_count, table.size() + (c.empty_flash || c.empty_file ? 0 : 1)) << c.name;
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

TEST(CommandLineLoad, ARefusedDeletionWritesNothingAndSaysSo) {
  ScriptedMachine m;
  without_actions();
  const std::string file = m.dir().file("POOL.DMI");
  support::write_file(file, support::pool_bytes(pool_table()));
  m.machine().bios.fail_set_call(3, DMI_CURRENTLY_LOCKED);
  // Yes to the question, then a key for every window that waits for one.
  std::vector<std::string> screens;
  support::ProbeKeys::install({key::y, key::Enter, key::Enter, key::Enter},
                              [&](size_t) { screens.push_back(support::screen_dump()); });
  m.run({file});
  ASSERT_TRUE(m.script_ended());
  size_t box = 0;
  while (box < screens.size() && screens[box].find("The DMI file has not been programmed.") == std::string::npos)
    ++box;
  ASSERT_LT(box, screens.size()) << screens.back();
  EXPECT_NE(screens[box].find("The flash refused to delete a DMI structure"), std::string::npos);
  // Two structures went, the third was refused, nothing was added.
  const auto set_calls = m.set_calls();
  ASSERT_EQ(set_calls.size(), 3u);
  for (const auto& call : set_calls) EXPECT_EQ(call.request[kRequestCommand], DeleteStructure);
  EXPECT_EQ(bios::inventory.structure_count, 23 - 2);
  // After its key the box is gone and the menu goes on.
  EXPECT_EQ(screens.back().find("has not been programmed"), std::string::npos);
  EXPECT_EQ(screen_text(1, 2, 53), kMenuBar);
}

TEST(CommandLineLoad, RefusedAdditionsAreReported) {
  ScriptedMachine m(std::vector<uint8_t>{});
  without_actions();
  const std::string file = m.dir().file("POOL.DMI");
  support::write_file(file, support::pool_bytes(pool_table()));
  m.machine().bios.fail_set_call(2, DMI_ADD_STRUCTURE_FAILED);
  std::vector<std::string> screens;
  support::ProbeKeys::install({key::Enter}, [&](size_t) { screens.push_back(support::screen_dump()); });
  m.run({file});
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_NE(screens[0].find("The flash refused structures of the DMI file"), std::string::npos) << screens[0];
  EXPECT_EQ(screens[1].find("refused"), std::string::npos);
  EXPECT_EQ(bios::inventory.structure_count, 2);  // the rescan shows what the flash took
}

TEST(Quit, RestoresCursorDirectoryAndScreen) {
  struct Case {
    uint8_t mode;
    uint8_t cursor_start, cursor_end;
  } cases[] = {{3, 13, 14}, {7, 11, 12}};
  for (const auto& c : cases) {
    ScriptedMachine m;
    without_actions();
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
    EXPECT_EQ(pool::dialog_path, std::string(1, dos.current_drive()) + ":\\" + start);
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
  without_actions();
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
  without_actions();
  std::vector<std::string> log;
  m.machine().presenter = std::make_unique<RecordingPresenter>(true, log);
  m.keys({key::Esc, key::Y});
  EXPECT_EQ(m.run({}), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}));
}

TEST(LowMemory, TheMessageGoesOnTheRowBelowTheCursor) {
  struct Case {
    int cursor_row;   // 1-based
    int message_row;
  } cases[] = {{1, 2}, {10, 11}, {24, 25}, {25, 25}};
  const std::string message = "Base memory not enough. Can't run POOLEDIT.EXE...";
  for (const auto& c : cases) {
    ScriptedMachine m;
    without_actions();
    std::vector<std::string> log;
    m.machine().presenter = std::make_unique<RecordingPresenter>(true, log);
    m.machine().video.set_cursor_position(30, static_cast<uint8_t>(c.cursor_row - 1));
    m.machine().dos.set_free_memory(app::kMinimumFreeMemory - 1);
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
