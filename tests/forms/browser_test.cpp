// The structure browser through the main loop over the scripted machine: the list
// and its cursor, wrap-around and scrolling, the scroll marker, deleting with its
// question and what the cursor does afterwards, and the windows of an empty
// inventory and of a structure that may not be deleted.
#include "forms/browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bios/inventory.h"
#include "forms/panels.h"
#include "forms/raw_view.h"
#include "pc/presenter.h"
#include "smbios/pnp_codes.h"
#include "support/form_scenario.h"
#include "support/probe_keys.h"
#include "support/real_tables.h"
#include "support/screen_reader.h"
#include "ui/form_flags.h"
#include "ui/keyboard.h"

namespace {

using support::add_keys;
using support::operator+;
using support::attr_at;
using support::char_at;
using support::make_structure;
using support::repeated;
using support::run;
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

// Structures of types above 15 between a System structure and the end of the table,
// with handles from 0100h up to FEFFh.
std::vector<platform::StoredStructure> later_types() {
  using support::byte;
  using support::Bytes;
  return {support::system_structure(1, "Maker One"),
          support::memory_device(0x0100, 0x00FF, "DIMM A1", 8192),
          support::structure(221, 0xFEFE, byte(1) + Bytes(200, 0xAB),
                             {"a\x01"
                              "b",
                              "second"}),
          support::structure(32, 0x0101, Bytes(7, 0)),
          support::structure(126, 0x0102, byte(1), {"gone"}),
          support::structure(127, 0xFEFF, {})};
}

// The rows of the list area from row 4 on, their blanks trimmed.
std::vector<std::string> listed(int rows) {
  std::vector<std::string> out;
  for (int r = 4; r < 4 + rows; ++r) {
    std::string text = screen_text(2, r, 19);
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    out.push_back(text);
  }
  return out;
}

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

// Handles above 9999 are shown whole: five digits where four do not hold them.
TEST(Browser, TheFormHeaderShowsEveryHandleWhole) {
  struct Case {
    uint16_t handle;
    const char* shown;
  } cases[] = {{5, "0005 "}, {300, "0300 "}, {9999, "9999 "}, {12345, "12345"}, {0xFE00, "65024"}};
  for (const auto& c : cases) {
    ScriptedMachine m(table_bytes({support::system_structure(c.handle, "Maker")}));
    run(m, {});
    EXPECT_EQ(screen_text(23, 7, 14), std::string("Handle : ") + c.shown);
  }
}

// A flash that takes no change (the user may not write it, or another instance
// holds it) opens every form show-only, as the BIOS Information's: the user learns
// it before editing, not at F10. Nothing can be deleted or added either, and the
// BIOS form's socketed bit no longer changes.
TEST(Browser, AFlashThatTakesNoChangeOpensEveryFormShowOnly) {
  using Access = platform::FlashStore::Access;
  struct Case {
    Access access;
    const char* add_refusal;
  } cases[] = {{Access::ReadOnly, "!!! The flash is read-only: nothing is added !!!"},
               {Access::Locked, "!!! Another instance holds the flash: no add !!!"}};
  for (const auto& c : cases) {
    {
      ScriptedMachine m(five_structures(), 8192, c.access);
      run(m, {key::Down, key::Enter});
      EXPECT_EQ(screen_text(32, 4, 33), " ===   Show Only Component   === ");
      EXPECT_EQ(screen_text(1, 25, 28), std::string("\x18\x19") + "-Move cursor ESC-Abort    ");
    }
    {
      ScriptedMachine m(five_structures(), 8192, c.access);
      run(m, std::vector<uint16_t>{key::Enter, key::End, key::Enter} + support::typed("X") +
                 std::vector<uint16_t>{key::F10, key::Esc, key::Del});
      EXPECT_TRUE(m.set_calls().empty());
      EXPECT_EQ(screen_text(25, 8, 29), "Manufacturer Name : Maker One");
      EXPECT_NE(support::screen_dump().find("The DMI Structure is Show Only  Can't Delete"),
                std::string::npos);
    }
    {
      // The sample machine: its BIOS structure first.
      ScriptedMachine m(ScriptedMachine::sample_table(), 8192, c.access);
      run(m, std::vector<uint16_t>{key::Enter} + repeated(key::Down, 4) + std::vector<uint16_t>{key::Enter} +
                 repeated(key::Down, 15) + std::vector<uint16_t>{key::Plus, key::F10, key::Esc});
      EXPECT_TRUE(m.set_calls().empty());
    }
    {
      ScriptedMachine m(five_structures(), 8192, c.access);
      run(m, {key::Right, key::Enter});
      EXPECT_NE(support::screen_dump().find(c.add_refusal), std::string::npos) << support::screen_dump();
      EXPECT_TRUE(m.set_calls().empty());
    }
  }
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
      {repeated(key::Down, 5), 4, "0001", 5},  // Down on the fifth goes to the first
      {{key::Up}, 8, "0005", 22},              // Up on the first goes to the fifth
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

TEST(Browser, LongListsScrollByOneOrByAPageAndStopAtTheEnds) {
  struct Case {
    const char* name;
    int structures;
    std::vector<uint16_t> keys;
    uint8_t row;
    uint16_t top;
  } cases[] = {
      {"Down to the last visible row", 25, repeated(key::Down, 19), 19, 0},
      {"Down on row 19 scrolls by one", 25, repeated(key::Down, 20), 19, 1},
      {"Down on the 25th does nothing", 25, repeated(key::Down, 26), 19, 5},
      {"Up on the first does nothing", 25, {key::Up}, 0, 0},
      {"Up within a scrolled list", 25, repeated(key::Down, 22) + std::vector<uint16_t>{key::Up, key::Up}, 17,
       3},
      {"PgDn: a page on, the list as far as it goes", 25, {key::PgDn}, 15, 5},
      {"PgDn twice: the last", 25, {key::PgDn, key::PgDn}, 19, 5},
      {"End", 25, {key::End}, 19, 5},
      {"End, then Home", 25, {key::End, key::Home}, 0, 0},
      {"End, then PgUp: a page back", 25, {key::End, key::PgUp}, 4, 0},
      {"PgUp near the top: the first", 25, {key::Down, key::Down, key::Down, key::PgUp}, 0, 0},
      {"PgDn in a list that fits: the last", 5, {key::PgDn}, 4, 0},
      {"PgDn in a long list keeps the row", 70, {key::Down, key::PgDn, key::PgDn}, 1, 40},
  };
  for (const auto& c : cases) {
    ScriptedMachine m(systems(c.structures), 16384);
    run(m, c.keys);
    const unsigned ordinal = c.top + c.row;
    EXPECT_EQ(m.session().panels.browse_list.row(), c.row) << c.name;
    EXPECT_EQ(m.session().panels.browse_list.first(), c.top) << c.name;
    EXPECT_EQ(cursor_bar_row(), 4 + c.row) << c.name;
    EXPECT_EQ(marker_row(), static_cast<int>(5 + ordinal * 17 / (c.structures - 1))) << c.name;
    char handle[8];
    std::snprintf(handle, sizeof handle, "%04u", ordinal + 1);
    EXPECT_EQ(handle_shown(), handle) << c.name;
    const std::string maker = "Manufacturer Name : Maker " + std::to_string(ordinal + 1) + " ";
    EXPECT_EQ(screen_text(25, 8, static_cast<int>(maker.size())), maker) << c.name;
  }
}

TEST(Browser, EveryStructureIsListedByItsSmbiosNameTheEndOfTheTableLast) {
  ScriptedMachine m(table_bytes(later_types()));
  run(m, {key::Down});
  EXPECT_EQ(listed(7), (std::vector<std::string>{"System", "Memory Device", "System Boot", "Inactive",
                                                 "OEM Type 221", "End of Table", ""}));
  EXPECT_EQ(attr_at(10, 6), 0x3B);  // types without a form in the show-only colours
  EXPECT_EQ(attr_at(9, 4), 0x34);
  EXPECT_EQ(attr_at(9, 5), 0x43);  // the Memory Device has its form (under the cursor bar: 34h inverted)
  EXPECT_EQ(screen_text(32, 4, 33), " ===    Display Component    === ");
  EXPECT_EQ(screen_text(23, 6, 20), "Type : Memory Device");
  EXPECT_EQ(screen_text(25, 15, 24), "Device Locator : DIMM A1");
  // A type without a form shows its raw view.
  ScriptedMachine boot(table_bytes(later_types()));
  run(boot, {key::Down, key::Down});
  EXPECT_EQ(screen_text(32, 4, 33), " ===    Display Component    === ");
  EXPECT_EQ(screen_text(23, 6, 30), "Type : System Boot Information");
  // The handle in hexadecimal and in decimal, as the forms show it.
  EXPECT_EQ(screen_text(23, 7, 53), "Handle : 0101h (257)   Type : 32 (20h)   Length : 0Bh");
  EXPECT_EQ(screen_text(23, 8, 25), "Formatted area : 11 bytes");
  EXPECT_EQ(screen_text(23, 9, 36), "00h 20 0B 01 01 00 00 00 00 00 00 00");
  EXPECT_EQ(screen_text(23, 11, 16), "Strings : none  ");
  EXPECT_EQ(attr_at(23, 9), 0x75);
  EXPECT_EQ(attr_at(27, 9), 0x79);
  // The full name and the handles that four decimal digits cannot show.
  ScriptedMachine oem(table_bytes(later_types()));
  run(oem, repeated(key::Down, 4));
  EXPECT_EQ(screen_text(23, 6, 28), "Type : OEM-specific Type 221");
  EXPECT_EQ(screen_text(23, 7, 14), "Handle : FEFEh");
}

TEST(Browser, OnAReadOnlyFlashTheRawViewShowsOnlyScrollsAndCloses) {
  struct Case {
    const char* name;
    int downs;                   // to the structure
    std::vector<uint16_t> keys;  // in the view
    int row;
    std::string text;  // at column 23 of `row`
  } cases[] = {
      {"F2 on a structure with a form", 0, {}, 9, "00h 01 08 01 00 01 02 03 04"},
      {"the Memory Device's strings", 1, {}, 17, "   1 : DIMM A1"},
      {"Enter on a type without a form", 2, {}, 9, "00h 20 0B 01 01 00 00 00 00 00 00 00"},
      {"a long view scrolls by a line", 4, {key::Down}, 8, "00h DD CD FE FE 01 AB AB AB"},
      {"and to its end", 4, {key::End}, 23, "   2 : second"},
      {"control bytes show as ?", 4, {key::End}, 22, "   1 : a?b"},
      {"a page and back", 4, {key::PgDn, key::PgUp}, 8, "Formatted area : 205 bytes"},
  };
  for (const auto& c : cases) {
    ScriptedMachine m(table_bytes(later_types()), 8192, platform::FlashStore::Access::ReadOnly);
    const uint16_t open = c.downs == 2 ? key::Enter : forms::kRawViewKey;
    run(m, repeated(key::Down, c.downs) + std::vector<uint16_t>{open} + c.keys);
    EXPECT_EQ(screen_text(32, 4, 33), " ===   Show Only Component   === ") << c.name;
    EXPECT_EQ(screen_text(23, 5, 43), "Show only: the flash is read-only (8Dh)    ") << c.name;
    EXPECT_EQ(screen_text(23, c.row, static_cast<int>(c.text.size())), c.text) << c.name;
    EXPECT_EQ(screen_text(1, 25, 9), "\x18\x19-Scroll") << c.name;
    EXPECT_TRUE(m.set_calls().empty()) << c.name;
  }
  // Esc closes it: the structure's own form again, and the browser's hint line.
  ScriptedMachine m(table_bytes(later_types()));
  run(m, {forms::kRawViewKey, key::Esc});
  EXPECT_EQ(screen_text(32, 4, 33), " ===    Display Component    === ");
  EXPECT_EQ(screen_text(25, 8, 29), "Manufacturer Name : Maker One");
  EXPECT_EQ(screen_text(56, 25, 13), "  F2-Raw view");
  ScriptedMachine boot(table_bytes(later_types()));
  run(boot, {key::Down, key::Down, key::Enter, key::Esc});
  EXPECT_EQ(screen_text(32, 4, 33), " ===    Display Component    === ");
  EXPECT_EQ(screen_text(23, 6, 30), "Type : System Boot Information");
  EXPECT_EQ(cursor_bar_row(), 6);
  EXPECT_TRUE(boot.set_calls().empty());
}

TEST(Browser, ATypeAbove15IsDeletedAloneTheEndOfTheTableNever) {
  ScriptedMachine m(table_bytes(later_types()));
  run(m, {key::Down, key::Del, key::y});
  auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, platform::pnp::DeleteStructure);
  EXPECT_EQ(r[0].handle, 0x0100);
  auto expected = later_types();
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(m.flash_bytes(), table_bytes(expected));
  EXPECT_EQ(listed(5),
            (std::vector<std::string>{"System", "System Boot", "Inactive", "OEM Type 221", "End of Table"}));

  ScriptedMachine end(table_bytes(later_types()));
  run(end, {key::End, key::Del});
  EXPECT_EQ(screen_text(23, 11, 54), "  *** The DMI Structure is Show Only  Can't Delete ***");
  ScriptedMachine answered(table_bytes(later_types()));
  run(answered, {key::End, key::Del, key::y});
  EXPECT_TRUE(answered.set_calls().empty());
  EXPECT_EQ(answered.flash_bytes(), table_bytes(later_types()));
}

// Records what the terminal is shown: whether the delete question's answer was on
// screen, and how many Set DMI Structure calls had been made by then.
class RecordingPresenter : public platform::Presenter {
 public:
  RecordingPresenter(std::vector<std::pair<uint8_t, unsigned>>& shown, const support::ScriptedBios& bios)
      : shown_(shown), bios_(bios) {}
  bool start(std::string&) override { return true; }
  void stop() override {}
  void present() override { shown_.emplace_back(char_at(74, 12), bios_.set_calls()); }
  void print_row(int) override {}

