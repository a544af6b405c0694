// The structure browser through the main loop over the scripted machine: the list
// and its cursor, wrap-around and scrolling, the scroll marker, deleting with its
// question and what the cursor does afterwards, and the windows of an empty
// inventory and of a structure that may not be deleted.
#include "forms/browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bios/inventory.h"
#include "platform/pnp_codes.h"
#include "support/form_scenario.h"
#include "support/screen_reader.h"
#include "ui/form_flags.h"
#include "ui/keyboard.h"
#include "ui/panel_state.h"

namespace {

using support::add_keys;
using support::operator+;
using support::run;
using support::char_at;
using support::attr_at;
using support::make_structure;
using support::repeated;
using support::screen_text;
using support::ScriptedMachine;
using support::table_bytes;
namespace key = ui::key;

constexpr uint8_t kCursorBar = 0x37 ^ 0x77;  // the list area's attribute, inverted

// Five structures of five types, handles 1 to 5 in inventory order.
std::vector<uint8_t> five_structures() {
  return table_bytes({support::system_structure(1, "Maker One"),
                      make_structure(2, 2, {1, 2, 3, 4}, {"Board maker", "Board", "1.0", "B-1"}),
                      make_structure(3, 3, {1, 0x03, 2, 3, 4}, {"Case maker", "C", "S", "T"}),
                      make_structure(8, 4, {1, 0x18, 2, 0x08, 0x09}, {"J1", "COM"}),
                      make_structure(9, 5, {1, 6, 5, 3, 4, 1, 0, 6}, {"PCI1"})});
}

// n System structures with handles 1 to n, each named after its handle.
std::vector<uint8_t> systems(int n) {
  std::vector<platform::StoredStructure> table;
  for (int h = 1; h <= n; ++h) table.push_back(support::system_structure(h, "Maker " + std::to_string(h)));
  return table_bytes(table);
}

std::string handle_shown() { return screen_text(32, 7, 4); }

// The row (4 to 23) of the list's cursor bar, 0 when none is shown.
int cursor_bar_row() {
  int found = 0;
  for (int r = 4; r <= 23; ++r)
    if (attr_at(2, r) == kCursorBar && attr_at(20, r) == kCursorBar) found = found ? -1 : r;
  return found;
}

int marker_row() {
  int found = 0;
  for (int r = 5; r <= 22; ++r)
    if (char_at(1, r) == 0xFE) found = found ? -1 : r;
  return found;
}

TEST(Browser, FirstPanelListsEveryStructureAndShowsTheFirstInTheForm) {
  ScriptedMachine m(five_structures());
  run(m, {});
  // Short names centred in columns 2-20, in foreground 4 on background 3.
  EXPECT_EQ(screen_text(2, 4, 19), "       System      ");
  EXPECT_EQ(screen_text(2, 5, 19), "     Base Board    ");
  EXPECT_EQ(screen_text(2, 6, 19), " Enclosure/Chassis ");
  EXPECT_EQ(screen_text(2, 7, 19), "   Port Connector  ");
  EXPECT_EQ(screen_text(2, 8, 19), "    System Slots   ");
  EXPECT_EQ(attr_at(9, 5), 0x34);
  EXPECT_EQ(cursor_bar_row(), 4);
  EXPECT_EQ(marker_row(), 5);
  // The form: title, type, handle, labels and the strings.
  EXPECT_EQ(screen_text(32, 4, 33), " ===    Display Component    === ");
  EXPECT_EQ(attr_at(32, 4), 0x7F);
  EXPECT_EQ(screen_text(23, 6, 25), "Type : System Information");
  EXPECT_EQ(attr_at(23, 6), 0x75);
  EXPECT_EQ(attr_at(30, 6), 0x76);
  EXPECT_EQ(screen_text(23, 7, 13), "Handle : 0001");
  EXPECT_EQ(attr_at(32, 7), 0x76);
  EXPECT_EQ(screen_text(25, 8, 29), "Manufacturer Name : Maker One");
  EXPECT_EQ(attr_at(45, 8), 0x79);
  EXPECT_EQ(screen_text(25, 11, 22), "Serial Number : Serial");
}

TEST(Browser, FiveStructuresWrapAtBothEnds) {
  struct Case {
    std::vector<uint16_t> keys;
    int row;
    const char* handle;
    int marker;
  };
  const Case cases[] = {
      {repeated(key::Down, 4), 8, "0005", 22},
      {repeated(key::Down, 5), 4, "0001", 5},   // Down on the fifth goes to the first
      {{key::Up}, 8, "0005", 22},               // Up on the first goes to the fifth
      {{key::Up, key::Up}, 7, "0004", 5 + 3 * 17 / 4},
  };
  for (const auto& c : cases) {
    ScriptedMachine m(five_structures());
    run(m, c.keys);
    EXPECT_EQ(cursor_bar_row(), c.row);
    EXPECT_EQ(handle_shown(), c.handle);
    EXPECT_EQ(marker_row(), c.marker);
  }
}

TEST(Browser, TwentyFiveStructuresScrollByOneAndStopAtTheEnds) {
  {
    ScriptedMachine m(systems(25));
    run(m, repeated(key::Down, 19));
    EXPECT_EQ(ui::browse_row, 19);
    EXPECT_EQ(ui::browse_top, 0);
    EXPECT_EQ(cursor_bar_row(), 23);
    EXPECT_EQ(handle_shown(), "0020");
  }
  {
    ScriptedMachine m(systems(25));
    run(m, repeated(key::Down, 20));  // Down on row 19 scrolls the list by one
    EXPECT_EQ(ui::browse_row, 19);
    EXPECT_EQ(ui::browse_top, 1);
    EXPECT_EQ(cursor_bar_row(), 23);
    EXPECT_EQ(handle_shown(), "0021");
    EXPECT_EQ(screen_text(25, 8, 28), "Manufacturer Name : Maker 21");
  }
  {
    ScriptedMachine m(systems(25));
    run(m, repeated(key::Down, 26));  // Down on the 25th structure does nothing
    EXPECT_EQ(ui::browse_row, 19);
    EXPECT_EQ(ui::browse_top, 5);
    EXPECT_EQ(handle_shown(), "0025");
    EXPECT_EQ(cursor_bar_row(), 23);
    EXPECT_EQ(marker_row(), 22);
  }
  {
    ScriptedMachine m(systems(25));
    run(m, {key::Up});  // Up on the first structure does nothing
    EXPECT_EQ(ui::browse_row, 0);
    EXPECT_EQ(ui::browse_top, 0);
    EXPECT_EQ(handle_shown(), "0001");
    EXPECT_EQ(cursor_bar_row(), 4);
    EXPECT_EQ(marker_row(), 5);
  }
  {
    ScriptedMachine m(systems(25));
    std::vector<uint16_t> keys = repeated(key::Down, 22);
    keys.push_back(key::Up);  // within the list: the row moves, the list stays
    keys.push_back(key::Up);
    run(m, keys);
    EXPECT_EQ(ui::browse_top, 3);
    EXPECT_EQ(ui::browse_row, 17);
    EXPECT_EQ(handle_shown(), "0021");
  }
}

TEST(Browser, TwoStructuresOfOneTypeShowTheSameNameOnTwoRows) {
  ScriptedMachine m(systems(2));
  run(m, {key::Down});
  EXPECT_EQ(screen_text(2, 4, 19), "       System      ");
  EXPECT_EQ(screen_text(2, 5, 19), "       System      ");
  EXPECT_EQ(handle_shown(), "0002");
}

TEST(Browser, DeletingTheLastStructureOfAScrolledListMovesTheListBack) {
  ScriptedMachine m(systems(25));
  std::vector<uint16_t> keys = repeated(key::Down, 24);
  keys.push_back(key::Del);
  keys.push_back(key::y);
  run(m, keys);
  auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, platform::pnp::DeleteStructure);
  EXPECT_EQ(r[0].handle, 25);
  EXPECT_FALSE(support::has_handle(m, 25));
  EXPECT_EQ(bios::inventory.structure_count, 24);
  EXPECT_EQ(ui::browse_top, 4);
  EXPECT_EQ(ui::browse_row, 19);
  EXPECT_EQ(handle_shown(), "0024");
  EXPECT_EQ(screen_text(2, 23, 19), "       System      ");
  EXPECT_EQ(cursor_bar_row(), 23);
  EXPECT_EQ(marker_row(), 22);
}

