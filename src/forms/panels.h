// What the main menu shares with the panels of its actions (the structure browser,
// the add list, Load and Save) over a program run: the menu state that hands a key
// to an action, the list-redraw flag, the cursors of the two lists (from which the
// menu erases their scroll marker), the add list, the status line's bookkeeping, the
// component form's edit session, and the menu's hint lines that the actions print
// themselves. The panels reach the BIOS, the keyboard and the structure types
// through the run's objects they are handed.
#pragma once

#include <cstdint>
#include <vector>

#include "bios/dmi.h"
#include "forms/edit_session.h"
#include "forms/type_descriptor.h"
#include "ui/keyboard.h"
#include "ui/screen_text.h"

namespace forms {

// menu_state values.
inline constexpr uint8_t kMenuIdle = 0;       // nothing to do
inline constexpr uint8_t kMenuDrawPanel = 1;  // the current item's action must (re)draw its panel
inline constexpr uint8_t kMenuHandleKey = 2;  // the action must handle last_key

struct Panels final : bios::InventoryDisplay {
  Panels(bios::Dmi& dmi, ui::Input& input, const TypeRegistry& registry);
  Panels(const Panels&) = delete;
  Panels& operator=(const Panels&) = delete;

  bios::Dmi& dmi;
  ui::Input& input;
  // The structure types with a form, as the program was built with them.
  const TypeRegistry& registry;

  uint8_t menu_state = kMenuIdle;
  // 1: the panel's list must be drawn again (cleared by the panel that draws it).
  uint8_t list_redraw = 0;
  // The structure browser's cursor: its row in the visible list (0 to 19) and the
  // ordinal of the structure on the first visible row.
  uint8_t browse_row = 0;
  uint16_t browse_top = 0;
  // The add list's cursor and the number of types that may not be added (16: none
  // can; 0 until the list is first built).
  uint8_t add_row = 0;
  uint8_t non_addable_count = 0;
  // The types the registry lets the add list offer, in rising order, and how many
  // there are (built on first use).
  std::vector<uint8_t> addable_types;
  uint8_t addable_count = 0;

  // The status line: how many outcomes show_status has reported so far (a panel
  // that draws its form again after an editor sent something puts the last outcome
  // back on row 4), and a text it shows for the last report instead of its code's
  // message (an editor's own outcome of several requests; the next report drops it).
  unsigned status_reports = 0;
  ui::ScreenText status_note = nullptr;

  // The component form's edit session: begun afresh each time the form shows,
  // edits or builds a structure.
  EditSession form;

  // What the inventory shows while it works (bios::InventoryDisplay).
  void deleting_all() override;
  void transferring() override;
  void show_status() override;
  void structure_deleted() override;
};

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

}  // namespace forms
