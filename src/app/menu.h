// The main screen and the program's one key loop: a title row, a menu bar of four
// items, the framed list and form areas, and the hint line. Left and Right choose
// the item, Esc asks whether to quit, and Enter, Up, Down and Del are handed to the
// current item's action through menu_state and last_key (ui/panel_state.h).
#pragma once

#include <cstdint>

#include "ui/panel_state.h"
#include "ui/screen_text.h"

namespace app {

inline constexpr int kMenuItems = 4;

// The columns of the menu bar: item k is highlighted from entry k to entry k + 1
// minus 4. Zero-terminated.
extern const uint8_t menu_columns[kMenuItems + 2];

extern int8_t menu_item;            // the current item, 0 to 3
extern uint8_t previous_menu_item;  // the item that was current when the last key was read

// The action of each item in menu order ("Edit DMI", "Add DMI", "Load DMI FILE",
// "Save DMI FILE"); an empty entry does nothing. Defined in menu_actions.cpp.
using MenuAction = void (*)();
extern MenuAction menu_actions[kMenuItems];

// Rows 1 to 24 of the main screen, printed at column 1, row 1.
extern const char* const main_screen_text[];
// The quit question on row 25.
extern const char* const quit_prompt[];

// Prepares the loop's first pass: the first item's panel is drawn with its list.
void init_menu();
// The loop; it returns when the user has confirmed Quit.
void run_main_menu();
// Erases the scroll marker of the panel shown last, then runs the current item's action.
void run_menu_action();

void reset_menu();

}  // namespace app
