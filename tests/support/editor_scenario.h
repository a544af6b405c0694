// A structure opened in the component form of the real program, over the scripted
// machine: the flash holds the scenario's table, the browser's cursor is taken to
// the structure, and the test's keys follow. What the BIOS was asked and what the
// flash holds afterwards are at hand.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "pc/keyboard.h"
#include "smbios/smbios_table.h"
#include "support/form_scenario.h"
#include "support/keys.h"
#include "support/scripted_machine.h"

namespace support {

// Start-up of the machine's run without the menu (the program's buffers and
// inventory, the inventory shown on the panels), for tests that call an editor or a
// form operation directly. Returns false when start-up stopped.
bool start_without_menu(ScriptedMachine& machine);

// The structure at (type, slot 0) becomes the current position and is read into the
// form's open structure (and the StructureBuffer), as the browser opens it.
void open_first_of_type(ScriptedMachine& machine, uint8_t type);

// Runs `operation` over `keys`; false when the key script ran out inside it.
template <typename Operation>
bool with_keys(ScriptedMachine& machine, const Keys& keys, Operation operation) {
  add_keys(machine, keys);
  try {
    operation();
    return true;
  } catch (const platform::KeyScriptEnded&) {
    return false;
  }
}

// A value as the form shows it: its text at a place, in a colour (79h a value of
// the form's lists, 71h a value outside them).
struct Shown {
  int column, row;
  const char* text;
  uint8_t attribute;
};
void expect_shown(const Shown& value);

// Form rows as they read from column 25: the label and its value.
void expect_form_rows(std::span<const std::pair<int, const char*>> rows);

// A table of a System structure (handle 1) and `s`.
std::vector<platform::StoredStructure> beside_a_system(platform::StoredStructure s);

class EditorScenario {
 public:
  explicit EditorScenario(std::vector<platform::StoredStructure> table, uint16_t storage_size = 8192);

  // The program runs until its keys run out: the browser's cursor moves to the
  // structure with `handle` (which the form then shows), then `keys` follow.
  void view(uint16_t handle, const Keys& keys = {});
  // As view, with Enter: the structure is open in its editor when `keys` start.
  void edit(uint16_t handle, const Keys& keys);

  ScriptedMachine& machine() { return machine_; }
  // The component form's edit session of the run (the last form it opened).
  forms::EditSession& form() { return machine_.session().panels.form; }
  std::vector<Request> requests() const { return support::requests(machine_); }
  platform::StoredStructure stored(uint16_t handle) const { return support::stored(machine_, handle); }
  // True when the flash holds exactly the bytes it held before the run.
  bool flash_unchanged() const { return machine_.flash_bytes() == initial_flash_; }

  // The Down presses that take the browser from the first structure to `handle`:
  // structures are listed by type, then in the order the flash holds them.
  int downs_to(uint16_t handle) const;

 private:
  std::vector<platform::StoredStructure> table_;
  ScriptedMachine machine_;
  std::vector<uint8_t> initial_flash_;
};

}  // namespace support
