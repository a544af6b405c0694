// The main menu over the scripted machine: the main screen, moving between the
// items, the quit question, what the loop asks of a panel and what it does with
// the panel's answer, the hint line and the scroll marker the loop erases.
#include "app/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bios/inventory.h"
#include "forms/panels.h"
#include "forms/raw_view.h"
#include "pc/keyboard.h"
#include "support/probe_keys.h"
#include "support/screen_reader.h"
#include "support/scripted_machine.h"
#include "ui/key_result.h"
#include "ui/keyboard.h"
#include "ui/list_panel.h"
#include "ui/screen.h"

namespace {

using support::attr_at;
using support::char_at;
using support::screen_text;
using support::ScriptedMachine;
namespace key = ui::key;

// What the loop asked of a panel each time: to draw it (key 0) or to act on a key.
struct Call {
  int item;
  uint16_t key;
  bool operator==(const Call&) const = default;
};
std::vector<Call> calls;
// Optional: what the test's panel does, and its answer to a key (Handled without one).
std::function<ui::KeyResult(int item)> action_body;

template <int Item>
void recording_draw(app::Session&) {
  calls.push_back({Item, 0});
  if (action_body) action_body(Item);
}
template <int Item>
ui::KeyResult recording_key(app::Session&, uint16_t key) {
  calls.push_back({Item, key});
  return action_body ? action_body(Item) : ui::KeyResult::Handled;
}

// The menu without its actions: the screen stays as the loop leaves it.
void without_actions(ScriptedMachine& m) {
  for (auto& action : m.session().menu_actions) action = {};
}

void install_recording_actions(ScriptedMachine& m) {
  calls.clear();
  action_body = nullptr;
  m.session().menu_actions[0] = {recording_draw<0>, recording_key<0>};
  m.session().menu_actions[1] = {recording_draw<1>, recording_key<1>};
  m.session().menu_actions[2] = {recording_draw<2>, recording_key<2>};
  m.session().menu_actions[3] = {recording_draw<3>, recording_key<3>};
}

const std::string kHintMenu =
    "\x18\x19\x1B\x1A-Move cursor ENTER-Accept DEL-Delete ESC-Abort&Exit" + std::string(25, ' ');
const std::string kHintNoEnter = "\x1B\x1A-Move cursor ESC-Abort" + std::string(48, ' ');
// The browser's: the same and the raw view's key.
const std::string kHintBrowse =
    "\x18\x19\x1B\x1A-Move cursor ENTER-Accept DEL-Delete ESC-Abort&Exit  F2-Raw view" + std::string(12, ' ');

// Which hint line row 25 shows.
std::string hint_shown() {
  const std::string row = support::screen_row(25);
  if (row == kHintMenu) return "menu";
  if (row == kHintBrowse) return "browse";
  if (row.substr(0, 72) == kHintNoEnter) return "no enter";
  if (row.find("<<<  Quit  (Y/N)?  >>>") == 29) return "quit";
  return "other: " + row;
}

// The highlighted items: those whose name cells are inverted (names are 11 on 6).
std::string highlighted() {
  std::string out;
  for (int k = 0; k < 4; ++k)
    if (attr_at(app::menu_columns[k], 2) == (0x6B ^ 0x77)) out += static_cast<char>('0' + k);
  return out;
}

class MenuTest : public ::testing::Test {
 protected:
  void TearDown() override {
    calls.clear();
    action_body = nullptr;
  }
};

TEST_F(MenuTest, MainScreenAsDrawnAtStart) {
  ScriptedMachine m;
  without_actions(m);
  m.run({});  // stops at the first key the menu waits for
  ASSERT_TRUE(m.script_ended());

  const std::string title = std::string("   Tabrix  Version ") + TABRIX_VERSION + "  DMI structure editor";
  EXPECT_EQ(support::screen_row(1), title + std::string(80 - title.size(), ' '));
  for (int c = 1; c <= 80; ++c) {
    const bool notice = c >= 4 && c <= static_cast<int>(title.size());
    EXPECT_EQ(attr_at(c, 1), notice ? 0x0E : 0x07) << "row 1, column " << c;
  }

  EXPECT_EQ(support::screen_row(2),
            " [Edit DMI] [Add DMI] [Load DMI FILE] [Save DMI FILE]" + std::string(27, ' '));
  for (int c = 1; c <= 80; ++c) {
    const bool name =
        (c >= 3 && c <= 10) || (c >= 14 && c <= 20) || (c >= 24 && c <= 36) || (c >= 40 && c <= 52);
    const uint8_t expected = c <= 10 && name ? 0x6B ^ 0x77 : name ? 0x6B : 0x67;  // item 0 is highlighted
    EXPECT_EQ(attr_at(c, 2), expected) << "row 2, column " << c;
  }

  auto frame_row = [](char left, char fill, char divider, char right) {
    return std::string(1, left) + std::string(19, fill) + divider + std::string(58, fill) + right;
  };
  EXPECT_EQ(support::screen_row(3), frame_row('\xD6', '\xC4', '\xC2', '\xB7'));
  EXPECT_EQ(support::screen_row(24), frame_row('\xC8', '\xCD', '\xCF', '\xBC'));
  for (int r = 4; r <= 23; ++r) {
    const char track = r == 4 ? '\x1E' : r == 23 ? '\x1F' : '\xB1';
    EXPECT_EQ(support::screen_row(r), frame_row(track, ' ', '\xB3', '\xBA')) << "row " << r;
    EXPECT_EQ(attr_at(1, r), r == 4 || r == 23 ? 0x5F : 0x57) << "row " << r;
  }
  for (int r : {3, 4, 13, 23, 24})
    EXPECT_EQ(support::screen_attrs(2, r, 79), std::vector<uint8_t>(79, 0x6A)) << "row " << r;
  EXPECT_EQ(attr_at(1, 3), 0x6A);
  EXPECT_EQ(attr_at(1, 24), 0x6A);

  EXPECT_EQ(support::screen_row(25), kHintBrowse);
  std::vector<uint8_t> colours(80, 0x07);
  for (int c : {1, 2, 3, 4, 18, 19, 20, 21, 22, 31, 32, 33, 42, 43, 44, 58, 59}) colours[c - 1] = 0x0F;
  EXPECT_EQ(support::screen_attrs(1, 25, 80), colours);

  EXPECT_FALSE(m.machine().video.cursor_visible());
  const char drive = m.machine().dos.current_drive();
  EXPECT_EQ(m.session().files.dialog_path,
            std::string(1, drive) + ":\\" + m.machine().dos.current_directory(drive));
}

TEST_F(MenuTest, LeftAndRightWrapAroundAndMoveTheHighlight) {
  ScriptedMachine m;
  without_actions(m);
  std::vector<std::string> seen;
  support::ProbeKeys::install(
      {key::Left, key::Right, key::Right, key::Right, key::Right, key::Right},
      [&](size_t) { seen.push_back(std::to_string(m.session().menu_item) + ":" + highlighted()); });
  m.run({});
  EXPECT_EQ(seen, (std::vector<std::string>{"0:0", "3:3", "0:0", "1:1", "2:2", "3:3", "0:0"}));
}

TEST_F(MenuTest, QuitNeedsYesAndOtherAnswersRewriteTheHintLine) {
  struct Case {
    uint16_t answer;
    bool quits;
  } cases[] = {{key::Y, true},      {key::y, true},    {0x316E /* n */, false}, {0x314E /* N */, false},
               {key::Enter, false}, {key::Esc, false}, {key::Down, false}};
  for (const auto& c : cases) {
    ScriptedMachine m;
    without_actions(m);
    std::vector<std::string> hints;
    support::ProbeKeys::install({key::Esc, c.answer}, [&](size_t) { hints.push_back(hint_shown()); });
    const int status = m.run({});
    if (c.quits) {
      EXPECT_EQ(status, 0) << std::hex << c.answer;
      EXPECT_FALSE(m.script_ended());
      EXPECT_EQ(hints, (std::vector<std::string>{"browse", "quit"}));
    } else {
      EXPECT_TRUE(m.script_ended()) << std::hex << c.answer;  // still running, waiting for a key
      EXPECT_EQ(hints, (std::vector<std::string>{"browse", "quit", "browse"})) << std::hex << c.answer;
      EXPECT_EQ(highlighted(), "0");
    }
  }
}

TEST_F(MenuTest, QuitPromptAndShortHintLeaveTheLastColumnsAlone) {
  // The panel marks columns 73 to 80 of row 25; the quit question writes columns 1
  // to 76 and the short hint line columns 1 to 72, both in their own colours.
  struct Case {
    const char* name;
    bool empty_inventory;
    uint16_t key;
    int written;  // the last column the line writes
  } cases[] = {{"quit prompt", false, key::Esc, 76}, {"hint without Enter", true, key::Down, 72}};
  for (const auto& c : cases) {
    ScriptedMachine m = c.empty_inventory ? ScriptedMachine(std::vector<uint8_t>{}) : ScriptedMachine();
    without_actions(m);
    install_recording_actions(m);
    action_body = [](int) {
      for (int col = 73; col <= 80; ++col) ui::put_cell(static_cast<int8_t>(col), 25, 'Z', 0x1E);
      return ui::KeyResult::Handled;
    };
    std::string row;
    std::vector<uint8_t> colours;
    support::ProbeKeys::install({c.key}, [&](size_t) {
      row = support::screen_row(25);
      colours = support::screen_attrs(1, 25, 80);
    });
    m.run({});
    std::string text;
    std::vector<uint8_t> expected(80, 0x07);
    if (c.key == key::Esc) {
      text = std::string(29, ' ') + "<<<  Quit  (Y/N)?  >>>" + std::string(25, ' ');
      for (int col = 30; col <= 51; ++col) expected[col - 1] = 0xF4;  // foreground 4 on background 15
    } else {
      text = kHintNoEnter;
      for (int col : {1, 2, 16, 17, 18}) expected[col - 1] = 0x0F;
    }
    text += std::string(80 - c.written, 'Z');
    for (int col = c.written + 1; col <= 80; ++col) expected[col - 1] = 0x1E;
    EXPECT_EQ(row, text) << c.name;
    EXPECT_EQ(colours, expected) << c.name;
  }
}

TEST_F(MenuTest, KeysWithoutMeaningChangeNothing) {
  ScriptedMachine m;
  without_actions(m);
  install_recording_actions(m);
  // The first drawing of the panel marks row 25, so that a redrawn hint line shows.
  action_body = [](int) {
    ui::put_cell(1, 25, 'Z', 0x07);
    return ui::KeyResult::Handled;
  };
  std::vector<std::vector<uint8_t>> screens;
  support::ProbeKeys::install({key::F10, key::Tab, 0x1E61 /* a */, key::Ins, key::F4, key::F3, key::Down},
                              [&](size_t) { screens.push_back(support::screen_cells()); });
  m.run({});
  ASSERT_EQ(screens.size(), 8u);
  for (size_t i = 1; i < 7; ++i) EXPECT_EQ(screens[i], screens[0]) << "after key " << i;
  EXPECT_EQ(screens[6][(24 * 80) * 2], 'Z');
  // Only the first drawing and the Down reached the panel; Down redrew the hint.
  EXPECT_EQ(calls, (std::vector<Call>{{0, 0}, {0, key::Down}}));
  EXPECT_EQ(screens[7][(24 * 80) * 2], 0x18);
}

TEST_F(MenuTest, PanelsAreDrawnAndHandedTheirKeys) {
  ScriptedMachine m;
  without_actions(m);
  install_recording_actions(m);
  support::ProbeKeys::install(
      {key::Down, key::Up, key::Enter, key::Del, key::PgUp, key::PgDn, key::Home, key::End,
       forms::kRawViewKey, key::Right, key::Right, key::Enter, key::Left, key::Esc, key::y},
      nullptr);
  EXPECT_EQ(m.run({}), 0);
  EXPECT_EQ(calls, (std::vector<Call>{{0, 0},
                                      {0, key::Down},
                                      {0, key::Up},
                                      {0, key::Enter},
                                      {0, key::Del},
                                      {0, key::PgUp},
                                      {0, key::PgDn},
                                      {0, key::Home},
                                      {0, key::End},
                                      {0, forms::kRawViewKey},
                                      {1, 0},
                                      {2, 0},
                                      {2, key::Enter},
                                      {1, 0}}));
}

TEST_F(MenuTest, TheHintLineIsWrittenAgainUnlessThePanelOnlyMoved) {
  struct Case {
    ui::KeyResult answer;
    uint8_t after_key;  // row 25's first cell when the loop waits again
  } cases[] = {{ui::KeyResult::Moved, 'Z'},
               {ui::KeyResult::Handled, 0x18},
               {ui::KeyResult::Ignored, 0x18},
               {ui::KeyResult::Closed, 0x18}};
  for (const auto& c : cases) {
    ScriptedMachine m;
    without_actions(m);
    install_recording_actions(m);
    // The panel marks row 25 each time (as a form's hint line would).
    action_body = [&](int) {
      ui::put_cell(1, 25, 'Z', 0x07);
      return c.answer;
    };
    std::vector<uint8_t> first_cell;
    support::ProbeKeys::install({key::Down}, [&](size_t) { first_cell.push_back(char_at(1, 25)); });
    m.run({});
    EXPECT_EQ(first_cell, (std::vector<uint8_t>{'Z', c.after_key})) << static_cast<int>(c.answer);
    EXPECT_EQ(calls.size(), 2u);
  }
}

TEST_F(MenuTest, HintLineFollowsWhatThePanelOffers) {
  struct Case {
    const char* name;
    bool empty_inventory;
    uint8_t non_addable;
    std::vector<uint16_t> keys;
    std::vector<std::string> hints;  // at every key the loop waits for
  } cases[] = {
      {"empty inventory, handled key", true, 0, {key::Down}, {"menu", "no enter"}},
      {"empty inventory, moving back to Edit DMI",
       true,
       0,
       {key::Right, key::Left},
       {"menu", "menu", "no enter"}},
      {"structures, handled key", false, 0, {key::Enter}, {"browse", "browse"}},
      {"nothing to add", false, 16, {key::Right, key::Down}, {"browse", "no enter", "no enter"}},
      // Moving onto Load or Save leaves the hint to their actions; a handled key there
      // gives the short hint.
      {"Load DMI FILE", false, 0, {key::Left, key::Left, key::Enter}, {"browse", "menu", "menu", "no enter"}},
      {"Save DMI FILE", false, 0, {key::Left, key::Down}, {"browse", "menu", "no enter"}},
      {"quit refused with an empty inventory", true, 0, {key::Esc, 0x316E}, {"menu", "quit", "no enter"}},
  };
  for (const auto& c : cases) {
    ScriptedMachine m = c.empty_inventory ? ScriptedMachine(std::vector<uint8_t>{}) : ScriptedMachine();
    without_actions(m);
    m.session().panels.non_addable_count = c.non_addable;
    std::vector<std::string> hints;
    support::ProbeKeys::install(c.keys, [&](size_t) { hints.push_back(hint_shown()); });
    m.run({});
    EXPECT_EQ(hints, c.hints) << c.name;
  }
}

TEST_F(MenuTest, TheLoopErasesTheScrollMarkerOfThePanelShownLast) {
  struct Case {
    const char* name;
    int from_item;  // the panel that drew the marker
    int marker_row;
  } cases[] = {
      {"browser", 0, 11}, {"browser, last row", 0, 22}, {"add list", 1, 12}, {"add list, first row", 1, 5}};
  for (const auto& c : cases) {
    ScriptedMachine m;
    without_actions(m);
    install_recording_actions(m);
    // The test's panel draws its list's marker on the row the case names.
    action_body = [&](int item) {
      if (item == c.from_item) {
        forms::Panels& panels = m.session().panels;
        ui::ListPanel& list = item == 0 ? panels.browse_list : panels.add_list;
        list.draw_marker({.column = 1,
                          .first_row = static_cast<uint8_t>(c.marker_row),
                          .step = [](unsigned, unsigned) { return 0u; }});
      }
      return ui::KeyResult::Handled;
    };
    std::vector<std::pair<uint8_t, uint8_t>> marker;  // the marker's cell at every key
    support::ProbeKeys::install(
        c.from_item == 0 ? std::vector<uint16_t>{key::Right} : std::vector<uint16_t>{key::Right, key::Right},
        [&](size_t) { marker.emplace_back(char_at(1, c.marker_row), attr_at(1, c.marker_row)); });
    m.run({});
    ASSERT_GE(marker.size(), 2u) << c.name;
    EXPECT_EQ(marker[marker.size() - 2], std::make_pair(ui::kScrollMarker, ui::kScrollMarkerColour))
        << c.name;
    EXPECT_EQ(marker.back(), std::make_pair(ui::kScrollTrack, ui::kScrollTrackColour)) << c.name;
    // Nothing else on the track changed.
    for (int r = 5; r <= 22; ++r) {
      EXPECT_EQ(char_at(1, r), 0xB1) << c.name << " row " << r;
    }
  }
}

TEST_F(MenuTest, ANewRunHasTheBuiltInActionTable) {
  ScriptedMachine m;
  const app::MenuAction built_in = m.session().menu_actions[2];
  without_actions(m);
  m.session().menu_actions[2] = {recording_draw<2>, recording_key<2>};
  m.session().menu_item = 3;
  m.session().panels.browse_list.set_count(30);
  m.session().panels.browse_list.set_place(25);
  // What one run changed does not reach the next: a new run is a fresh state.
  ScriptedMachine next;
  EXPECT_EQ(next.session().menu_actions[2].draw, built_in.draw);
  EXPECT_EQ(next.session().menu_actions[2].on_key, built_in.on_key);
  EXPECT_EQ(next.session().menu_item, 0);
  EXPECT_EQ(next.session().panels.browse_list.place(), 0u);
}

}  // namespace
