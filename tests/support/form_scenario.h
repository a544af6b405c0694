// Scenario helpers for the structure browser, the add list and the editors: keys
// that type a text, tables of many structures, and the Set DMI Structure requests
// taken apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/pnp_bios.h"
#include "smbios/smbios_table.h"
#include "support/scripted_machine.h"

namespace support {

// The BIOS key words that type `text`.
std::vector<uint16_t> typed(const std::string& text);
// `n` times the same key.
std::vector<uint16_t> repeated(uint16_t key, int n);
void add_keys(ScriptedMachine& m, const std::vector<uint16_t>& keys);
// Key lists joined: typed("ab") + repeated(Down, 2).
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b);
// Runs the program without arguments on the keys; returns what start_program returned.
int run(ScriptedMachine& m, const std::vector<uint16_t>& keys);

// A System structure (type 1) with the usual string numbers 1 to 4.
platform::StoredStructure system_structure(uint16_t handle, const std::string& maker,
                                           const std::string& product = "Product",
                                           const std::string& version = "Version",
                                           const std::string& serial = "Serial");

// A logged Set DMI Structure request taken apart.
struct Request {
  uint8_t command = 0;
  uint8_t field_offset = 0;
  uint32_t change_mask = 0;
  uint32_t change_value = 0;
  uint16_t data_length = 0;
  uint16_t handle = 0;
  std::vector<uint8_t> structure;  // the structure bytes the request carried
  uint16_t result = 0;
  // StringChanged: the text behind the structure header.
  std::string text() const;
};
std::vector<Request> requests(const ScriptedMachine& m);

// The structure with `handle` in the flash now; fails the test when there is none.
platform::StoredStructure stored(const ScriptedMachine& m, uint16_t handle);
bool has_handle(const ScriptedMachine& m, uint16_t handle);

}  // namespace support
