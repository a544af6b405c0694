// Whole structures through the BIOS, as programming a pool and finishing an
// interrupted programming send them: added, deleted, and the table read back; and
// the BIOS's return codes and handles in the words of the program's messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bios/dmi.h"
#include "bios/dmi_services.h"

namespace bios {

// A request that carries the whole structure `s`, every bit of it to be taken.
DmiRequest whole_structure(uint8_t command, const std::vector<uint8_t>& s);
// Adds a structure; `given` is the handle the BIOS used.
uint16_t add_structure(const Dmi& dmi, const std::vector<uint8_t>& s, uint16_t& given);
// Deletes the structure with `handle`; the BIOS's code.
uint16_t delete_structure(Dmi& dmi, uint16_t handle);
// The structures the BIOS holds, in its chain's order. False when one does not end
// within the storage (the BIOS delivered no structure the program can keep).
bool read_table(Dmi& dmi, std::vector<std::vector<uint8_t>>& out);

// A BIOS return code in words: "the flash is read-only (8Dh)".
std::string dmi_code_text(uint16_t code);
// A handle as the messages write it: "0100h".
std::string hex_handle(uint16_t handle);

}  // namespace bios
