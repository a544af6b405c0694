// What the main menu shares with the panels of its actions (the structure browser,
// the add list, Load and Save): the menu state that hands a key to an action, the
// list-redraw flag, the cursors of the two lists (from which the menu erases their
// scroll marker), and the menu's hint lines that the actions print themselves.
#pragma once

#include <cstdint>

#include "ui/screen_text.h"

namespace ui {

// menu_state values.
inline constexpr uint8_t kMenuIdle = 0;       // nothing to do
inline constexpr uint8_t kMenuDrawPanel = 1;  // the current item's action must (re)draw its panel
inline constexpr uint8_t kMenuHandleKey = 2;  // the action must handle last_key

extern uint8_t menu_state;
// 1: the panel's list must be drawn again (cleared by the panel that draws it).
extern uint8_t list_redraw;

// The structure browser's cursor: its row in the visible list (0 to 19) and the
// ordinal of the structure on the first visible row.
extern uint8_t browse_row;
extern uint16_t browse_top;
// The add list's cursor and the number of types that may not be added (16: none
// can; 0 until the list is first built).
extern uint8_t add_row;
extern uint8_t non_addable_count;

// Row 25 of the main screen: all keys, or only moving and Esc.
extern const char* const hint_menu[];
extern const char* const hint_menu_no_enter[];
// The structure browser's: all keys and F2, the raw view.
extern const char* const hint_browse[];

// The scroll marker of a list panel on the track in column 1, rows 5 to 22.
inline constexpr uint8_t kScrollMarker = 0xFE;
inline constexpr uint8_t kScrollMarkerColour = 0x5F;
inline constexpr uint8_t kScrollTrack = 0xB1;
inline constexpr uint8_t kScrollTrackColour = 0x57;

void reset_panel_state();

}  // namespace ui