TEST(Browser, DeletingMovesTheCursorUpOnlyForTheLastStructure) {
  {  // the last of an unscrolled list: the cursor moves up one row
    ScriptedMachine m(five_structures());
    std::vector<uint16_t> keys = repeated(key::Down, 4);
    keys.insert(keys.end(), {key::Del, key::Y});
    run(m, keys);
    EXPECT_FALSE(support::has_handle(m, 5));
    EXPECT_EQ(ui::browse_row, 3);
    EXPECT_EQ(cursor_bar_row(), 7);
    EXPECT_EQ(handle_shown(), "0004");
    EXPECT_EQ(screen_text(2, 8, 19), std::string(19, ' '));
  }
  {  // another one: the row stays and shows the structure that followed
    ScriptedMachine m(five_structures());
    run(m, {key::Down, key::Del, key::y});
    EXPECT_FALSE(support::has_handle(m, 2));
    EXPECT_EQ(ui::browse_row, 1);
    EXPECT_EQ(handle_shown(), "0003");
    EXPECT_EQ(screen_text(2, 5, 19), " Enclosure/Chassis ");
    EXPECT_EQ(screen_text(23, 6, 34), "Type : System Enclosure or Chassis");
  }
}

TEST(Browser, DeleteAsksFirstAndAnythingButYesKeepsTheStructure) {
  {
    ScriptedMachine m(five_structures());
    run(m, {key::Del});  // the question waits for its key
    EXPECT_EQ(screen_text(23, 11, 55),
              "  ********** Delete DMI Structure Function **********  ");
    EXPECT_EQ(screen_text(23, 12, 55),
              "   Do you want to delete this DMI structure (Y/N)? N   ");
    EXPECT_EQ(char_at(74, 12), 'N');
    EXPECT_EQ(attr_at(35, 11), 0x4E);
    EXPECT_EQ(attr_at(36, 11), 0xCE);
    EXPECT_EQ(attr_at(23, 12), 0x4E);
  }
  for (uint16_t answer : {uint16_t{0x314E} /* N */, key::Esc, key::Enter, key::Del}) {
    ScriptedMachine m(five_structures());
    run(m, {key::Del, answer});
    EXPECT_TRUE(m.set_calls().empty()) << std::hex << answer;
    EXPECT_EQ(bios::inventory.structure_count, 5);
    // The form is drawn again over the question.
    EXPECT_EQ(screen_text(25, 11, 22), "Serial Number : Serial");
    EXPECT_EQ(screen_text(23, 12, 10), std::string(10, ' '));
  }
}

