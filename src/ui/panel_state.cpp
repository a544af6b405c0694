#include "ui/panel_state.h"

namespace ui {

uint8_t menu_state = kMenuIdle;
uint8_t list_redraw = 0;
uint8_t browse_row = 0;
uint16_t browse_top = 0;
uint8_t add_row = 0;
uint8_t non_addable_count = 0;

// Key names in foreground 15 on background 0, the rest in foreground 7.
#define KEY "\x10\x01"
#define DESC "\x08\x01"

const char* const hint_menu[] = {
    KEY "\x18\x19\x1B\x1A" DESC "-Move cursor " KEY "ENTER" DESC "-Accept " KEY "DEL" DESC
        "-Delete " KEY "ESC" DESC "-Abort&Exit"
        "                         $"};
const char* const hint_browse[] = {
    KEY "\x18\x19\x1B\x1A" DESC "-Move cursor " KEY "ENTER" DESC "-Accept " KEY "DEL" DESC
        "-Delete " KEY "ESC" DESC "-Abort&Exit  " KEY "F2" DESC "-Raw view"
        "            $"};
const char* const hint_menu_no_enter[] = {
    KEY "\x1B\x1A" DESC "-Move cursor " KEY "ESC" DESC
        "-Abort"
        "                                                $"};

#undef KEY
#undef DESC

void reset_panel_state() {
  menu_state = kMenuIdle;
  list_redraw = 0;
  browse_row = 0;
  browse_top = 0;
  add_row = 0;
  non_addable_count = 0;
}

}  // namespace ui
