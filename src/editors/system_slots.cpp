#include "editors/system_slots.h"

#include "editors/editor.h"

namespace editors {

namespace {

constexpr uint16_t kUnknown = 2;  // "Unknown" in every list of this type

// Slot types: + and - step through 01h to 0Eh. The PC-98 slots, A0h to A4h, are
// shown by name but never reached from the path.
constexpr Choice kSlotTypes[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "ISA"},
    {0x04, "MCA"},
    {0x05, "EISA"},
    {0x06, "PCI"},
    {0x07, "PCMCIA"},
    {0x08, "VL-VESA"},
    {0x09, "Proprietary"},
    {0x0A, "Processor Card Slot"},
    {0x0B, "Proprietary Memory Card Slot"},
    {0x0C, "I/O Riser Card Slot"},
    {0x0D, "NuBus"},
    {0x0E, "PCI-66MHz Capable"},
    {0xA0, "PC-98/C20"},
    {0xA1, "PC-98/C24"},
    {0xA2, "PC-98/E"},
    {0xA3, "PC-98/Local Bus"},
    {0xA4, "PC-98/Card"},
};
constexpr uint16_t kSlotTypePath[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                      0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
// Slot types of later SMBIOS versions.
constexpr Choice kLaterSlotTypes[] = {
    {0x0F, "AGP"},
    {0x10, "AGP 2X"},
    {0x11, "AGP 4X"},
    {0x12, "PCI-X"},
    {0x13, "AGP 8X"},
    {0x14, "M.2 Socket 1-DP (Mechanical Key A)"},
    {0x15, "M.2 Socket 1-SD (Mechanical Key E)"},
    {0x16, "M.2 Socket 2 (Mechanical Key B)"},
    {0x17, "M.2 Socket 3 (Mechanical Key M)"},
    {0x18, "MXM Type I"},
    {0x19, "MXM Type II"},
    {0x1A, "MXM Type III (standard connector)"},
    {0x1B, "MXM Type III (HE connector)"},
    {0x1C, "MXM Type IV"},
    {0x1D, "MXM 3.0 Type A"},
    {0x1E, "MXM 3.0 Type B"},
    {0x1F, "PCI Express Gen 2 SFF-8639 (U.2)"},
    {0x20, "PCI Express Gen 3 SFF-8639 (U.2)"},
    {0x21, "PCI Express Mini 52-pin with keep-outs"},
    {0x22, "PCI Express Mini 52-pin without keep-outs"},
    {0x23, "PCI Express Mini 76-pin"},
    {0x24, "PCI Express Gen 4 SFF-8639 (U.2)"},
    {0x25, "PCI Express Gen 5 SFF-8639 (U.2)"},
    {0x26, "OCP NIC 3.0 Small Form Factor (SFF)"},
    {0x27, "OCP NIC 3.0 Large Form Factor (LFF)"},
    {0x28, "OCP NIC Prior to 3.0"},
    {0x30, "CXL Flexbus 1.0"},
    {0xA5, "PCI Express"},
    {0xA6, "PCI Express x1"},
    {0xA7, "PCI Express x2"},
    {0xA8, "PCI Express x4"},
    {0xA9, "PCI Express x8"},
    {0xAA, "PCI Express x16"},
    {0xAB, "PCI Express Gen 2"},
    {0xAC, "PCI Express Gen 2 x1"},
    {0xAD, "PCI Express Gen 2 x2"},
    {0xAE, "PCI Express Gen 2 x4"},
    {0xAF, "PCI Express Gen 2 x8"},
    {0xB0, "PCI Express Gen 2 x16"},
    {0xB1, "PCI Express Gen 3"},
    {0xB2, "PCI Express Gen 3 x1"},
    {0xB3, "PCI Express Gen 3 x2"},
    {0xB4, "PCI Express Gen 3 x4"},
    {0xB5, "PCI Express Gen 3 x8"},
    {0xB6, "PCI Express Gen 3 x16"},
    {0xB8, "PCI Express Gen 4"},
    {0xB9, "PCI Express Gen 4 x1"},
    {0xBA, "PCI Express Gen 4 x2"},
    {0xBB, "PCI Express Gen 4 x4"},
    {0xBC, "PCI Express Gen 4 x8"},
    {0xBD, "PCI Express Gen 4 x16"},
    {0xBE, "PCI Express Gen 5"},
    {0xBF, "PCI Express Gen 5 x1"},
    {0xC0, "PCI Express Gen 5 x2"},
    {0xC1, "PCI Express Gen 5 x4"},
    {0xC2, "PCI Express Gen 5 x8"},
    {0xC3, "PCI Express Gen 5 x16"},
    {0xC4, "PCI Express Gen 6 and Beyond"},
    {0xC5, "EDSFF E1"},
    {0xC6, "EDSFF E3"},
};
// A slot type off the path: + goes to Other (01h); - steps down through the PC-98
// slots to PCI-66MHz Capable (0Eh), and from any other code straight to 0Eh.
uint16_t slot_type_off_path(uint16_t code, int direction) {
  if (direction > 0) return 0x01;
  if (code > 0xA0 && code <= 0xA4) return static_cast<uint16_t>(code - 1);
  return 0x0E;
}
constexpr Enumeration kSlotType = {.choices = kSlotTypes,
                                   .path = kSlotTypePath,
                                   .off_path = slot_type_off_path,
                                   .other_names = kLaterSlotTypes};

constexpr Choice kBusWidths[] = {{1, "Other"},  {2, "Unknown"}, {3, "8 bit"},  {4, "16 bit"},
                                 {5, "32 bit"}, {6, "64 bit"},  {7, "128 bit"}};
constexpr Choice kLaterBusWidths[] = {{0x08, "1x or x1"},  {0x09, "2x or x2"},   {0x0A, "4x or x4"},
                                      {0x0B, "8x or x8"},  {0x0C, "12x or x12"}, {0x0D, "16x or x16"},
                                      {0x0E, "32x or x32"}};
constexpr Enumeration kBusWidth = {.choices = kBusWidths, .other_names = kLaterBusWidths};

constexpr Choice kUsages[] = {{1, "Other"}, {2, "Unknown"}, {3, "Available"}, {4, "In use"}};
constexpr Choice kLaterUsages[] = {{5, "Unavailable"}};
constexpr Enumeration kUsage = {.choices = kUsages, .other_names = kLaterUsages};

constexpr Choice kLengths[] = {{1, "Other"}, {2, "Unknown"}, {3, "Half Length"}, {4, "Full Length"}};
constexpr Choice kLaterLengths[] = {{5, "2.5\" drive form factor"}, {6, "3.5\" drive form factor"}};
constexpr Enumeration kLength = {.choices = kLengths, .other_names = kLaterLengths};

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
