#include "ui/panel_state.h"

#include "ui/colours.h"

namespace ui {

uint8_t menu_state = kMenuIdle;
uint8_t list_redraw = 0;
uint8_t browse_row = 0;
uint16_t browse_top = 0;
uint8_t add_row = 0;
uint8_t non_addable_count = 0;

// Key names in foreground 15 on background 0, the rest in foreground 7.

const char* const hint_menu[] = {
    HINT_KEY "\x18\x19\x1B\x1A" HINT_TEXT "-Move cursor " HINT_KEY "ENTER" HINT_TEXT "-Accept " HINT_KEY "DEL" HINT_TEXT
        "-Delete " HINT_KEY "ESC" HINT_TEXT "-Abort&Exit"
        "                         $"};
const char* const hint_menu_no_enter[] = {
    HINT_KEY "\x1B\x1A" HINT_TEXT "-Move cursor " HINT_KEY "ESC" HINT_TEXT
        "-Abort"
        "                                                $"};


void reset_panel_state() {
  menu_state = kMenuIdle;
  list_redraw = 0;
  browse_row = 0;
  browse_top = 0;
  add_row = 0;
  non_addable_count = 0;
}

}  // namespace ui
