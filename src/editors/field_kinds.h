// The field kinds and value codecs the structure editors share: enumerations with
// their SMBIOS codes (which start where SMBIOS starts them and may have gaps), the
// way + and - step through them, numbers and the sizes several types store as
// codes, and the bit lists more than one type uses. Each type's module only names
// its own lists and picks the codecs it needs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "forms/field_table.h"

namespace editors {

// The value kinds are the forms' field description (forms/field_table.h).
using forms::BitItems;
using forms::Choice;
using forms::Enumeration;
using forms::kNoNumber;
using forms::NumberFormat;
using forms::TextKind;

// What an enumeration field shows for a code.
struct ShownChoice {
  std::string text;
  bool listed = true;  // false: outside the form's lists (an SMBIOS name or "Unknown")
};
ShownChoice describe(const Enumeration& e, uint16_t code);
// The text of a listed code, or nullptr.
const char* listed_text(const Enumeration& e, uint16_t code);
// + (direction 1) and - (-1).
uint16_t step_choice(const Enumeration& e, uint16_t code, int direction);

// A number as the form shows it (with its "0x" and its unit where the format has them).
std::string format_number(uint64_t value, const NumberFormat& format);
// A memory size as dmidecode writes it: `value` in units of 2^(10 x unit) bytes
// (0 bytes, 1 kB, 2 MB, 3 GB), shown in the largest unit that keeps it whole
// within a thousand and twenty-four of the next ("4 GB", "1536 MB", "512 kB").
std::string memory_size_text(uint64_t value, int unit);
// "Unknown (25h)": a code no list names.
std::string unknown_code(uint32_t code);

// Sizes stored as codes.
uint64_t size_64k_blocks(uint16_t code);  // 64K x (n + 1), in K: the BIOS ROM size

// Values shown and typed as texts (Field kind Text), as dmidecode shows them. Each
// takes back the texts it shows, in any case of letters.
extern const TextKind uuid_text;         // 16 bytes, in the byte order of the table's SMBIOS version
extern const TextKind device_size_text;  // a Memory Device's size word, its extended size the twin
extern const TextKind speed_text;        // MT/s in a word, FFFFh: the twin dword holds it
extern const TextKind voltage_text;      // millivolts in a word, shown in volts
extern const TextKind release_text;      // a major and a minor byte: "4.6"
extern const TextKind rom_size_text;     // the BIOS's extended ROM size word (MB or GB)
// A Physical Memory Array's maximum capacity dword in kB; 80000000h: the twin qword
// holds it in bytes.
extern const TextKind array_capacity_text;
// Shown only: the text of a value the form does not change.
extern const TextKind byte_size_text;    // a qword of bytes: "None", "Unknown" or a size
extern const TextKind jedec_id_text;     // a JEDEC manufacturer word: "Bank 1, Hex 0x2C"
extern const TextKind handle_list_text;  // a count byte and that many handle words behind it

// Bit lists more than one type shows.
extern const char* const voltage_items[];      // 5V, 3.3V, 2.9V supported
extern const char* const memory_type_items[];  // the SMBIOS 2.0 memory types, bits 0-10

// Memory sizes stored as a power of two, 2^n MB (module sizes). The codes 0 to 12
// that + and - step through are numbers (1 to 4096); memory_size_names names the
// larger codes: whole while they have at most five digits ("16384"), as the power
// beyond ("2^17"), so that a name never takes more than five cells.
uint64_t memory_size_mb(uint16_t code);  // 2^code for codes 0 to 12, else kNoNumber
inline constexpr uint16_t kFirstLargeMemorySize = 13;
extern const std::array<Choice, 256 - kFirstLargeMemorySize> memory_size_names;  // codes 13 to 255

}  // namespace editors
