#include "editors/bios_information.h"

#include "editors/editor.h"

namespace editors {

namespace {

// Bits 0 and 1 are reserved; bits 32 to 63 have no items and keep their value;
// bits 64 to 79 are the characteristics extension bytes of SMBIOS 2.1 and 2.3
// (at 12h and 13h), listed where the structure holds them.
const char* const kCharacteristics[] = {"$",
                                        "$",
                                        "Characteristics Unknown$",
                                        "Characteristics Not Supported$",
                                        "ISA is supported$",
                                        "MCA is supported$",
                                        "EISA is supported$",
                                        "PCI is supported$",
                                        "PCMCIA is supported$",
                                        "Plug and Play is supported$",
                                        "APM is supported$",
                                        "BIOS is Upgradeable (FLASH)$",
                                        "BIOS shadowing is allowed$",
                                        "VL-VESA is supported$",
                                        "ESCD supported is available$",
                                        "Boot from CD is supported$",
                                        "Selectable Boot is supported$",
                                        "BIOS ROM is socketed$",
                                        "Boot From PCMCIA is supported$",
                                        "EDD specification is supported$",
                                        "for NEC 9800 1.2MB 3.5\"$",
                                        "for Toshiba 1.2mb 3.5\"$",
                                        "5.25\"/360 KB Floppy supported$",
                                        "5.25\"/1.2 MB Floppy supported$",
                                        "3.5\"/720 KB Floppy supported$",
                                        "3.5\"/2.88 MB Floppy supported$",
                                        "Print Screen is supported$",
                                        "8042 Keyboard are supported$",
                                        "Serial Services are supported$",
                                        "Printer Services are supported$",
                                        "CGA video Services are supported$",
                                        "PC-98$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",  // bits 32-47
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",
                                        "$",  // bits 48-63
                                        "ACPI is supported$",
                                        "USB legacy is supported$",
                                        "AGP is supported$",
                                        "I2O boot is supported$",
                                        "LS-120 boot is supported$",
                                        "ATAPI Zip drive boot is supported$",
                                        "IEEE 1394 boot is supported$",
                                        "Smart battery is supported$",
                                        "BIOS boot specification is supported$",
                                        "Function key-initiated network boot is supported$",
                                        "Targeted content distribution is supported$",
                                        "UEFI is supported$",
                                        "System is a virtual machine$",
                                        "Manufacturing mode is supported$",
                                        "Manufacturing mode is enabled$",
                                        ""};
constexpr BitItems kCharacteristicsList = {"BIOS Characteristics", kCharacteristics};

constexpr uint8_t kCharacteristicsField = 4;
constexpr uint8_t kSocketedBit = 17;  // "BIOS ROM is socketed"

// The ROM size code n stands for 64K x (n + 1); + and - step through codes 0 to 15.
constexpr uint16_t kRomSizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr Enumeration kRomSize = {.path = kRomSizes, .number = size_64k_blocks, .digits = 4};

// A ROM of 16 MB or more stores FFh as its size code and, from SMBIOS 3.1 on, its
// size in the word at 18h: bits 15-14 the unit (MB or GB), bits 13-0 the size.
// The form shows that size in K where the structure holds the word.
constexpr uint8_t kRomSizeField = 5;
constexpr uint8_t kExtendedRomSize = 0x18;

uint64_t extended_rom_size(const Editor& editor, uint8_t field) {
  if (field != kRomSizeField || editor.value(field) != 0xFF || editor.stored.length() < kExtendedRomSize + 2)
    return kNoNumber;
  const uint64_t word = editor.stored.value(kExtendedRomSize, 2);
  const uint64_t unit = word >> 14, size = word & 0x3FFF;
  if (unit > 1 || size == 0) return kNoNumber;  // a reserved unit, or no size given
  return size * (unit == 0 ? 1024ull : 1024ull * 1024ull);
}

// A size code below FFh holds the whole size: the extended word then names none.
uint64_t rom_size_as_word(uint64_t code, uint64_t word) { return code == 0xFF ? word : 0; }

// Formatted length 12h: vendor, version and release date strings at 04h, 05h and
// 08h, the starting segment at 06h, the ROM size at 09h, the characteristics at 0Ah
// (with the extension bytes at 12h and 13h behind them). Later versions add the
// BIOS and embedded controller releases (14h, 16h) and the extended ROM size (18h).
constexpr Field kFields[] = {
    dmi(string_field("Vendor Name :", 0x04), "Vendor"),
    dmi(string_field("BIOS Version :", 0x05), "Version"),
    dmi_own_format(hex_field("BIOS starting Address Segment :", 0x06, 2, 4), "Address"),
    dmi(string_field("BIOS Build Date :", 0x08), "Release Date"),
    dmi_own_format(
        with_later_bytes(bit_list_field("BIOS Characteristics :", 0x0A, 10, kCharacteristicsList), 2),
        "Characteristics"),
    dmi_own_format(with_twin(before_unit(option_field("Size of BIOS ROM :     K", 0x09, kRomSize)),
                             kExtendedRomSize, 2, rom_size_as_word),
                   "ROM Size"),
    later(dmi(text_field("System BIOS Release :", 0x14, 2, release_text), "BIOS Revision")),
    later(dmi(text_field("Embedded Controller Release :", 0x16, 2, release_text), "Firmware Revision")),
    later(dmi(text_field("Extended BIOS ROM Size :", kExtendedRomSize, 2, rom_size_text), "ROM Size",
              "extended-rom-size")),
};

// In a show-only form F10 writes only when the socketed bit was toggled in the list.
bool socketed_bit_toggled(Editor& editor) { return editor.form.socketed_bit_changed != 0; }

void clear_socketed_flags(Editor& editor) {
  editor.form.socketed_bit_changed = 0;
  editor.form.f10_prompt_shown = 0;
}

constexpr TypeOperations kBiosOperations = {
    .shown_number = extended_rom_size,
    .show_only_f10 = socketed_bit_toggled,
    .finish = clear_socketed_flags,
};

}  // namespace

const forms::TypeDescriptor bios_information_type = {
    .type = 0,
    .form_name = "BIOS Information",
    .keyword = "bios",
    .fields = kFields,
    .fixed_length = 0x12,
    .addable = false,
    .editable = false,
    .add_change_mask = 0xFFFFFFFF,
    .show_only_bit_field = kCharacteristicsField,
    .show_only_bit = kSocketedBit,
    .operations = &kBiosOperations,
};

}  // namespace editors
