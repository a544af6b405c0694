// What the main menu shares with the panels of its actions (the structure browser,
// the add list, Load and Save) over a program run: the lists of the browser and the
// add list (their cursors, views, redraw flags and scroll markers), the add list's
// types, the status line's bookkeeping, the component form's edit session, and the
// menu's hint lines that the actions print themselves. The panels reach the BIOS,
// the keyboard and the structure types through the run's objects they are handed;
// the main loop hands them its keys as arguments and they answer what they did.
#pragma once

#include <cstdint>
#include <vector>

#include "bios/dmi.h"
#include "forms/edit_session.h"
#include "forms/type_descriptor.h"
#include "ui/keyboard.h"
#include "ui/list_panel.h"
#include "ui/screen_areas.h"
#include "ui/screen_text.h"

namespace forms {

// The lists of the list area (ui::kListArea): one row each, the cursor bar over the
// area's columns. The browser's wraps at its ends while every structure is shown;
// the add list's always does.
inline constexpr ui::ListPanel::Layout kBrowseLayout{.top = ui::kListArea.top,
                                                     .rows = ui::kListArea.bottom - ui::kListArea.top + 1,
                                                     .bar_left = ui::kListArea.left,
                                                     .bar_right = ui::kListArea.right,
                                                     .wrap = ui::ListPanel::Wrap::WhenAllShown};
inline constexpr ui::ListPanel::Layout kAddLayout{.top = ui::kListArea.top,
                                                  .rows = ui::kListArea.bottom - ui::kListArea.top + 1,
                                                  .bar_left = ui::kListArea.left,
                                                  .bar_right = ui::kListArea.right,
                                                  .wrap = ui::ListPanel::Wrap::Always};

struct Panels final : bios::InventoryDisplay {
  Panels(bios::Dmi& dmi, ui::Input& input, const TypeRegistry& registry);
  Panels(const Panels&) = delete;
  Panels& operator=(const Panels&) = delete;

  bios::Dmi& dmi;
  ui::Input& input;
  // The structure types with a form, as the program was built with them.
  const TypeRegistry& registry;

  // The structure browser's list: one entry per structure in inventory order (the
  // ordinal), its cursor on the structure the form shows.
  ui::ListPanel browse_list{kBrowseLayout};
  // The add list: one entry per type of addable_types, its cursor on the type whose
  // new structure the form shows.
  ui::ListPanel add_list{kAddLayout};
  // The number of types that may not be added (0 until the list is first built).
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

}  // namespace forms
