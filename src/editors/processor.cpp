#include "editors/processor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string>

#include "editors/editor.h"
#include "ui/keyboard.h"

namespace editors {

namespace {

constexpr uint8_t kVoltageField = 6;
constexpr uint8_t kFamilyField = 2;
constexpr uint8_t kUpgradeField = 12;
constexpr uint16_t kFamilyFromWord = 0xFE;  // the family stands in the word at 28h
constexpr uint8_t kFamilyWord = 0x28;
constexpr uint16_t kNoUpgrade = 6;  // "None"

// + and - step 1 to 6 and wrap; a type off that path (00h, which SMBIOS does not
// define, or one above 6) goes to 1 with + and to 6 with -.
constexpr Choice kTypeTexts[] = {
    {1, "Other"},          {2, "Unknown"},       {3, "Central Processor"},
    {4, "Math Processor"}, {5, "DSP Processor"}, {6, "Video Processor"},
};
constexpr Enumeration kType = {.choices = kTypeTexts};

// The families of the form, each at its SMBIOS code. + goes up the codes along the
// path and from its end back to 01h; a stored 00h (SMBIOS defines none) shows as
// "Unknown (00h)" and is left for good.
constexpr Choice kFamilyTexts[] = {
    {0x01, "Other"},      {0x02, "Unknown"},        {0x03, "8086"},
    {0x04, "80286"},      {0x05, "80386"},          {0x06, "80486"},
    {0x07, "8087"},       {0x08, "80287"},          {0x09, "80387"},
    {0x0A, "80487"},      {0x0B, "Pentium Family"}, {0x0C, "Pentium Pro Family"},
    {0x12, "M1 Family"},  {0x19, "K5 Family"},      {0x20, "Power PC Family"},
    {0xA0, "V30 Family"},
};
constexpr uint16_t kFamilyPath[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                    0x09, 0x0A, 0x0B, 0x0C, 0x12, 0x19, 0x20, 0xA0};

// The other families SMBIOS names, shown as stored.
constexpr Choice kOtherFamilies[] = {
    {0x0D, "Pentium II"},
    {0x0E, "Pentium with MMX technology"},
    {0x0F, "Celeron"},
    {0x10, "Pentium II Xeon"},
    {0x11, "Pentium III"},
    {0x13, "M2 Family"},
    {0x14, "Intel Celeron M"},
    {0x15, "Intel Pentium 4 HT"},
    {0x16, "Intel Processor"},
    {0x18, "AMD Duron Family"},
    {0x1A, "K6 Family"},
    {0x1B, "K6-2"},
    {0x1C, "K6-3"},
    {0x1D, "AMD Athlon Family"},
    {0x1E, "AMD29000 Family"},
    {0x1F, "K6-2+"},
    {0x21, "Power PC 601"},
    {0x22, "Power PC 603"},
    {0x23, "Power PC 603+"},
    {0x24, "Power PC 604"},
    {0x25, "Power PC 620"},
    {0x26, "Power PC x704"},
    {0x27, "Power PC 750"},
    {0x28, "Intel Core Duo"},
    {0x29, "Intel Core Duo mobile"},
    {0x2A, "Intel Core Solo mobile"},
    {0x2B, "Intel Atom"},
    {0x2C, "Intel Core M"},
    {0x2D, "Intel Core m3"},
    {0x2E, "Intel Core m5"},
    {0x2F, "Intel Core m7"},
    {0x30, "Alpha Family"},
    {0x31, "Alpha 21064"},
    {0x32, "Alpha 21066"},
    {0x33, "Alpha 21164"},
    {0x34, "Alpha 21164PC"},
    {0x35, "Alpha 21164a"},
    {0x36, "Alpha 21264"},
    {0x37, "Alpha 21364"},
    {0x38, "Turion II Ultra Dual-Core Mobile M"},
    {0x39, "AMD Turion II Dual-Core Mobile M"},
    {0x3A, "AMD Athlon II Dual-Core M"},
    {0x3B, "AMD Opteron 6100 Series"},
    {0x3C, "AMD Opteron 4100 Series"},
    {0x3D, "AMD Opteron 6200 Series"},
    {0x3E, "AMD Opteron 4200 Series"},
    {0x3F, "AMD FX Series"},
    {0x40, "MIPS Family"},
    {0x41, "MIPS R4000"},
    {0x42, "MIPS R4200"},
    {0x43, "MIPS R4400"},
    {0x44, "MIPS R4600"},
    {0x45, "MIPS R10000"},
    {0x46, "AMD C-Series"},
    {0x47, "AMD E-Series"},
    {0x48, "AMD A-Series"},
    {0x49, "AMD G-Series"},
    {0x4A, "AMD Z-Series"},
    {0x4B, "AMD R-Series"},
    {0x4C, "AMD Opteron 4300 Series"},
    {0x4D, "AMD Opteron 6300 Series"},
    {0x4E, "AMD Opteron 3300 Series"},
    {0x4F, "AMD FirePro Series"},
    {0x50, "SPARC Family"},
    {0x51, "SuperSPARC"},
    {0x52, "microSPARC II"},
    {0x53, "microSPARC IIep"},
    {0x54, "UltraSPARC"},
    {0x55, "UltraSPARC II"},
    {0x56, "UltraSPARC Iii"},
    {0x57, "UltraSPARC III"},
    {0x58, "UltraSPARC IIIi"},
    {0x60, "68040 Family"},
    {0x61, "68xxx"},
    {0x62, "68000"},
    {0x63, "68010"},
    {0x64, "68020"},
    {0x65, "68030"},
    {0x66, "AMD Athlon X4 Quad-Core"},
    {0x67, "AMD Opteron X1000 Series"},
    {0x68, "AMD Opteron X2000 Series APU"},
    {0x69, "AMD Opteron A-Series"},
    {0x6A, "AMD Opteron X3000 Series APU"},
    {0x6B, "AMD Zen Family"},
    {0x70, "Hobbit Family"},
    {0x78, "Crusoe TM5000 Family"},
    {0x79, "Crusoe TM3000 Family"},
    {0x7A, "Efficeon TM8000 Family"},
    {0x80, "Weitek"},
    {0x82, "Itanium"},
    {0x83, "AMD Athlon 64"},
    {0x84, "AMD Opteron"},
    {0x85, "AMD Sempron"},
    {0x86, "AMD Turion 64 Mobile Technology"},
    {0x87, "Dual-Core AMD Opteron"},
    {0x88, "AMD Athlon 64 X2 Dual-Core"},
    {0x89, "AMD Turion 64 X2 Mobile Technology"},
    {0x8A, "Quad-Core AMD Opteron"},
    {0x8B, "Third-Generation AMD Opteron"},
    {0x8C, "AMD Phenom FX Quad-Core"},
    {0x8D, "AMD Phenom X4 Quad-Core"},
    {0x8E, "AMD Phenom X2 Dual-Core"},
    {0x8F, "AMD Athlon X2 Dual-Core"},
    {0x90, "PA-RISC Family"},
    {0x91, "PA-RISC 8500"},
    {0x92, "PA-RISC 8000"},
    {0x93, "PA-RISC 7300LC"},
    {0x94, "PA-RISC 7200"},
    {0x95, "PA-RISC 7100LC"},
    {0x96, "PA-RISC 7100"},
    {0xA1, "Quad-Core Intel Xeon 3200 Series"},
    {0xA2, "Dual-Core Intel Xeon 3000 Series"},
    {0xA3, "Quad-Core Intel Xeon 5300 Series"},
    {0xA4, "Dual-Core Intel Xeon 5100 Series"},
    {0xA5, "Dual-Core Intel Xeon 5000 Series"},
    {0xA6, "Dual-Core Intel Xeon LV"},
    {0xA7, "Dual-Core Intel Xeon ULV"},
    {0xA8, "Dual-Core Intel Xeon 7100 Series"},
    {0xA9, "Quad-Core Intel Xeon 5400 Series"},
    {0xAA, "Quad-Core Intel Xeon"},
    {0xAB, "Dual-Core Intel Xeon 5200 Series"},
    {0xAC, "Dual-Core Intel Xeon 7200 Series"},
    {0xAD, "Quad-Core Intel Xeon 7300 Series"},
    {0xAE, "Quad-Core Intel Xeon 7400 Series"},
    {0xAF, "Multi-Core Intel Xeon 7400 Series"},
    {0xB0, "Pentium III Xeon"},
    {0xB1, "Pentium III with Intel SpeedStep"},
    {0xB2, "Pentium 4"},
    {0xB3, "Intel Xeon"},
    {0xB4, "AS400 Family"},
    {0xB5, "Intel Xeon MP"},
    {0xB6, "AMD Athlon XP Family"},
    {0xB7, "AMD Athlon MP Family"},
    {0xB8, "Intel Itanium 2"},
    {0xB9, "Intel Pentium M"},
    {0xBA, "Intel Celeron D"},
    {0xBB, "Intel Pentium D"},
    {0xBC, "Intel Pentium Extreme Edition"},
    {0xBD, "Intel Core Solo"},
    {0xBF, "Intel Core 2 Duo"},
    {0xC0, "Intel Core 2 Solo"},
    {0xC1, "Intel Core 2 Extreme"},
    {0xC2, "Intel Core 2 Quad"},
    {0xC3, "Intel Core 2 Extreme mobile"},
    {0xC4, "Intel Core 2 Duo mobile"},
    {0xC5, "Intel Core 2 Solo mobile"},
    {0xC6, "Intel Core i7"},
    {0xC7, "Dual-Core Intel Celeron"},
    {0xC8, "IBM390 Family"},
    {0xC9, "G4"},
    {0xCA, "G5"},
    {0xCB, "ESA/390 G6"},
    {0xCC, "z/Architecture base"},
    {0xCD, "Intel Core i5"},
    {0xCE, "Intel Core i3"},
    {0xCF, "Intel Core i9"},
    {0xD0, "Intel Xeon D"},
    {0xD2, "VIA C7-M Family"},
    {0xD3, "VIA C7-D Family"},
    {0xD4, "VIA C7 Family"},
    {0xD5, "VIA Eden Family"},
    {0xD6, "Multi-Core Intel Xeon"},
    {0xD7, "Dual-Core Intel Xeon 3xxx Series"},
    {0xD8, "Quad-Core Intel Xeon 3xxx Series"},
    {0xD9, "VIA Nano Family"},
    {0xDA, "Dual-Core Intel Xeon 5xxx Series"},
    {0xDB, "Quad-Core Intel Xeon 5xxx Series"},
    {0xDD, "Dual-Core Intel Xeon 7xxx Series"},
    {0xDE, "Quad-Core Intel Xeon 7xxx Series"},
    {0xDF, "Multi-Core Intel Xeon 7xxx Series"},
    {0xE0, "Multi-Core Intel Xeon 3400 Series"},
    {0xE4, "AMD Opteron 3000 Series"},
    {0xE5, "AMD Sempron II"},
    {0xE6, "Embedded AMD Opteron Quad-Core"},
    {0xE7, "AMD Phenom Triple-Core"},
    {0xE8, "AMD Turion Ultra Dual-Core Mobile"},
    {0xE9, "AMD Turion Dual-Core Mobile"},
    {0xEA, "AMD Athlon Dual-Core"},
    {0xEB, "AMD Sempron SI"},
    {0xEC, "AMD Phenom II"},
    {0xED, "AMD Athlon II"},
    {0xEE, "Six-Core AMD Opteron"},
    {0xEF, "AMD Sempron M"},
    {0xFA, "i860"},
    {0xFB, "i960"},
};

// A family code off the path. 00h: + to the path's first code, - to its last. Below
// 19h: one code up or down until the path is reached. Above 19h: + back to 01h,
// - to 19h.
uint16_t family_off_path(uint16_t code, int direction) {
  if (code == 0x00) return direction > 0 ? kFamilyPath[0] : kFamilyPath[std::size(kFamilyPath) - 1];
  if (code < 0x19) return static_cast<uint16_t>(direction > 0 ? code + 1 : code - 1);
  return direction > 0 ? 0x01 : 0x19;
}

constexpr Enumeration kFamily = {
    .choices = kFamilyTexts, .path = kFamilyPath, .off_path = family_off_path, .other_names = kOtherFamilies};

// The families of the word at 28h beyond the byte's codes (a family byte of FEh
// points there).
constexpr Choice kWordFamilies[] = {
    {0x100, "ARMv7"},
    {0x101, "ARMv8"},
    {0x102, "ARMv9"},
    {0x104, "SH-3"},
    {0x105, "SH-4"},
    {0x118, "ARM"},
    {0x119, "StrongARM"},
    {0x12C, "6x86"},
    {0x12D, "MediaGX"},
    {0x12E, "MII"},
    {0x140, "WinChip"},
    {0x15E, "DSP"},
    {0x1F4, "Video Processor"},
    {0x200, "RISC-V RV32"},
    {0x201, "RISC-V RV64"},
    {0x202, "RISC-V RV128"},
    {0x258, "LoongArch"},
    {0x259, "Loongson 1"},
    {0x25A, "Loongson 2"},
    {0x25B, "Loongson 3"},
    {0x25C, "Loongson 2K"},
    {0x25D, "Loongson 3A"},
    {0x25E, "Loongson 3B"},
    {0x25F, "Loongson 3C"},
    {0x260, "Loongson 3D"},
    {0x261, "Loongson 3E"},
    {0x262, "Dual-Core Loongson 2K 2xxx Series"},
    {0x26C, "Quad-Core Loongson 3A 5xxx Series"},
    {0x26D, "Multi-Core Loongson 3A 5xxx Series"},
    {0x26E, "Quad-Core Loongson 3B 5xxx Series"},
    {0x26F, "Multi-Core Loongson 3B 5xxx Series"},
    {0x270, "Multi-Core Loongson 3C 5xxx Series"},
    {0x271, "Multi-Core Loongson 3D 5xxx Series"},
    {0x300, "Intel Core 3"},
    {0x301, "Intel Core 5"},
    {0x302, "Intel Core 7"},
    {0x303, "Intel Core 9"},
    {0x304, "Intel Core Ultra 3"},
    {0x305, "Intel Core Ultra 5"},
    {0x306, "Intel Core Ultra 7"},
    {0x307, "Intel Core Ultra 9"},
};
constexpr Enumeration kWordFamily = {.other_names = kWordFamilies};

constexpr Choice kSocketTexts[] = {{0, "Not Socketed"}, {1, "Socketed"}};
constexpr Enumeration kSocket = {.choices = kSocketTexts};

// + and - step 1 to 4 and wrap: "Unknown" (0) and the codes above 4 are left for
// good, + going to 1 and - to 4.
constexpr Choice kStatusTexts[] = {
    {0, "Unknown"},     {1, "CPU Enabled"}, {2, "CPU Disabled by User"}, {3, "CPU Disabled by System BIOS"},
    {4, "CPU is Idle"},
};
constexpr uint16_t kStatusPath[] = {1, 2, 3, 4};
constexpr Choice kOtherStatus[] = {{7, "Other"}};
constexpr Enumeration kStatus = {.choices = kStatusTexts, .path = kStatusPath, .other_names = kOtherStatus};

// + and - step 1 to 7 and wrap; a stored 0 is loaded as 6 ("None"). The sockets
// SMBIOS added later are shown by their names; + takes them to 1, - to 7.
constexpr Choice kUpgradeTexts[] = {
    {1, "Other"}, {2, "Unknown"},    {3, "Daughter Board"}, {4, "ZIF Socket"}, {5, "Replaceable Piggy Back"},
    {6, "None"},  {7, "LIF Socket"},
};
constexpr Choice kLaterUpgrades[] = {
    {0x08, "Slot 1"},
    {0x09, "Slot 2"},
    {0x0A, "370-pin Socket"},
    {0x0B, "Slot A"},
    {0x0C, "Slot M"},
    {0x0D, "Socket 423"},
    {0x0E, "Socket A (Socket 462)"},
    {0x0F, "Socket 478"},
    {0x10, "Socket 754"},
    {0x11, "Socket 940"},
    {0x12, "Socket 939"},
    {0x13, "Socket mPGA604"},
    {0x14, "Socket LGA771"},
    {0x15, "Socket LGA775"},
    {0x16, "Socket S1"},
    {0x17, "Socket AM2"},
    {0x18, "Socket F (1207)"},
    {0x19, "Socket LGA1366"},
    {0x1A, "Socket G34"},
    {0x1B, "Socket AM3"},
    {0x1C, "Socket C32"},
    {0x1D, "Socket LGA1156"},
    {0x1E, "Socket LGA1567"},
    {0x1F, "Socket PGA988A"},
    {0x20, "Socket BGA1288"},
    {0x21, "Socket rPGA988B"},
    {0x22, "Socket BGA1023"},
    {0x23, "Socket BGA1224"},
    {0x24, "Socket LGA1155"},
    {0x25, "Socket LGA1356"},
    {0x26, "Socket LGA2011"},
    {0x27, "Socket FS1"},
    {0x28, "Socket FS2"},
    {0x29, "Socket FM1"},
    {0x2A, "Socket FM2"},
    {0x2B, "Socket LGA2011-3"},
    {0x2C, "Socket LGA1356-3"},
    {0x2D, "Socket LGA1150"},
    {0x2E, "Socket BGA1168"},
    {0x2F, "Socket BGA1234"},
    {0x30, "Socket BGA1364"},
    {0x31, "Socket AM4"},
    {0x32, "Socket LGA1151"},
    {0x33, "Socket BGA1356"},
    {0x34, "Socket BGA1440"},
    {0x35, "Socket BGA1515"},
    {0x36, "Socket LGA3647-1"},
    {0x37, "Socket SP3"},
    {0x38, "Socket SP3r2"},
    {0x39, "Socket LGA2066"},
    {0x3A, "Socket BGA1392"},
    {0x3B, "Socket BGA1510"},
    {0x3C, "Socket BGA1528"},
    {0x3D, "Socket LGA4189"},
    {0x3E, "Socket LGA1200"},
    {0x3F, "Socket LGA4677"},
    {0x40, "Socket LGA1700"},
    {0x41, "Socket BGA1744"},
    {0x42, "Socket BGA1781"},
    {0x43, "Socket BGA1211"},
    {0x44, "Socket BGA2422"},
    {0x45, "Socket LGA1211"},
    {0x46, "Socket LGA2422"},
    {0x47, "Socket LGA5773"},
    {0x48, "Socket BGA5773"},
    {0x49, "Socket AM5"},
    {0x4A, "Socket SP5"},
    {0x4B, "Socket SP6"},
    {0x4C, "Socket BGA883"},
    {0x4D, "Socket BGA1190"},
    {0x4E, "Socket BGA4129"},
    {0x4F, "Socket LGA4710"},
    {0x50, "Socket LGA7529"},
    {0x51, "Socket BGA1964"},
    {0x52, "Socket BGA1792"},
    {0x53, "Socket BGA2049"},
    {0x54, "Socket BGA2551"},
    {0x55, "Socket LGA1851"},
    {0x56, "Socket BGA2114"},
    {0x57, "Socket BGA2833"},
};
constexpr Enumeration kUpgrade = {.choices = kUpgradeTexts, .other_names = kLaterUpgrades};

constexpr BitItems kVoltageList = {"Processor Voltage", voltage_items};

// Processor Family 2 (the word at 28h) steps through every family SMBIOS names, in
// the order of their codes: those of the byte (but 00h) and those of the word.
constexpr size_t kFamily2Count =
    static_cast<size_t>(std::count_if(std::begin(kFamilyTexts), std::end(kFamilyTexts),
                                      [](const Choice& c) { return c.code != 0x00; })) +
    std::size(kOtherFamilies) + std::size(kWordFamilies);
constexpr std::array<uint16_t, kFamily2Count> kFamily2Codes = [] {
  std::array<uint16_t, kFamily2Count> codes{};
  size_t n = 0;
  for (const Choice& c : kFamilyTexts)
    if (c.code != 0x00) codes[n++] = c.code;
  for (const Choice& c : kOtherFamilies) codes[n++] = c.code;
  for (const Choice& c : kWordFamilies) codes[n++] = c.code;
  std::sort(codes.begin(), codes.end());
  return codes;
}();
constexpr Enumeration kFamily2 = {.path = kFamily2Codes};

const char* const kCharacteristicItems[] = {"$",
                                            "Unknown$",
                                            "64-bit Capable$",
                                            "Multi-Core$",
                                            "Hardware Thread$",
                                            "Execute Protection$",
                                            "Enhanced Virtualization$",
                                            "Power/Performance Control$",
                                            "128-bit Capable$",
                                            "Arm64 SoC ID$",
                                            ""};
constexpr BitItems kCharacteristics = {"Processor Characteristics", kCharacteristicItems};

constexpr Choice kCacheHandleNames[] = {{0xFFFF, "Not Provided"}};
constexpr Enumeration kCacheHandle = {.choices = kCacheHandleNames};
constexpr Choice kUnknownCountNames[] = {{0, "Unknown"}};
constexpr Enumeration kUnknownCount = {.choices = kUnknownCountNames};

constexpr uint8_t kFamily2Field = 23;
// The counts of SMBIOS 2.5 (bytes) and their SMBIOS 3.0 words, by field.
constexpr uint8_t kFirstCountField = 19, kFirstCountWordField = 24;

// Formatted length 1Ah: strings at 04h, 07h and 10h; the processor ID at 08h (the
// low dword shown, neither dword changed); speeds as words at 12h, 14h and 16h; the
// socket bit and the status share byte 18h. Later versions add the cache handles
// (1Ah), the serial number, asset tag and part number (20h), the core and thread
// counts (23h), the characteristics (26h), Processor Family 2 (28h) and the counts
// as words (2Ah).
// The values the structure holds twice, kept in step when the user changes one:
// Processor Family 2 (28h, since SMBIOS 2.6) holds the family byte's code too, and
// the byte points to it with FEh; each count byte has its SMBIOS 3.0 word, and a
// byte of FFh says the count (255 or more) stands in the word.
uint64_t family_as_word(uint64_t family, uint64_t word) { return family == kFamilyFromWord ? word : family; }
uint64_t word_as_family(uint64_t word, uint64_t) { return std::min<uint64_t>(word, kFamilyFromWord); }
uint64_t count_as_word(uint64_t count, uint64_t word) { return count < 0xFF || word < 0xFF ? count : word; }
uint64_t word_as_count(uint64_t word, uint64_t) { return std::min<uint64_t>(word, 0xFF); }

// A count byte of SMBIOS 2.5 (23h to 25h) and its SMBIOS 3.0 word (2Ah to 2Eh).
constexpr uint8_t word_of_count(uint8_t byte) { return static_cast<uint8_t>(0x2A + 2 * (byte - 0x23)); }
constexpr Field count_byte(const char* label, uint8_t offset, const char* name) {
  return later(dmi(with_twin(with_names(plain_number(label, offset, 1), kUnknownCount), word_of_count(offset),
                             2, count_as_word),
                   name));
}
constexpr Field count_word(const char* label, uint8_t byte, const char* name, const char* keyword) {
  return later(dmi(with_twin(with_names(plain_number(label, word_of_count(byte), 2), kUnknownCount), byte, 1,
                             word_as_count),
                   name, keyword));
}

constexpr Field kFields[] = {
    dmi(string_field("Socket Designation :", 0x04), "Socket Designation"),
    dmi(option_field("Processor Type :", 0x05, kType), "Type"),
    dmi_own_format(
        with_twin(option_field("Processor Family :", 0x06, kFamily), kFamilyWord, 2, family_as_word),
        "Family"),
    dmi(string_field("Processor Manufacturer :", 0x07), "Manufacturer"),
    dmi_own_format(shown_number("Processor ID :", 0x08, 4, 8), "ID"),
    dmi(string_field("Processor Version :", 0x10), "Version"),
    dmi_own_format(bit_list_field("Voltage :", 0x11, 1, kVoltageList), "Voltage"),
    dmi_own_format(decimal_field("External Clock :", 0x12, 2, 4), "External Clock"),
    dmi_own_format(decimal_field("Max Speed :", 0x14, 2, 4), "Max Speed"),
    dmi_own_format(decimal_field("Current Speed :", 0x16, 2, 4), "Current Speed"),
    keyword(option_field("CPU Socket :", 0x18, kSocket, 0x40), "socket"),
    dmi_own_format(option_field("Status :", 0x18, kStatus, 0x07), "Status"),
    dmi(option_field("Processor Upgrade :", 0x19, kUpgrade), "Upgrade"),
    later(dmi(handle_field("L1 Cache Handle :", 0x1A, kCacheHandle), "L1 Cache Handle")),
    later(dmi(handle_field("L2 Cache Handle :", 0x1C, kCacheHandle), "L2 Cache Handle")),
    later(dmi(handle_field("L3 Cache Handle :", 0x1E, kCacheHandle), "L3 Cache Handle")),
    later(dmi(string_field("Serial Number :", 0x20), "Serial Number")),
    later(dmi(string_field("Asset Tag :", 0x21), "Asset Tag")),
    later(dmi(string_field("Part Number :", 0x22), "Part Number")),
    count_byte("Core Count :", 0x23, "Core Count"),
    count_byte("Core Enabled :", 0x24, "Core Enabled"),
    count_byte("Thread Count :", 0x25, "Thread Count"),
    later(dmi_own_format(bit_list_field("Processor Characteristics :", 0x26, 2, kCharacteristics),
                         "Characteristics")),
    later(keyword(
        with_twin(option_field("Processor Family 2 :", kFamilyWord, kFamily2, 0, 2), 0x06, 1, word_as_family),
        "family-2")),
    count_word("Core Count 2 :", 0x23, "Core Count", "core-count-2"),
    count_word("Core Enabled 2 :", 0x24, "Core Enabled", "core-enabled-2"),
    count_word("Thread Count 2 :", 0x25, "Thread Count", "thread-count-2"),
};
static_assert(kFields[kFamily2Field].offset == kFamilyWord && kFields[kFirstCountField].offset == 0x23 &&
              kFields[kFirstCountWordField].offset == 0x2A);

// Bit 7 of the voltage byte: bits 6-0 hold the present voltage x 10 instead of
// the three flags of the list.
bool voltage_is_value(const Editor& editor) { return (editor.value(kVoltageField) & 0x80) != 0; }

std::string voltage_text(const Editor& editor) {
  const unsigned tenths = editor.value(kVoltageField) & 0x7F;
  char text[8];
  std::snprintf(text, sizeof text, "%u.%uV", tenths / 10, tenths % 10);
  return text;
}

// A stored upgrade of 0 stands for 6 ("None") where the structure holds the byte
// (and in a new structure): the editor loads it so, the form shows it so.
bool upgrade_default_applies(const Editor& editor) {
  return editor.form.add_mode != 0 || editor.stored_here(kUpgradeField);
}

// What a field shows where this type differs from the common rule; an empty text
// where it does not.
ShownChoice special_value(const Editor& editor, uint8_t field) {
  if (field == kVoltageField && voltage_is_value(editor)) return {voltage_text(editor), true};
  if (field == kFamilyField && editor.value(field) == kFamilyFromWord && editor.length >= kFamilyWord + 2) {
    const auto word = static_cast<uint16_t>(editor.raw(kFamilyWord, 2));
    ShownChoice shown = describe(word < 0x100 ? kFamily : kWordFamily, word);
    shown.listed = false;  // the byte itself is not one of the form's families
    return shown;
  }
  if (field == kUpgradeField && editor.value(field) == 0 && upgrade_default_applies(editor))
    return {listed_text(kUpgrade, kNoUpgrade), true};
  if (field == kFamily2Field) {
    const auto word = static_cast<uint16_t>(editor.value(field));
    return describe(word < 0x100 ? kFamily : kWordFamily, word);
  }
  return {"", true};
}

bool show_processor_value(const Editor& editor, uint8_t field) {
  const ShownChoice shown = special_value(editor, field);
  if (shown.text.empty()) return false;
  show_value_text(editor.layout_of(field).column, editor.row_of(field), shown.text, shown.listed);
  return true;
}

int processor_value_cells(const Editor& editor, uint8_t field) {
  const ShownChoice shown = special_value(editor, field);
  return shown.text.empty() ? -1 : static_cast<int>(shown.text.size());
}

ui::ScreenText processor_hint(const Editor& editor, uint8_t field) {
  return field == kVoltageField && voltage_is_value(editor) ? hint_shown_field : nullptr;
}

// A voltage given as a value has no flags to toggle: Enter there opens no list.
bool processor_key(Editor& editor) {
  return editor.form.input.last_key == ui::key::Enter && editor.field == kVoltageField &&
         voltage_is_value(editor);
}

void load_processor(Editor& editor) {
  if (editor.value(kUpgradeField) == 0 && upgrade_default_applies(editor))
    editor.set_value(kUpgradeField, kNoUpgrade);
}

// A new structure: type and family 02h, "Unknown" (the rest zeros).
constexpr uint8_t kNewProcessor[] = {0, 0x02, 0x02};

constexpr TypeOperations kProcessorOperations = {
    .load = load_processor,
    .show_value = show_processor_value,
    .value_cells = processor_value_cells,
    .hint = processor_hint,
    .key = processor_key,
};

}  // namespace

const forms::TypeDescriptor processor_type = {.type = 4,
                                              .form_name = "Processor Information",
                                              .keyword = "processor",
                                              .fields = kFields,
                                              .fixed_length = 0x1A,
                                              .new_length = 0x1A,
                                              .new_fields = kNewProcessor,
                                              .operations = &kProcessorOperations};

}  // namespace editors
