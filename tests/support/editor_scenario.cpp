/*
 * Plays scripted keys through the program and checks what its screen shows. A scenario predicts
 * the browser's listing from its own copy of the table, turns a handle into a number of Down
 * presses, and confirms the arrival on screen before the test's keys go on. The free helpers serve
 * tests that skip the browser; they need start-up to have succeeded first.
 */
#include "support/editor_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "forms/component_form.h"
#include "support/probe_keys.h"
#include "support/screen_reader.h"

namespace support {

bool start_without_menu(ScriptedMachine& machine) {
  app::Session& session = machine.session();
  int status = 0;
  if (!app::initialise_program(session, status)) return false;
  session.dmi.display = &session.panels;
  return true;
}

void open_first_of_type(ScriptedMachine& machine, uint8_t type) {
  bios::Dmi& dmi = machine.session().dmi;
  // The position is set first because load_structure is passed only the form, not a type or index.
  dmi.inventory.current_type = type;
  dmi.inventory.current_index = 0;
  forms::load_structure(machine.session().panels.form);
}

// Compares just as many columns as the text has, so anything after it goes unnoticed; the colour
// is checked at the first character alone.
void expect_shown(const Shown& value) {
  EXPECT_EQ(screen_text(value.column, value.row, static_cast<int>(std::strlen(value.text))), value.text);
  EXPECT_EQ(attr_at(value.column, value.row), value.attribute) << value.text;
}

void expect_form_rows(std::span<const std::pair<int, const char*>> rows) {
  for (const auto& [row, text] : rows)
    EXPECT_EQ(screen_text(25, row, static_cast<int>(std::strlen(text))), text) << screen_dump();
}

std::vector<platform::StoredStructure> beside_a_system(platform::StoredStructure s) {
  return {system_structure(1, "Maker"), std::move(s)};
}

// Members initialise in declaration order: the machine is built from table_, since the parameter
// has been moved from, and the snapshot is taken before any run.
EditorScenario::EditorScenario(std::vector<platform::StoredStructure> table, uint16_t storage_size)
    : table_(std::move(table)),
      machine_(table_bytes(table_), storage_size),
      initial_flash_(machine_.flash_bytes()) {}

int EditorScenario::downs_to(uint16_t handle) const {
  // The store keeps the structure with handle 0 first.
  std::vector<platform::StoredStructure> order = table_;
  std::stable_partition(order.begin(), order.end(), [](const auto& s) { return s.handle() == 0; });
  // Stability keeps handle 0 first within its type only: (type 2, handle 5), (1, 1), (2, 0)
  // becomes handles 1, 0, 5, so handle 5 takes two presses.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.type() < b.type(); });
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i].handle() == handle) return static_cast<int>(i);
  ADD_FAILURE() << "no structure with handle " << handle << " in the scenario's table";
  return 0;
}

namespace {

// Runs the program over `moves` and then `keys`, checking that the form shows the
// structure with `handle` once the moves are done (its handle line: four digits, or
// five above 9999).
void run_to(ScriptedMachine& machine, uint16_t handle, const Keys& moves, const Keys& keys) {
  const size_t arrived = moves.list().size();
  char expected[8];
  std::snprintf(expected, sizeof expected, "%04u", handle);
  // With three moves, indexes 0 to 2 are the moves and the check falls at index 3.
  ProbeKeys::install(Keys(moves).then(keys), [&, arrived](size_t index) {
    if (index == arrived && screen_text(32, 7, static_cast<int>(std::strlen(expected))) != expected)
      ADD_FAILURE() << "the browser did not reach handle " << handle << "; the form shows "
                    << screen_text(23, 6, 40) << " / " << screen_text(23, 7, 13);
  });
  machine.run({});
}

}  // namespace

void EditorScenario::view(uint16_t handle, const Keys& keys) {
  run_to(machine_, handle, Keys().down(downs_to(handle)), keys);
}

void EditorScenario::edit(uint16_t handle, const Keys& keys) {
  // Enter belongs to the keys, not the moves, so the handle is checked while the browser still
  // shows the structure.
  run_to(machine_, handle, Keys().down(downs_to(handle)), Keys().enter().then(keys));
}

}  // namespace support
