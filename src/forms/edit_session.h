// One form's edit session: how the structure is open (add mode, edit, show-only),
// the flags the component form, its editor and the value editors share, and the
// run's objects the editor works with (the BIOS access and its inventory, the
// keyboard, the panels with their status line).
#pragma once

#include <cstdint>

#include "bios/dmi.h"
#include "forms/open_structure.h"
#include "ui/bit_list.h"
#include "ui/form_flags.h"
#include "ui/keyboard.h"

namespace forms {

struct Panels;

struct EditSession final : ui::FormFlags, ui::BitListForm {
  explicit EditSession(Panels& panels);
  EditSession(const EditSession&) = delete;
  EditSession& operator=(const EditSession&) = delete;

  // A fresh session for the structure the form now shows, edits or builds: every
  // flag 0 but the mode (add_mode 1: a new structure; show_only_mode 1: it may
  // only be viewed). The open structure stays until the form reads or prepares
  // another.
  void begin(uint16_t add, uint16_t show_only = 0);

  Panels& panels;
  bios::Dmi& dmi;
  ui::Input& input;
  // The structure the form shows, edits or builds: the copy its editor is handed.
  OpenStructure structure;

  // The check list's view of the form (ui::BitListForm): the open structure is the
  // one at the inventory's current position.
  ui::FormFlags& flags() override { return *this; }
  uint16_t field_editable(uint8_t field) const override;
  int show_only_bit(uint8_t field) const override;
  void show_only_notice() override;
};

}  // namespace forms