TEST(Browser, TheDeleteQuestionLeavesTheScreensRightBorderAsItWas) {
  // The question's frame reaches column 80, the main screen's right border, which
  // the form does not draw again.
  ScriptedMachine before(five_structures());
  run(before, {});
  std::vector<uint8_t> border;
  for (int r = 4; r <= 23; ++r) border.insert(border.end(), {char_at(80, r), attr_at(80, r)});
  for (uint16_t answer : {key::Esc, key::y}) {
    ScriptedMachine m(five_structures());
    run(m, {key::Del, answer});
    std::vector<uint8_t> now;
    for (int r = 4; r <= 23; ++r) now.insert(now.end(), {char_at(80, r), attr_at(80, r)});
    EXPECT_EQ(now, border) << std::hex << answer << "\n" << support::screen_dump();
  }
}

TEST(Browser, ABiosInformationStructureCannotBeDeleted) {
  ScriptedMachine m;  // the sample machine: BIOS Information first
  run(m, {key::Del});
  EXPECT_EQ(screen_text(23, 11, 54), "  *** The DMI Structure is Show Only  Can't Delete ***");
  EXPECT_EQ(screen_text(2, 4, 19), "        BIOS       ");
  EXPECT_EQ(attr_at(9, 5), 0x34);  // "System" below it in the usual colours
  ScriptedMachine again;
  run(again, {key::Del, key::Y});
  EXPECT_TRUE(again.set_calls().empty());
  EXPECT_EQ(bios::inventory.structure_count, 22);
}