 private:
  std::vector<std::pair<uint8_t, unsigned>>& shown_;
  const support::ScriptedBios& bios_;
};

TEST(Browser, TheAnswerYIsShownBeforeTheDeletionStarts) {
  ScriptedMachine m(five_structures());
  std::vector<std::pair<uint8_t, unsigned>> shown;
  m.machine().presenter = std::make_unique<RecordingPresenter>(shown, m.bios());
  run(m, {key::Del, key::y});
  ASSERT_EQ(m.set_calls().size(), 1u);
  EXPECT_NE(std::find(shown.begin(), shown.end(), std::make_pair(uint8_t{'Y'}, 0u)), shown.end());
}

TEST(Browser, AnotherProgramsChangeToTheTableIsReadBeforeTheCursorShowsIt) {
  // This instance only looks (another holds the flash); the other deletes the
  // structure the cursor moves to, and in the second case adds one, so that the
  // number of structures stays.
  struct Case {
    const char* name;
    bool add_one;
  } cases[] = {{"a structure fewer", false}, {"as many structures, another one gone", true}};
  for (const auto& c : cases) {
    ScriptedMachine m(systems(3), 8192, platform::FlashStore::Access::Locked);
    auto changed = m.flash();
    changed.erase(changed.begin() + 1);  // handle 2
    if (c.add_one) changed.push_back(make_structure(8, 9, {1, 0x18, 2, 0x08, 0x09}, {"J9", "COM B"}));
    support::ProbeKeys::install({key::Down}, [&](size_t i) {
      if (i == 0) support::write_file(m.flash_path(), table_bytes(changed));
    });
    m.run({});
    EXPECT_EQ(handle_shown(), "0003") << c.name;
    EXPECT_EQ(screen_text(25, 8, 28), "Manufacturer Name : Maker 3 ") << c.name;
    EXPECT_EQ(listed(4),
              (std::vector<std::string>{"System", "System", c.add_one ? "Port Connector" : "", ""}))
        << c.name;
    EXPECT_EQ(m.session().dmi.inventory.structure_count, c.add_one ? 3 : 2) << c.name;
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
  EXPECT_EQ(m.session().dmi.inventory.structure_count, 24);
  EXPECT_EQ(m.session().panels.browse_list.first(), 4);
  EXPECT_EQ(m.session().panels.browse_list.row(), 19);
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
    EXPECT_EQ(m.session().panels.browse_list.row(), 3);
    EXPECT_EQ(cursor_bar_row(), 7);
    EXPECT_EQ(handle_shown(), "0004");
    EXPECT_EQ(screen_text(2, 8, 19), std::string(19, ' '));
  }
  {  // another one: the row stays and shows the structure that followed
    ScriptedMachine m(five_structures());
    run(m, {key::Down, key::Del, key::y});
    EXPECT_FALSE(support::has_handle(m, 2));
    EXPECT_EQ(m.session().panels.browse_list.row(), 1);
    EXPECT_EQ(handle_shown(), "0003");
    EXPECT_EQ(screen_text(2, 5, 19), " Enclosure/Chassis ");
    EXPECT_EQ(screen_text(23, 6, 34), "Type : System Enclosure or Chassis");
  }
}

TEST(Browser, DeleteAsksFirstAndAnythingButYesKeepsTheStructure) {
  {
    ScriptedMachine m(five_structures());
    run(m, {key::Del});  // the question waits for its key
    EXPECT_EQ(screen_text(23, 11, 55), "  ********** Delete DMI Structure Function **********  ");
    EXPECT_EQ(screen_text(23, 12, 55), "   Do you want to delete this DMI structure (Y/N)? N   ");
    EXPECT_EQ(char_at(74, 12), 'N');
    EXPECT_EQ(attr_at(35, 11), 0x4E);
    EXPECT_EQ(attr_at(36, 11), 0xCE);
    EXPECT_EQ(attr_at(23, 12), 0x4E);
  }
  for (uint16_t answer : {uint16_t{0x314E} /* N */, key::Esc, key::Enter, key::Del}) {
    ScriptedMachine m(five_structures());
    run(m, {key::Del, answer});
    EXPECT_TRUE(m.set_calls().empty()) << std::hex << answer;
    EXPECT_EQ(m.session().dmi.inventory.structure_count, 5);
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
  EXPECT_EQ(again.session().dmi.inventory.structure_count, 23);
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
  EXPECT_EQ(m.session().dmi.inventory.structure_count, 0);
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
  m.bios().fail_set_call(1, platform::pnp::DMI_READ_ONLY);
  run(m, {key::Del, key::y});  // ends in the problem window's key wait
  EXPECT_EQ(screen_text(32, 4, 36), " ===       DMI READ ONLY        === ");
  EXPECT_EQ(attr_at(32, 4), 0x8F);
  EXPECT_EQ(screen_text(27, 10, 46), "    *** Updating DMI have some problem ***    ");
  EXPECT_EQ(attr_at(27, 10), 0x47);

  ScriptedMachine again(five_structures());
  again.bios().fail_set_call(1, platform::pnp::DMI_READ_ONLY);
  run(again, {key::Del, key::y, key::Enter});
  EXPECT_EQ(again.session().dmi.inventory.structure_count, 5);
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
  EXPECT_EQ(bios.session().panels.form.show_only_mode, 0);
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
