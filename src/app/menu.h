// The main screen and the program's one key loop: a title row, a menu bar of four
// items, the framed list and form areas, and the hint line. Left and Right choose
// the item, Esc asks whether to quit, and Enter, Up, Down, PgUp, PgDn, Home, End,
// Del and F2 are handed to the current item's panel, which answers what it did
// (ui::KeyResult). The menu's state is the run's (app/session.h).
#pragma once

#include <cstdint>
#include <optional>

#include "app/session.h"
#include "ui/key_result.h"
#include "ui/screen_text.h"

namespace app {

// The columns of the menu bar: item k is highlighted from entry k to entry k + 1
// minus 4. Zero-terminated.
extern const uint8_t menu_columns[kMenuItems + 2];

// Rows 1 to 24 of the main screen, printed at column 1, row 1.
extern const char* const main_screen_text[];
// The quit question on row 25.
extern const char* const quit_prompt[];

// The loop, from drawing the current item's panel on; it returns when the user has
// confirmed Quit.
void run_main_menu(Session& session);
// Erases the scroll marker of the panel shown last, then draws the current item's
// panel whole (no key) or hands it `key`: what the panel did (Ignored for an empty
// entry, Handled after drawing).
ui::KeyResult run_menu_action(Session& session, std::optional<uint16_t> key = std::nullopt);

}  // namespace app