TEST(Browser, ABiosInformationNameIsShownInTheShowOnlyColours) {
  ScriptedMachine m;
  run(m, {key::Down});  // the cursor bar leaves the BIOS row
  EXPECT_EQ(screen_text(10, 4, 4), "BIOS");
  EXPECT_EQ(attr_at(10, 4), 0x3B);
  EXPECT_EQ(attr_at(13, 4), 0x3B);
  EXPECT_EQ(attr_at(7, 6), 0x34);  // "Base Board"
}

TEST(Browser, DeletingTheLastRemainingStructureShowsTheEmptyInventory) {
  ScriptedMachine m(systems(1));
  run(m, {key::Del, key::y});
  EXPECT_TRUE(m.flash().empty());
  EXPECT_EQ(bios::inventory.structure_count, 0);
  EXPECT_EQ(screen_text(35, 11, 30), " !!! No any DMI structure !!! ");
  EXPECT_EQ(attr_at(35, 11), 0xCE);
  EXPECT_EQ(marker_row(), 5);
  EXPECT_EQ(screen_text(22, 4, 58), std::string(58, ' '));
  // Only moving and Esc are offered.
  EXPECT_EQ(char_at(1, 25), 0x1B);
  EXPECT_EQ(char_at(2, 25), 0x1A);
  EXPECT_EQ(screen_text(3, 25, 13), "-Move cursor ");
}

TEST(Browser, ARefusedDeletionShowsItsCodeAndKeepsTheList) {
  ScriptedMachine m(five_structures());
  m.machine().bios.fail_set_call(1, platform::pnp::DMI_READ_ONLY);
  run(m, {key::Del, key::y});  // ends in the problem window's key wait
  EXPECT_EQ(screen_text(32, 4, 36), " ===       DMI READ ONLY        === ");
  EXPECT_EQ(attr_at(32, 4), 0x8F);
  EXPECT_EQ(screen_text(27, 10, 46), "    *** Updating DMI have some problem ***    ");
  EXPECT_EQ(attr_at(27, 10), 0x47);

  ScriptedMachine again(five_structures());
  again.machine().bios.fail_set_call(1, platform::pnp::DMI_READ_ONLY);
  run(again, {key::Del, key::y, key::Enter});
  EXPECT_EQ(bios::inventory.structure_count, 5);
  EXPECT_TRUE(support::has_handle(again, 1));
  EXPECT_EQ(handle_shown(), "0001");
  EXPECT_EQ(cursor_bar_row(), 4);
}

TEST(Browser, EnterOnTheSystemEventLogReturnsAtOnceAndAShowOnlyFormLeavesNoTrace) {
  ScriptedMachine log;  // the sample machine's System Event Log is the 22nd structure
  run(log, repeated(key::Down, 21) + std::vector<uint16_t>{key::Enter, key::F10, key::Enter});
  EXPECT_TRUE(log.set_calls().empty());
  EXPECT_EQ(screen_text(23, 6, 23), "Type : System Event Log");
  EXPECT_EQ(screen_text(25, 8, 19), "Log Area Length :  ");
  EXPECT_EQ(screen_text(25, 14, 25), "Access Method Address :  ");
  EXPECT_EQ(screen_text(32, 4, 33), " ===    Display Component    === ");

  ScriptedMachine bios;  // BIOS Information opens show-only; Esc leaves show-only mode behind
  run(bios, {key::Enter, key::Esc});
  EXPECT_TRUE(bios.set_calls().empty());
  EXPECT_EQ(ui::show_only_mode, 0);
  EXPECT_EQ(screen_text(32, 4, 33), " ===    Display Component    === ");
  EXPECT_EQ(screen_text(1, 25, 17), "\x18\x19\x1B\x1A-Move cursor ");
}

TEST(Browser, AnEmptyFlashShowsTheEmptyInventoryWindow) {
  ScriptedMachine m(std::vector<uint8_t>{});
  run(m, {key::Down, key::Enter, key::Del});
  EXPECT_TRUE(m.set_calls().empty());
  EXPECT_EQ(screen_text(35, 11, 30), " !!! No any DMI structure !!! ");
  EXPECT_EQ(char_at(1, 25), 0x1B);
}

}  // namespace
