#include "editors/system_slots.h"

#include "editors/editor.h"

namespace editors {

namespace {

constexpr uint16_t kUnknown = 2;  // "Unknown" in every list of this type

// Slot types: + and - step through 01h to 0Eh. The PC-98 slots, A0h to A4h, are
// shown by the form's own names but never reached from the path; the types of
// later SMBIOS versions show by dmidecode's names.
constexpr uint16_t kSlotTypePath[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                      0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
// A slot type off the path: + goes to Other (01h); - steps down through the PC-98
// slots to PCI-66MHz Capable (0Eh), and from any other code straight to 0Eh.
uint16_t slot_type_off_path(uint16_t code, int direction) {
  if (direction > 0) return 0x01;
  if (code > 0xA0 && code <= 0xA4) return static_cast<uint16_t>(code - 1);
  return 0x0E;
}
// Two of dmidecode's names would run past the form's edge, where what tells them
// apart stands: the form shortens them.
constexpr Choice kShortSlotTypes[] = {{0x21, "PCI Express Mini 52-pin with keep-outs"},
                                      {0x22, "PCI Express Mini 52-pin without keep-outs"}};
constexpr Enumeration kSlotType = {.codes = &codes::slot_types,
                                   .own_texts = true,
                                   .path = kSlotTypePath,
                                   .off_path = slot_type_off_path,
                                   .other_names = kShortSlotTypes};

constexpr Enumeration kBusWidth = {.codes = &codes::slot_bus_widths, .own_texts = true};
constexpr Enumeration kUsage = {.codes = &codes::slot_usages, .own_texts = true};
constexpr Enumeration kLength = {.codes = &codes::slot_lengths, .own_texts = true};

// Bits 4 to 7 have no items: the list neither shows nor changes them.
const char* const kCharacteristicItems[] = {"Characteristics Unknown$", "Provides 5.0 Vlots$",
                                            "Provides 3.3 Vlots$", "Slot opening is shared another$", ""};
constexpr BitItems kCharacteristics = {"Slot Characteristics", kCharacteristicItems};

constexpr uint8_t kFirstEnumeration = 1;  // fields 1 to 4: type, width, usage, length
constexpr uint8_t kLastEnumeration = 4;

// Formatted length 0Ch: the designation's string number at 04h, the slot type,
// data bus width, current usage and slot length at 05h to 08h, the slot ID word at
// 09h and the characteristics at 0Bh.
constexpr Field kFields[] = {
    dmi(string_field("Slot Designation :", 0x04), "Designation"),
    dmi_own_format(option_field("Slot Type :", 0x05, kSlotType), "Type"),
    dmi_own_format(option_field("Slot Data Bus Width :", 0x06, kBusWidth), "Data Bus Width"),
    dmi_own_format(option_field("Current Usage :", 0x07, kUsage), "Current Usage"),
    dmi_own_format(option_field("Slot Length :", 0x08, kLength), "Length"),
    dmi_own_format(decimal_field("Slot ID :", 0x09, 2, 4), "ID"),
    dmi_own_format(bit_list_field("Slot Characteristics :", 0x0B, 1, kCharacteristics), "Characteristics"),
};

// Loading rule: a 0 in any of the four enumerations (a value no list names) is
// taken as "Unknown", and F10 writes it so. Only for the bytes the stored
// structure holds, and for every field of a new structure.
void unknown_for_zero(Editor& editor) {
  for (uint8_t f = kFirstEnumeration; f <= kLastEnumeration; ++f)
    if ((editor.form.add_mode != 0 || editor.stored_here(f)) && editor.value(f) == 0)
      editor.set_value(f, kUnknown);
}

// The form shows what the editor will hold: a stored 0 as "Unknown".
constexpr TypeOperations kSlotRules = {.load = unknown_for_zero, .rules_on_display = true};

}  // namespace

const forms::TypeDescriptor system_slots_type = {
    .type = 9,
    .form_name = "System Slots",
    .keyword = "system-slot",
    .fields = kFields,
    .fixed_length = 0x0C,
    .moves_restart_digits = false,  // only the first digit of the run clears the slot ID
    .operations = &kSlotRules,
};

}  // namespace editors
