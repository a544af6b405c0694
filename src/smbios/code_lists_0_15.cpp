// The code lists of the fields of structure types 0 to 15, and the look-up. What
// each list serves is in code_lists.h; the names are dmidecode 3.4's, read back
// from it by tests/smbios/code_lists_test.cpp.
#include <algorithm>

#include "smbios/code_list_data.h"
#include "smbios/code_lists.h"

namespace platform {

// Turns the raw numbers of SMBIOS fields into names by searching constant tables. The tables sit
// in the unnamed namespace, and the objects in codes and bits give other code access to them
// without copying a row at run time. A caller passes one of the codes lists with a field value and
// gets back the matching entry, or null when the list has no such code. The search halves the list
// at each step, so it relies on ascending codes, and a row out of order can hide itself or its
// neighbours. The bits lists hold bit positions instead and are not searched here.
const SmbiosCode* find_code(CodeList list, uint16_t code) {
  // Finds the first entry whose code is not below the one sought. The comparison takes an entry on
  // the left and a plain number on the right, so no dummy SmbiosCode has to be built for the
  // search. An empty list gives end() at once.
  const auto at = std::lower_bound(list.begin(), list.end(), code,
                                   [](const SmbiosCode& c, uint16_t v) { return c.code < v; });
  // The end test must come first, because end() may not be dereferenced. The equality test is
  // needed because the search also stops at the next higher code: in kCacheLocations, 0x02 stops
  // at the entry for 0x03 and so gives null, while 0x04 runs to the end and gives null as well.
  // The pointer leads to the table's own entry, which for the lists below lives as long as the
  // program.
  return at != list.end() && at->code == code ? &*at : nullptr;
}

namespace {

using code_lists::kUnknownZero;
using code_lists::Run;
using code_lists::with_runs;

// Zero has an entry here, so a field holding 0x00 yields "Reserved" and not null. That row has one
// string where the others have two, so code that uses the second string has to cope with rows that
// lack it, wherever they stand in a table.
constexpr SmbiosCode kSystemWakeUpTypes[] = {
    {0x00, "Reserved"},
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "APM Timer", "APM Timer"},
    {0x04, "Modem Ring", "Modem Ring"},
    {0x05, "LAN Remote", "LAN Remote"},
    {0x06, "Power Switch", "Power Switch"},
    {0x07, "PCI PME#", "PCI PME#"},
    {0x08, "AC Power Restored", "AC Power Restored"},
};

// "Unknown" is 0x01 and "Other" is 0x02 here, the reverse of kChassisTypes and most tables below.
// The two rows must not be swapped for the sake of uniformity.
constexpr SmbiosCode kBoardTypes[] = {
    {0x01, "Unknown", "Unknown"},
    {0x02, "Other", "Other"},
    {0x03, "Server Blade", "Server Blade"},
    {0x04, "Connectivity Switch", "Connectivity Switch"},
    {0x05, "System Management Module", "System Management Module"},
    {0x06, "Processor Module", "Processor Module"},
    {0x07, "I/O Module", "I/O Module"},
    {0x08, "Memory Module", "Memory Module"},
    {0x09, "Daughter Board", "Daughter Board"},
    {0x0A, "Motherboard", "Motherboard"},
    {0x0B, "Processor+Memory Module", "Processor+Memory Module"},
    {0x0C, "Processor+I/O Module", "Processor+I/O Module"},
    {0x0D, "Interconnect Board", "Interconnect Board"},
};

// The chassis type takes the low seven bits of its byte, and the top bit is the lock that
// kChassisLocks names. The caller has to mask the byte first: 0x83 splits into lock 1, "Present",
// and type 0x03, "Desktop", whereas 0x83 looked up whole gives null. The two strings of a row may
// differ, as in 0x0D, so neither can be derived from the other.
constexpr SmbiosCode kChassisTypes[] = {
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "Desktop", "Desktop"},
    {0x04, "Low Profile Desktop", "Low Profile Desktop"},
    {0x05, "Pizza Box", "Pizza Box"},
    {0x06, "Mini Tower", "Mini Tower"},
    {0x07, "Tower", "Tower"},
    {0x08, "Portable", "Portable"},
    {0x09, "Laptop", "LapTop"},
    {0x0A, "Notebook", "Notebook"},
    {0x0B, "Hand Held", "Hand Held"},
    {0x0C, "Docking Station", "Docking Station"},
    {0x0D, "All In One", "All in One"},
    {0x0E, "Sub Notebook", "Sub Noteboot"},
    {0x0F, "Space-saving", "Space-saving"},
    {0x10, "Lunch Box", "Lunch Box"},
    {0x11, "Main Server Chassis", "Main Server Chassis"},
    {0x12, "Expansion Chassis", "Expansion Chassis"},
    {0x13, "Sub Chassis", "Sub Chassis"},
    {0x14, "Bus Expansion Chassis", "Bus Expansion Chassis"},
    {0x15, "Peripheral Chassis", "Peripheral Chassis"},
    {0x16, "RAID Chassis", "RAID Chassis"},
    {0x17, "Rack Mount Chassis", "Rack Mount Chassis"},
    {0x18, "Sealed-case PC"},
    {0x19, "Multi-system"},
    {0x1A, "CompactPCI"},
    {0x1B, "AdvancedTCA"},
    {0x1C, "Blade"},
    {0x1D, "Blade Enclosing"},
    {0x1E, "Tablet"},
    {0x1F, "Convertible"},
    {0x20, "Detachable"},
    {0x21, "IoT Gateway"},
    {0x22, "Embedded PC"},
    {0x23, "Mini PC"},
    {0x24, "Stick PC"},
};

// Expects the lock bit already shifted down to 0 or 1. The unshifted value 0x80 would find
// nothing.
constexpr SmbiosCode kChassisLocks[] = {
    {0x00, "Not Present", "No"},
    {0x01, "Present", "Yes"},
};

// SMBIOS uses this one encoding for the boot-up, power supply and thermal states of a chassis, so
// a changed name shows in all three. The rows run left to right and then down, and the codes must
// ascend in that reading order.
constexpr SmbiosCode kChassisStates[] = {
    {0x01, "Other", "Other"},       {0x02, "Unknown", "Unknown"},
    {0x03, "Safe", "Safe"},         {0x04, "Warning", "Warning"},
    {0x05, "Critical", "Critical"}, {0x06, "Non-recoverable", "Non-recoverable"},
};

// "None" is a reported status with its own code, 0x03. It differs from a zero byte, which has no
// entry and gives null.
constexpr SmbiosCode kChassisSecurityStatuses[] = {
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "None", "None"},
    {0x04, "External Interface Locked Out", "External Interface Locked Out"},
    {0x05, "External Interface Enabled", "External Interface Enabled"},
};

// Serves number fields in which only zero has a special meaning, such as the chassis height. Null
// from find_code is then the normal case and means that the number stands for itself: 0 gives
// "Unspecified", while 2 gives null and is a height of 2 U.
constexpr SmbiosCode kChassisUnspecified[] = {
    {0x00, "Unspecified", "Unspecified"},
};

// The codes start at 0x01, so a zero byte gives null.
constexpr SmbiosCode kProcessorTypes[] = {
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "Central Processor", "Central Processor"},
    {0x04, "Math Processor", "Math Processor"},
    {0x05, "DSP Processor", "DSP Processor"},
    {0x06, "Video Processor", "Video Processor"},
};

// Some codes here exceed 0xFF, which is why find_code takes 16 bits. In SMBIOS the one-byte family
// field holds 0xFE when the real code is in the two-byte family field, so the caller has to choose
// the field before the look-up. 0xFE itself has no row: the search stops at 0x100, "ARMv7", sees
// that the codes differ and returns null. The numbering has other gaps, such as 0x017 and 0x059 to
// 0x05F, so a code cannot serve as an index. 0x0BE stands for two families, which the code alone
// cannot tell apart.
constexpr SmbiosCode kProcessorFamilies[] = {
    {0x001, "Other", "Other"},
    {0x002, "Unknown", "Unknown"},
    {0x003, "8086", "8086"},
    {0x004, "80286", "80286"},
    {0x005, "80386", "80386"},
    {0x006, "80486", "80486"},
    {0x007, "8087", "8087"},
    {0x008, "80287", "80287"},
    {0x009, "80387", "80387"},
    {0x00A, "80487", "80487"},
    {0x00B, "Pentium", "Pentium Family"},
    {0x00C, "Pentium Pro", "Pentium Pro Family"},
    {0x00D, "Pentium II"},
    {0x00E, "Pentium MMX"},
    {0x00F, "Celeron"},
    {0x010, "Pentium II Xeon"},
    {0x011, "Pentium III"},
    {0x012, "M1", "M1 Family"},
    {0x013, "M2"},
    {0x014, "Celeron M"},
    {0x015, "Pentium 4 HT"},
    {0x016, "Intel"},
    {0x018, "Duron"},
    {0x019, "K5", "K5 Family"},
    {0x01A, "K6"},
    {0x01B, "K6-2"},
    {0x01C, "K6-3"},
    {0x01D, "Athlon"},
    {0x01E, "AMD29000"},
    {0x01F, "K6-2+"},
    {0x020, "Power PC", "Power PC Family"},
    {0x021, "Power PC 601"},
    {0x022, "Power PC 603"},
    {0x023, "Power PC 603+"},
    {0x024, "Power PC 604"},
    {0x025, "Power PC 620"},
    {0x026, "Power PC x704"},
    {0x027, "Power PC 750"},
    {0x028, "Core Duo"},
    {0x029, "Core Duo Mobile"},
    {0x02A, "Core Solo Mobile"},
    {0x02B, "Atom"},
    {0x02C, "Core M"},
    {0x02D, "Core m3"},
    {0x02E, "Core m5"},
    {0x02F, "Core m7"},
    {0x030, "Alpha"},
    {0x031, "Alpha 21064"},
    {0x032, "Alpha 21066"},
    {0x033, "Alpha 21164"},
    {0x034, "Alpha 21164PC"},
    {0x035, "Alpha 21164a"},
    {0x036, "Alpha 21264"},
    {0x037, "Alpha 21364"},
    {0x038, "Turion II Ultra Dual-Core Mobile M"},
    {0x039, "Turion II Dual-Core Mobile M"},
    {0x03A, "Athlon II Dual-Core M"},
    {0x03B, "Opteron 6100"},
    {0x03C, "Opteron 4100"},
    {0x03D, "Opteron 6200"},
    {0x03E, "Opteron 4200"},
    {0x03F, "FX"},
    {0x040, "MIPS"},
    {0x041, "MIPS R4000"},
    {0x042, "MIPS R4200"},
    {0x043, "MIPS R4400"},
    {0x044, "MIPS R4600"},
    {0x045, "MIPS R10000"},
    {0x046, "C-Series"},
    {0x047, "E-Series"},
    {0x048, "A-Series"},
    {0x049, "G-Series"},
    {0x04A, "Z-Series"},
    {0x04B, "R-Series"},
    {0x04C, "Opteron 4300"},
    {0x04D, "Opteron 6300"},
    {0x04E, "Opteron 3300"},
    {0x04F, "FirePro"},
    {0x050, "SPARC"},
    {0x051, "SuperSPARC"},
    {0x052, "MicroSPARC II"},
    {0x053, "MicroSPARC IIep"},
    {0x054, "UltraSPARC"},
    {0x055, "UltraSPARC II"},
    {0x056, "UltraSPARC IIi"},
    {0x057, "UltraSPARC III"},
    {0x058, "UltraSPARC IIIi"},
    {0x060, "68040"},
    {0x061, "68xxx"},
    {0x062, "68000"},
    {0x063, "68010"},
    {0x064, "68020"},
    {0x065, "68030"},
    {0x066, "Athlon X4"},
    {0x067, "Opteron X1000"},
    {0x068, "Opteron X2000"},
    {0x069, "Opteron A-Series"},
    {0x06A, "Opteron X3000"},
    {0x06B, "Zen"},
    {0x070, "Hobbit"},
    {0x078, "Crusoe TM5000"},
    {0x079, "Crusoe TM3000"},
    {0x07A, "Efficeon TM8000"},
    {0x080, "Weitek"},
    {0x082, "Itanium"},
    {0x083, "Athlon 64"},
    {0x084, "Opteron"},
    {0x085, "Sempron"},
    {0x086, "Turion 64"},
    {0x087, "Dual-Core Opteron"},
    {0x088, "Athlon 64 X2"},
    {0x089, "Turion 64 X2"},
    {0x08A, "Quad-Core Opteron"},
    {0x08B, "Third-Generation Opteron"},
    {0x08C, "Phenom FX"},
    {0x08D, "Phenom X4"},
    {0x08E, "Phenom X2"},
    {0x08F, "Athlon X2"},
    {0x090, "PA-RISC"},
    {0x091, "PA-RISC 8500"},
    {0x092, "PA-RISC 8000"},
    {0x093, "PA-RISC 7300LC"},
    {0x094, "PA-RISC 7200"},
    {0x095, "PA-RISC 7100LC"},
    {0x096, "PA-RISC 7100"},
    {0x0A0, "V30", "V30 Family"},
    {0x0A1, "Quad-Core Xeon 3200"},
    {0x0A2, "Dual-Core Xeon 3000"},
    {0x0A3, "Quad-Core Xeon 5300"},
    {0x0A4, "Dual-Core Xeon 5100"},
    {0x0A5, "Dual-Core Xeon 5000"},
    {0x0A6, "Dual-Core Xeon LV"},
    {0x0A7, "Dual-Core Xeon ULV"},
    {0x0A8, "Dual-Core Xeon 7100"},
    {0x0A9, "Quad-Core Xeon 5400"},
    {0x0AA, "Quad-Core Xeon"},
    {0x0AB, "Dual-Core Xeon 5200"},
    {0x0AC, "Dual-Core Xeon 7200"},
    {0x0AD, "Quad-Core Xeon 7300"},
    {0x0AE, "Quad-Core Xeon 7400"},
    {0x0AF, "Multi-Core Xeon 7400"},
    {0x0B0, "Pentium III Xeon"},
    {0x0B1, "Pentium III Speedstep"},
    {0x0B2, "Pentium 4"},
    {0x0B3, "Xeon"},
    {0x0B4, "AS400"},
    {0x0B5, "Xeon MP"},
    {0x0B6, "Athlon XP"},
    {0x0B7, "Athlon MP"},
    {0x0B8, "Itanium 2"},
    {0x0B9, "Pentium M"},
    {0x0BA, "Celeron D"},
    {0x0BB, "Pentium D"},
    {0x0BC, "Pentium EE"},
    {0x0BD, "Core Solo"},
    {0x0BE, "Core 2 or K7"},
    {0x0BF, "Core 2 Duo"},
    {0x0C0, "Core 2 Solo"},
    {0x0C1, "Core 2 Extreme"},
    {0x0C2, "Core 2 Quad"},
    {0x0C3, "Core 2 Extreme Mobile"},
    {0x0C4, "Core 2 Duo Mobile"},
    {0x0C5, "Core 2 Solo Mobile"},
    {0x0C6, "Core i7"},
    {0x0C7, "Dual-Core Celeron"},
    {0x0C8, "IBM390"},
    {0x0C9, "G4"},
    {0x0CA, "G5"},
    {0x0CB, "ESA/390 G6"},
    {0x0CC, "z/Architecture"},
    {0x0CD, "Core i5"},
    {0x0CE, "Core i3"},
    {0x0CF, "Core i9"},
    {0x0D0, "Xeon D"},
    {0x0D2, "C7-M"},
    {0x0D3, "C7-D"},
    {0x0D4, "C7"},
    {0x0D5, "Eden"},
    {0x0D6, "Multi-Core Xeon"},
    {0x0D7, "Dual-Core Xeon 3xxx"},
    {0x0D8, "Quad-Core Xeon 3xxx"},
    {0x0D9, "Nano"},
    {0x0DA, "Dual-Core Xeon 5xxx"},
    {0x0DB, "Quad-Core Xeon 5xxx"},
    {0x0DD, "Dual-Core Xeon 7xxx"},
    {0x0DE, "Quad-Core Xeon 7xxx"},
    {0x0DF, "Multi-Core Xeon 7xxx"},
    {0x0E0, "Multi-Core Xeon 3400"},
    {0x0E4, "Opteron 3000"},
    {0x0E5, "Sempron II"},
    {0x0E6, "Embedded Opteron Quad-Core"},
    {0x0E7, "Phenom Triple-Core"},
    {0x0E8, "Turion Ultra Dual-Core Mobile"},
    {0x0E9, "Turion Dual-Core Mobile"},
    {0x0EA, "Athlon Dual-Core"},
    {0x0EB, "Sempron SI"},
    {0x0EC, "Phenom II"},
    {0x0ED, "Athlon II"},
    {0x0EE, "Six-Core Opteron"},
    {0x0EF, "Sempron M"},
    {0x0FA, "i860"},
    {0x0FB, "i960"},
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
    {0x200, "RV32"},
    {0x201, "RV64"},
    {0x202, "RV128"},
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
    {0x262, "Dual-Core Loongson 2K 2xxx"},
    {0x26C, "Quad-Core Loongson 3A 5xxx"},
    {0x26D, "Multi-Core Loongson 3A 5xxx"},
    {0x26E, "Quad-Core Loongson 3B 5xxx"},
    {0x26F, "Multi-Core Loongson 3B 5xxx"},
    {0x270, "Multi-Core Loongson 3C 5xxx"},
    {0x271, "Multi-Core Loongson 3D 5xxx"},
    {0x300, "Core 3"},
    {0x301, "Core 5"},
    {0x302, "Core 7"},
    {0x303, "Core 9"},
    {0x304, "Core Ultra 3"},
    {0x305, "Core Ultra 5"},
    {0x306, "Core Ultra 7"},
    {0x307, "Core Ultra 9"},
};

// The populated flag is bit 6 of the processor status byte, and the look-up expects it shifted
// down to 0 or 1. For the byte 0x41 the flag is 1, "Populated", and the low three bits give 1,
// "Enabled", in kProcessorStatuses.
constexpr SmbiosCode kProcessorSockets[] = {
    {0x00, "Unpopulated", "Not Socketed"},
    {0x01, "Populated", "Socketed"},
};

// Covers the low three bits of the status byte, so the socket flag has to be masked off first. The
// values 5 and 6 have no row and give null, though 7 has one.
constexpr SmbiosCode kProcessorStatuses[] = {
    {0x00, "Unknown", "Unknown"},
    {0x01, "Enabled", "CPU Enabled"},
    {0x02, "Disabled By User", "CPU Disabled by User"},
    {0x03, "Disabled By BIOS", "CPU Disabled by System BIOS"},
    {0x04, "Idle", "CPU is Idle"},
    {0x07, "Other"},
};

// The codes run without a gap from 0x01 to 0x57, but the first row is code 1 and not 0. Using the
// code as an array index would therefore be off by one: index 0x08 holds "Slot 2", whose code is
// 0x09.
constexpr SmbiosCode kProcessorUpgrades[] = {
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "Daughter Board", "Daughter Board"},
    {0x04, "ZIF Socket", "ZIF Socket"},
    {0x05, "Replaceable Piggy Back", "Replaceable Piggy Back"},
    {0x06, "None", "None"},
    {0x07, "LIF Socket", "LIF Socket"},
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
    {0x24, "Socket BGA1155"},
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

// A cache handle is a 16-bit reference to another structure, and only 0xFFFF is special. Null
// therefore means a handle to be followed or printed as a number, not an error. The value must
// reach find_code at full width, since a handle cut to 0xFF would no longer match.
constexpr SmbiosCode kCacheHandles[] = {
    {0xFFFF, "Not Provided", "Not Provided"},
};

// These are single values, one per field, unlike the bit positions in
// kMemoryErrorCorrectingCapabilities, where several can hold at once. The same number means
// different things in the two: 3 is "None" here and single-bit correction there.
constexpr SmbiosCode kMemoryErrorDetectingMethods[] = {
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "None", "None"},
    {0x04, "8-bit Parity", "8-bit Parity"},
    {0x05, "32-bit ECC", "32-bit ECC"},
    {0x06, "64-bit ECC", "64-bit ECC"},
    {0x07, "128-bit ECC", "128-bit ECC"},
    {0x08, "CRC"},
};

// From 0x03 on, the number of ways doubles with each code, as 2 to the power of code minus 3: 0x03
// is one-way, 0x05 is four-way and 0x07 is sixteen-way. 0x01 and 0x02 lie outside that rule.
constexpr SmbiosCode kMemoryInterleaves[] = {
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "One-way Interleave", "One Way Interleave"},
    {0x04, "Two-way Interleave", "Two Way Interleave"},
    {0x05, "Four-way Interleave", "Four Way Interleave"},
    {0x06, "Eight-way Interleave", "Eight Way Interleave"},
    {0x07, "Sixteen-way Interleave", "Sixteen Way Interleave"},
};

constexpr SmbiosCode kMemoryModuleBankConnections[] = {
    {0x01, "0 1", "RAS# 0&1"},        {0x0F, "0", "RAS# 0"}, {0x1F, "1", "RAS# 1"},
    {0x23, "2 3", "RAS# 2&3"},        {0x2F, "2", "RAS# 2"}, {0x3F, "3", "RAS# 3"},
    {0x45, "4 5", "RAS# 4&5"},        {0x4F, "4", "RAS# 4"}, {0x5F, "5", "RAS# 5"},
    {0x67, "6 7", "RAS# 6&7"},        {0x6F, "6", "RAS# 6"}, {0x7F, "7", "RAS# 7"},
    {0xFF, "None", "No Connections"},
};

// Lists the special values of a seven-bit size field. Other values are exponents, so null means
// that the size is 2 to that power in megabytes: 5 gives null and stands for 32 MB. The top bit of
// the byte is the bank kind of kMemoryModuleBankKinds and must be masked off first. 0xFF splits
// into bank kind 1 and size 0x7F, "Not Installed", but looked up whole it finds nothing.
constexpr SmbiosCode kMemoryModuleSizes[] = {
    {0x7D, "Not Determinable", "Not determinable"},
    {0x7E, "Disabled", "Module is installed"},
    {0x7F, "Not Installed", "Module not installed"},
};

// Expects the top bit of a module size byte, shifted down to 0 or 1. For the byte 0x85 that is 1,
// "Double-bank Connection", and the remaining 5 is the size exponent.
constexpr SmbiosCode kMemoryModuleBankKinds[] = {
    {0x00, "Single-bank Connection", "Single Bank"},
    {0x01, "Double-bank Connection", "Double Bank"},
};

// The code is two flags read together: bit 0 is for uncorrectable errors and bit 1 for correctable
// ones. All four combinations have a row, so 0x01 and 0x02 together make 0x03, the row that names
// both. Higher bits of the byte must be masked off, or the look-up gives null.
constexpr SmbiosCode kMemoryModuleErrorStatuses[] = {
    {0x00, "OK", "None"},
    {0x01, "Uncorrectable Errors", "Uncorectable errors"},
    {0x02, "Correctable Errors", "Corectable errors"},
    {0x03, "Correctable and Uncorrectable Errors"},
};

// This and the three tables after it decode parts of one cache configuration word: the mode is in
// bits 9 and 8, the enabled flag in bit 7, the location in bits 6 and 5, and the socketed flag in
// bit 3. Each part has to be shifted down before its look-up. The word 0x0180 gives mode 1, "Write
// Back", status 1, "Enabled", location 0, "Internal", and socketed 0, "Not Socketed".
constexpr SmbiosCode kCacheOperationalModes[] = {
    {0x00, "Write Through", "Write Through"},
    {0x01, "Write Back", "Write Back"},
    {0x02, "Varies With Memory Address", "Varies with Memory Address"},
    {0x03, "Unknown", "Unknow"},
};

constexpr SmbiosCode kCacheStatuses[] = {
    {0x00, "Disabled", "Disabled"},
    {0x01, "Enabled", "Enabled"},
};

// Two bits allow four values, but 0x02 has no name and gives null. "Unknown" is 0x03, so the row
// must not be moved down to close the gap.
constexpr SmbiosCode kCacheLocations[] = {
    {0x00, "Internal", "Internal"},
    {0x01, "External", "External"},
    {0x03, "Unknown", "Unknown"},
};

constexpr SmbiosCode kCacheSocketed[] = {
    {0x00, "Not Socketed", "Not Socketed"},
    {0x01, "Socketed", "Socketed"},
};

// The rows here and in the next two tables have a single string. Code that uses the second string
// of an entry finds none for these fields.
constexpr SmbiosCode kCacheErrorCorrections[] = {
    {0x01, "Other"},  {0x02, "Unknown"},        {0x03, "None"},
    {0x04, "Parity"}, {0x05, "Single-bit ECC"}, {0x06, "Multi-bit ECC"},
};

constexpr SmbiosCode kCacheSystemTypes[] = {
    {0x01, "Other"}, {0x02, "Unknown"}, {0x03, "Instruction"}, {0x04, "Data"}, {0x05, "Unified"},
};

// The codes do not follow the number of ways: 0x08 is 16-way, 0x09 is 12-way and 0x0E is 20-way.
// The rows have to stay sorted by code, as a reordering by number of ways would break the search.
constexpr SmbiosCode kCacheAssociativities[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "Direct Mapped"},
    {0x04, "2-way Set-associative"},
    {0x05, "4-way Set-associative"},
    {0x06, "Fully Associative"},
    {0x07, "8-way Set-associative"},
    {0x08, "16-way Set-associative"},
    {0x09, "12-way Set-associative"},
    {0x0A, "24-way Set-associative"},
    {0x0B, "32-way Set-associative"},
    {0x0C, "48-way Set-associative"},
    {0x0D, "64-way Set-associative"},
    {0x0E, "20-way Set-associative"},
};

// One list serves both the internal and the external connector of a port. The codes jump from 0x23
// to 0xA0 and from 0xA4 to 0xFF, and values in between give null. "Other" sits at the very end, at
// 0xFF, and 0x01 is a real connector, so code that treats 0x01 as "Other" for every list would go
// wrong here.
constexpr SmbiosCode kPortConnectorTypes[] = {
    {0x00, "None", "None"},
    {0x01, "Centronics", "Centronics"},
    {0x02, "Mini Centronics", "Mini Centronics"},
    {0x03, "Proprietary", "Proprietary"},
    {0x04, "DB-25 male", "DB25 pin male"},
    {0x05, "DB-25 female", "DB25 pin female"},
    {0x06, "DB-15 male", "DB-15 pin male"},
    {0x07, "DB-15 female", "DB-15 pin female"},
    {0x08, "DB-9 male", "DB-9 pin male"},
    {0x09, "DB-9 female", "DB-9 pin female"},
    {0x0A, "RJ-11", "RJ-11"},
    {0x0B, "RJ-45", "RJ-45"},
    {0x0C, "50 Pin MiniSCSI", "50 Pin MiniSCSI"},
    {0x0D, "Mini DIN", "Mini-DIN"},
    {0x0E, "Micro DIN", "Micro-DIN"},
    {0x0F, "PS/2", "PS/2"},
    {0x10, "Infrared", "Infrared"},
    {0x11, "HP-HIL", "HP-HIL"},
    {0x12, "Access Bus (USB)", "Access Bus"},
    {0x13, "SSA SCSI", "SSA SCSI"},
    {0x14, "Circular DIN-8 male", "Circular DIN-8 male"},
    {0x15, "Circular DIN-8 female", "Circular DIN-8 female"},
    {0x16, "On Board IDE", "On Board IDE"},
    {0x17, "On Board Floppy", "On Board Floppy"},
    {0x18, "9 Pin Dual Inline (pin 10 cut)", "9 Pin Dual Inline (pin 10 cut)"},
    {0x19, "25 Pin Dual Inline (pin 26 cut)", "25 Pin Dual Inline (pin 26 cut)"},
    {0x1A, "50 Pin Dual Inline", "50 Pin Dual Inline"},
    {0x1B, "68 Pin Dual Inline", "68 Pin Dual Inline"},
    {0x1C, "On Board Sound Input From CD-ROM", "On Board Sound Input from CD_ROM"},
    {0x1D, "Mini Centronics Type-14", "Mini-Centronics Type-14"},
    {0x1E, "Mini Centronics Type-26", "Mini-Centronics Type-26"},
    {0x1F, "Mini Jack (headphones)"},
    {0x20, "BNC"},
    {0x21, "IEEE 1394"},
    {0x22, "SAS/SATA Plug Receptacle"},
    {0x23, "USB Type-C Receptacle"},
    {0xA0, "PC-98", "PC-98"},
    {0xA1, "PC-98 Hireso", "PC-98Hireso"},
    {0xA2, "PC-H98", "PC-H98"},
    {0xA3, "PC-98 Note", "PC-98Note"},
    {0xA4, "PC-98 Full", "PC-98Full"},
    {0xFF, "Other", "Other"},
};

// Uses the same layout as kPortConnectorTypes, with "None" at zero and "Other" at 0xFF, but the
// codes mean different things. 0x10 is "USB" here and "Infrared" there, so the two lists must not
// be exchanged.
constexpr SmbiosCode kPortTypes[] = {
    {0x00, "None", "None"},
    {0x01, "Parallel Port XT/AT Compatible", "Parallel Port XT/AT Compatible"},
    {0x02, "Parallel Port PS/2", "Parallel Port PS/2"},
    {0x03, "Parallel Port ECP", "Parallel Port ECP"},
    {0x04, "Parallel Port EPP", "Parallel Port EPP"},
    {0x05, "Parallel Port ECP/EPP", "Parallel Port ECP/EPP"},
    {0x06, "Serial Port XT/AT Compatible", "Serial Port XT/AT Compatible"},
    {0x07, "Serial Port 16450 Compatible", "Serial Port 16450 Compatible"},
    {0x08, "Serial Port 16550 Compatible", "Serial Port 16550 Compatible"},
    {0x09, "Serial Port 16550A Compatible", "Serial Port 16550A Compatible"},
    {0x0A, "SCSI Port", "SCSI Port"},
    {0x0B, "MIDI Port", "MIDI Port"},
    {0x0C, "Joystick Port", "Joy Stick Port"},
    {0x0D, "Keyboard Port", "Keyboard Port"},
    {0x0E, "Mouse Port", "Mouse Port"},
    {0x0F, "SSA SCSI", "SSA SCSI"},
    {0x10, "USB", "USB"},
    {0x11, "Firewire (IEEE P1394)", "FireWire (IEEE P1394)"},
    {0x12, "PCMCIA Type I", "PCMCIA Type I"},
    {0x13, "PCMCIA Type II", "PCMCIA Type II"},
    {0x14, "PCMCIA Type III", "PCMCIA Type III"},
    {0x15, "Cardbus", "Cardbus"},
    {0x16, "Access Bus Port", "Access Bus Port"},
    {0x17, "SCSI II", "SCSI II"},
    {0x18, "SCSI Wide", "SCSI Wide"},
    {0x19, "PC-98", "PC-98"},
    {0x1A, "PC-98 Hireso", "PC-98-Hireso"},
    {0x1B, "PC-H98", "PC-H98"},
    {0x1C, "Video Port"},
    {0x1D, "Audio Port"},
    {0x1E, "Modem Port"},
    {0x1F, "Network Port"},
    {0x20, "SATA"},
    {0x21, "SAS"},
    {0x22, "MFDP (Multi-Function Display Port)"},
    {0x23, "Thunderbolt"},
    {0xA0, "8251 Compatible", "8251 Compatible"},
    {0xA1, "8251 FIFO Compatible", "8251 FIFO Compatible"},
    {0xFF, "Other", "Other"},
};

// From 0xA5 on, PCI Express generations take six codes each, for an unstated width and then x1,
// x2, x4, x8 and x16. Generation 3 fills 0xB1 to 0xB6, but generation 4 starts at 0xB8, because
// 0xB7 has no name. A formula that counts in sixes from 0xA5 would thus be off by one from there
// on, and the rows have to be looked up. 0xB7 itself gives null: the search stops at 0xB8 and the
// codes differ.
constexpr SmbiosCode kSlotTypes[] = {
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "ISA", "ISA"},
    {0x04, "MCA", "MCA"},
    {0x05, "EISA", "EISA"},
    {0x06, "PCI", "PCI"},
    {0x07, "PC Card (PCMCIA)", "PCMCIA"},
    {0x08, "VLB", "VL-VESA"},
    {0x09, "Proprietary", "Proprietary"},
    {0x0A, "Processor Card", "Processor Card Slot"},
    {0x0B, "Proprietary Memory Card", "Proprietary Memory Card Slot"},
    {0x0C, "I/O Riser Card", "I/O Riser Card Slot"},
    {0x0D, "NuBus", "NuBus"},
    {0x0E, "PCI-66", "PCI-66MHz Capable"},
    {0x0F, "AGP"},
    {0x10, "AGP 2x"},
    {0x11, "AGP 4x"},
    {0x12, "PCI-X"},
    {0x13, "AGP 8x"},
    {0x14, "M.2 Socket 1-DP"},
    {0x15, "M.2 Socket 1-SD"},
    {0x16, "M.2 Socket 2"},
    {0x17, "M.2 Socket 3"},
    {0x18, "MXM Type I"},
    {0x19, "MXM Type II"},
    {0x1A, "MXM Type III"},
    {0x1B, "MXM Type III-HE"},
    {0x1C, "MXM Type IV"},
    {0x1D, "MXM 3.0 Type A"},
    {0x1E, "MXM 3.0 Type B"},
    {0x1F, "PCI Express 2 SFF-8639 (U.2)"},
    {0x20, "PCI Express 3 SFF-8639 (U.2)"},
    {0x21, "PCI Express Mini 52-pin with bottom-side keep-outs"},
    {0x22, "PCI Express Mini 52-pin without bottom-side keep-outs"},
    {0x23, "PCI Express Mini 76-pin"},
    {0x24, "PCI Express 4 SFF-8639 (U.2)"},
    {0x25, "PCI Express 5 SFF-8639 (U.2)"},
    {0x26, "OCP NIC 3.0 Small Form Factor (SFF)"},
    {0x27, "OCP NIC 3.0 Large Form Factor (LFF)"},
    {0x28, "OCP NIC Prior to 3.0"},
    {0x30, "CXL FLexbus 1.0"},
    {0xA0, "PC-98/C20", "PC-98/C20"},
    {0xA1, "PC-98/C24", "PC-98/C24"},
    {0xA2, "PC-98/E", "PC-98/E"},
    {0xA3, "PC-98/Local Bus", "PC-98/Local Bus"},
    {0xA4, "PC-98/Card", "PC-98/Card"},
    {0xA5, "PCI Express"},
    {0xA6, "PCI Express x1"},
    {0xA7, "PCI Express x2"},
    {0xA8, "PCI Express x4"},
    {0xA9, "PCI Express x8"},
    {0xAA, "PCI Express x16"},
    {0xAB, "PCI Express 2"},
    {0xAC, "PCI Express 2 x1"},
    {0xAD, "PCI Express 2 x2"},
    {0xAE, "PCI Express 2 x4"},
    {0xAF, "PCI Express 2 x8"},
    {0xB0, "PCI Express 2 x16"},
    {0xB1, "PCI Express 3"},
    {0xB2, "PCI Express 3 x1"},
    {0xB3, "PCI Express 3 x2"},
    {0xB4, "PCI Express 3 x4"},
    {0xB5, "PCI Express 3 x8"},
    {0xB6, "PCI Express 3 x16"},
    {0xB8, "PCI Express 4"},
    {0xB9, "PCI Express 4 x1"},
    {0xBA, "PCI Express 4 x2"},
    {0xBB, "PCI Express 4 x4"},
    {0xBC, "PCI Express 4 x8"},
    {0xBD, "PCI Express 4 x16"},
    {0xBE, "PCI Express 5"},
    {0xBF, "PCI Express 5 x1"},
    {0xC0, "PCI Express 5 x2"},
    {0xC1, "PCI Express 5 x4"},
    {0xC2, "PCI Express 5 x8"},
    {0xC3, "PCI Express 5 x16"},
    {0xC4, "PCI Express 6+"},
    {0xC5, "EDSFF E1"},
    {0xC6, "EDSFF E3"},
};

// Codes up to 0x07 give a width in bits and those from 0x08 on a number of lanes. The lanes do not
// simply double with the code, since x12 stands between x8 and x16: 0x0B is x8, 0x0C is x12 and
// 0x0D is x16.
constexpr SmbiosCode kSlotBusWidths[] = {
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "8-bit", "8 bit"},
    {0x04, "16-bit", "16 bit"},
    {0x05, "32-bit", "32 bit"},
    {0x06, "64-bit", "64 bit"},
    {0x07, "128-bit", "128 bit"},
    {0x08, "x1"},
    {0x09, "x2"},
    {0x0A, "x4"},
    {0x0B, "x8"},
    {0x0C, "x12"},
    {0x0D, "x16"},
    {0x0E, "x32"},
};

// "Available" and "Unavailable" are separate from "In Use", so a slot that is not in use is not
// necessarily available. Code that wants a free slot has to test for 0x03 and not for anything
// other than 0x04.
constexpr SmbiosCode kSlotUsages[] = {
    {0x01, "Other", "Other"},   {0x02, "Unknown", "Unknown"}, {0x03, "Available", "Available"},
    {0x04, "In Use", "In use"}, {0x05, "Unavailable"},
};

// The two strings of 0x03 and 0x04 use different words for the same length, "Short" and "Half
// Length" for example. The drive sizes, 0x05 and 0x06, have one string only.
constexpr SmbiosCode kSlotLengths[] = {
    {0x01, "Other", "Other"},      {0x02, "Unknown", "Unknown"},      {0x03, "Short", "Half Length"},
    {0x04, "Long", "Full Length"}, {0x05, "2.5\" drive form factor"}, {0x06, "3.5\" drive form factor"},
};

// Zero is a named value here, "Not applicable", while in kSlotLengths it has no row and gives
// null.
constexpr SmbiosCode kSlotHeights[] = {
    {0x00, "Not applicable"}, {0x01, "Other"},       {0x02, "Unknown"},
    {0x03, "Full height"},    {0x04, "Low-profile"},
};

// The device type takes the low seven bits of its byte, and the top bit is the status named by
// kOnBoardDeviceStatuses. The byte 0x85 splits into status 1, "Enabled", and type 0x05,
// "Ethernet". Without the mask an enabled device would find no name.
constexpr SmbiosCode kOnBoardDeviceTypes[] = {
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "Video", "Video"},
    {0x04, "SCSI Controller", "SCSI"},
    {0x05, "Ethernet", "Ethernet"},
    {0x06, "Token Ring", "Token Ring"},
    {0x07, "Sound", "Sound"},
    {0x08, "PATA Controller"},
    {0x09, "SATA Controller"},
    {0x0A, "SAS Controller"},
    {0x0B, "Wireless LAN"},
    {0x0C, "Bluetooth"},
    {0x0D, "WWAN"},
    {0x0E, "eMMC"},
    {0x0F, "NVMe Controller"},
    {0x10, "UFS Controller"},
};

// Expects the top bit of the device type byte, shifted down to 0 or 1.
constexpr SmbiosCode kOnBoardDeviceStatuses[] = {
    {0x00, "Disabled", "Device Disabled"},
    {0x01, "Enabled", "Device Enabled"},
};

// Names the lowest bit of the language flags, which tells how the language strings are written.
// The other bits have to be masked off before the look-up.
constexpr SmbiosCode kBiosLanguageFormats[] = {
    {0x00, "Long"},
    {0x01, "Abbreviated"},
};

// Holds the types with a name of their own, and the range above them comes from
// kStructureTypesRuns. The codes from 0x2F to 0x7D are in neither table and give null. Names are
// not unique: 0x04 and 0x2C are both "Processor", so a name cannot be turned back into a type
// number. Rows go in by code, with 0x7E and 0x7F kept last.
constexpr SmbiosCode kStructureTypesListed[] = {
    {0x00, "BIOS", "BIOS Structure"},
    {0x01, "System", "System Structure"},
    {0x02, "Base Board", "Base Board Structure"},
    {0x03, "Chassis", "System Enclosure or Chassis Structure"},
    {0x04, "Processor", "Processor Structure"},
    {0x05, "Memory Controller", "Memory Controller Structure"},
    {0x06, "Memory Module", "Memory Module Structure"},
    {0x07, "Cache", "Cache Structure"},
    {0x08, "Port Connector", "Port Connector Structure"},
    {0x09, "System Slots", "System Slot Structure"},
    {0x0A, "On Board Devices", "On Board Devices Structure"},
    {0x0B, "OEM Strings", "OEM Strings Structure"},
    {0x0C, "System Configuration Options", "System Configuration Options Structure"},
    {0x0D, "BIOS Language", "BIOS Language Structure"},
    {0x0E, "Group Associations", "Group Associations Structure"},
    {0x0F, "System Event Log", "System Event Log Structure"},
    {0x10, "Physical Memory Array"},
    {0x11, "Memory Device"},
    {0x12, "32-bit Memory Error"},
    {0x13, "Memory Array Mapped Address"},
    {0x14, "Memory Device Mapped Address"},
    {0x15, "Built-in Pointing Device"},
    {0x16, "Portable Battery"},
    {0x17, "System Reset"},
    {0x18, "Hardware Security"},
    {0x19, "System Power Controls"},
    {0x1A, "Voltage Probe"},
    {0x1B, "Cooling Device"},
    {0x1C, "Temperature Probe"},
    {0x1D, "Electrical Current Probe"},
    {0x1E, "Out-of-band Remote Access"},
    {0x1F, "Boot Integrity Services"},
    {0x20, "System Boot"},
    {0x21, "64-bit Memory Error"},
    {0x22, "Management Device"},
    {0x23, "Management Device Component"},
    {0x24, "Management Device Threshold Data"},
    {0x25, "Memory Channel"},
    {0x26, "IPMI Device"},
    {0x27, "Power Supply"},
    {0x28, "Additional Information"},
    {0x29, "Onboard Device"},
    {0x2A, "Management Controller Host Interface"},
    {0x2B, "TPM Device"},
    {0x2C, "Processor"},
    {0x2D, "Firmware"},
    {0x2E, "String Property"},
    {0x7E, "Inactive"},
    {0x7F, "End Of Table"},
};
// Gives the first code, the last code and the name they share. From 0x80 to 0xFF that is 128
// codes, which would otherwise need 128 equal rows. The range starts right after 0x7F, the last
// listed code, so the two tables do not overlap.
constexpr Run kStructureTypesRuns[] = {
    {0x80, 0xFF, "OEM-specific"},
};
// Joins both tables at compile time into the one that is published. find_code compares single
// codes for equality, so 0x90 can only be found if the joined table has an entry for 0x90 itself.
// The two source tables are template arguments and must therefore be constants with static
// storage, declared above this line. The type is left to auto because it follows from their
// contents.
constexpr auto kStructureTypes = with_runs<kStructureTypesListed, kStructureTypesRuns>();

// The method tells how the log's address field is to be read, for example as index and data ports
// or as a physical memory address. The codes from 0x05 to 0x7F are in neither this table nor the
// run, and give null.
constexpr SmbiosCode kEventLogAccessMethodsListed[] = {
    {0x00, "Indexed I/O, one 8-bit index port, one 8-bit data port"},
    {0x01, "Indexed I/O, two 8-bit index ports, one 8-bit data port"},
    {0x02, "Indexed I/O, one 16-bit index port, one 8-bit data port"},
    {0x03, "Memory-mapped physical 32-bit address"},
    {0x04, "General-purpose non-volatile data functions"},
};
// Starts at 0x80, well above the last listed code, 0x04. A new listed code below 0x80 needs no
// change here, but one inside the range would have to be cut out of the run.
constexpr Run kEventLogAccessMethodsRuns[] = {
    {0x80, 0xFF, "OEM-specific"},
};
constexpr auto kEventLogAccessMethods = with_runs<kEventLogAccessMethodsListed, kEventLogAccessMethodsRuns>();

// Validity and fullness are two neighbouring bits of the log status byte, bit 0 and bit 1, and
// each is looked up on its own as 0 or 1. The byte 0x03 gives "Valid" and "Full". The byte 0x02
// looked up whole finds nothing in either table.
constexpr SmbiosCode kEventLogValidities[] = {
    {0x00, "Invalid"},
    {0x01, "Valid"},
};

// Expects bit 1 of the log status byte shifted down, so that a set bit arrives as 1 and not as 2.
constexpr SmbiosCode kEventLogFullness[] = {
    {0x00, "Not Full"},
    {0x01, "Full"},
};

// "No Header" is a regular answer with its own row at zero, so it can be told from an unnamed
// format, for which find_code returns null.
constexpr SmbiosCode kEventLogHeaderFormatsListed[] = {
    {0x00, "No Header"},
    {0x01, "Type 1"},
};
constexpr Run kEventLogHeaderFormatsRuns[] = {
    {0x80, 0xFF, "OEM-specific"},
};
constexpr auto kEventLogHeaderFormats = with_runs<kEventLogHeaderFormatsListed, kEventLogHeaderFormatsRuns>();

// The numbering skips 0x0F, which gives null. The last row, 0xFF, lies above the vendor range in
// kEventLogDescriptorTypesRuns, so the joined table must have that range between 0x17 and 0xFF.
// Simply appending the run after the listed rows would put 0x80 behind 0xFF and break the order
// that find_code needs.
constexpr SmbiosCode kEventLogDescriptorTypesListed[] = {
    {0x01, "Single-bit ECC memory error"},
    {0x02, "Multi-bit ECC memory error"},
    {0x03, "Parity memory error"},
    {0x04, "Bus timeout"},
    {0x05, "I/O channel block"},
    {0x06, "Software NMI"},
    {0x07, "POST memory resize"},
    {0x08, "POST error"},
    {0x09, "PCI parity error"},
    {0x0A, "PCI system error"},
    {0x0B, "CPU failure"},
    {0x0C, "EISA failsafe timer timeout"},
    {0x0D, "Correctable memory log disabled"},
    {0x0E, "Logging disabled"},
    {0x10, "System limit exceeded"},
    {0x11, "Asynchronous hardware timer expired"},
    {0x12, "System configuration information"},
    {0x13, "Hard disk information"},
    {0x14, "System reconfigured"},
    {0x15, "Uncorrectable CPU-complex error"},
    {0x16, "Log area reset/cleared"},
    {0x17, "System boot"},
    {0xFF, "End of log"},
};
// Ends at 0xFE and not at 0xFF as the other runs do, because 0xFF is already listed as "End of
// log". Extending the run by one would give that code two competing names.
constexpr Run kEventLogDescriptorTypesRuns[] = {
    {0x80, 0xFE, "OEM-specific"},
};
constexpr auto kEventLogDescriptorTypes =
    with_runs<kEventLogDescriptorTypesListed, kEventLogDescriptorTypesRuns>();

// Tells how the variable data of a log record is laid out. In the log's descriptor list this byte
// follows the event type byte, so a pair such as 0x08, 0x04 reads as "POST error" with "POST
// results bitmap". Swapped, the same bytes would still find names, but wrong ones.
constexpr SmbiosCode kEventLogDataFormatsListed[] = {
    {0x00, "None"},
    {0x01, "Handle"},
    {0x02, "Multiple-event"},
    {0x03, "Multiple-event handle"},
    {0x04, "POST results bitmap"},
    {0x05, "System management"},
    {0x06, "Multiple-event system management"},
};
constexpr Run kEventLogDataFormatsRuns[] = {
    {0x80, 0xFF, "OEM-specific"},
};
constexpr auto kEventLogDataFormats = with_runs<kEventLogDataFormatsListed, kEventLogDataFormatsRuns>();

// The numbers in this and the following tables are bit positions and not values, and any number of
// them can be set at once. Bit 7 is the mask 0x80, so a field with 0x90 set has both "ISA is
// supported" and "PCI is supported". Bits 0 to 2 have no row, so the list starts at 3 and its
// index is not the bit number. Bit 3 says that the characteristics are not supported, so it is no
// feature like the rest.
constexpr SmbiosBit kBiosCharacteristics[] = {
    {3, "BIOS characteristics not supported"},
    {4, "ISA is supported"},
    {5, "MCA is supported"},
    {6, "EISA is supported"},
    {7, "PCI is supported"},
    {8, "PC Card (PCMCIA) is supported"},
    {9, "PNP is supported"},
    {10, "APM is supported"},
    {11, "BIOS is upgradeable"},
    {12, "BIOS shadowing is allowed"},
    {13, "VLB is supported"},
    {14, "ESCD support is available"},
    {15, "Boot from CD is supported"},
    {16, "Selectable boot is supported"},
    {17, "BIOS ROM is socketed"},
    {18, "Boot from PC Card (PCMCIA) is supported"},
    {19, "EDD is supported"},
    {20, "Japanese floppy for NEC 9800 1.2 MB is supported (int 13h)"},
    {21, "Japanese floppy for Toshiba 1.2 MB is supported (int 13h)"},
    {22, "5.25\"/360 kB floppy services are supported (int 13h)"},
    {23, "5.25\"/1.2 MB floppy services are supported (int 13h)"},
    {24, "3.5\"/720 kB floppy services are supported (int 13h)"},
    {25, "3.5\"/2.88 MB floppy services are supported (int 13h)"},
    {26, "Print screen service is supported (int 5h)"},
    {27, "8042 keyboard services are supported (int 9h)"},
    {28, "Serial services are supported (int 14h)"},
    {29, "Printer services are supported (int 17h)"},
    {30, "CGA/mono video services are supported (int 10h)"},
    {31, "NEC PC-98"},
};

// The extension bytes follow the main characteristics field and count their bits from 0 again. Bit
// 4 is LS-120 boot here, ISA in the main field and a virtual machine in the second byte, so a byte
// must be paired with its own list.
constexpr SmbiosBit kBiosCharacteristicsExt1[] = {
    {0, "ACPI is supported"},
    {1, "USB legacy is supported"},
    {2, "AGP is supported"},
    {3, "I2O boot is supported"},
    {4, "LS-120 boot is supported"},
    {5, "ATAPI Zip drive boot is supported"},
    {6, "IEEE 1394 boot is supported"},
    {7, "Smart battery is supported"},
};

// Bit 7 has no name in this byte. As an example, 0x18 has bits 3 and 4 set and reads as UEFI
// support on a virtual machine. Bits 5 and 6 are separate, one for support of manufacturing mode
// and one for its being enabled.
constexpr SmbiosBit kBiosCharacteristicsExt2[] = {
    {0, "BIOS boot specification is supported"},
    {1, "Function key-initiated network boot is supported"},
    {2, "Targeted content distribution is supported"},
    {3, "UEFI is supported"},
    {4, "System is a virtual machine"},
    {5, "Manufacturing mode is supported"},
    {6, "Manufacturing mode is enabled"},
};

// Removable, replaceable and hot swappable are independent bits, so one does not imply another in
// the data. The byte 0x09 has bits 0 and 3 set: a hosting board that is replaceable.
constexpr SmbiosBit kBoardFeatures[] = {
    {0, "Board is a hosting board"}, {1, "Board requires at least one daughter board"},
    {2, "Board is removable"},       {3, "Board is replaceable"},
    {4, "Board is hot swappable"},
};

// For a processor these names hold only while the top bit of the voltage byte is clear. With it
// set, the low seven bits are the voltage in tenths of a volt: 0x02 has bit 1 set and means 3.3 V,
// but 0x8C means 12 tenths, or 1.2 V. The caller has to test the top bit before it uses this list.
constexpr SmbiosBit kVoltages[] = {{0, "5.0 V"}, {1, "3.3 V"}, {2, "2.9 V"}};

// Starts at bit 2, so bits 0 and 1 have no name here. The value 0x00FC sets bits 2 to 7, the first
// six rows. Bits 8 and 9 lie beyond one byte, so the field has to be read as a 16-bit word or they
// are lost.
constexpr SmbiosBit kProcessorCharacteristics[] = {
    {2, "64-bit capable"},          {3, "Multi-Core"},
    {4, "Hardware Thread"},         {5, "Execute Protection"},
    {6, "Enhanced Virtualization"}, {7, "Power/Performance Control"},
    {8, "128-bit Capable"},         {9, "Arm64 SoC ID"},
};

// "None" is a bit of its own, 0x04, and differs from a byte with no bit set, which yields no name.
// The byte 0x18 sets bits 3 and 4 and so names both single-bit and double-bit correction.
constexpr SmbiosBit kMemoryErrorCorrectingCapabilities[] = {
    {0, "Other"},
    {1, "Unknown"},
    {2, "None"},
    {3, "Single-bit Error Correcting"},
    {4, "Double-bit Error Correcting"},
    {5, "Error Scrubbing"},
};

// Higher bits mean shorter times and so faster memory. The value 0x000C sets bits 2 and 3, and so
// names both 70 ns and 60 ns.
constexpr SmbiosBit kMemorySpeeds[] = {
    {0, "Other"}, {1, "Unknown"}, {2, "70 ns"}, {3, "60 ns"}, {4, "50 ns"}};

// The bits mix the memory technology, the module form and the error check, so one module normally
// sets several. 0x0500 sets bits 8 and 10 and reads as DIMM and SDRAM. Bits 8 to 10 need the field
// read as a 16-bit word.
constexpr SmbiosBit kMemoryModuleTypes[] = {
    {0, "Other"}, {1, "Unknown"}, {2, "Standard"}, {3, "FPM"},       {4, "EDO"},    {5, "Parity"},
    {6, "ECC"},   {7, "SIMM"},    {8, "DIMM"},     {9, "Burst EDO"}, {10, "SDRAM"},
};

// The kinds can combine: 0x0028 sets bits 3 and 5 and reads as "Burst" and "Synchronous". Bit 4,
// "Pipeline Burst", is separate from bit 3, so a test for burst memory in general has to look at
// both.
constexpr SmbiosBit kCacheSramTypes[] = {
    {0, "Other"},          {1, "Unknown"},     {2, "Non-burst"},    {3, "Burst"},
    {4, "Pipeline Burst"}, {5, "Synchronous"}, {6, "Asynchronous"},
};

// Bit 0, "Unknown", stands alone: dmidecode then prints no other bit.
constexpr SmbiosBit kSlotCharacteristics1[] = {
    {0, "Unknown"},
    {1, "5.0 V is provided"},
    {2, "3.3 V is provided"},
    {3, "Opening is shared"},
    {4, "PC Card-16 is supported"},
    {5, "Cardbus is supported"},
    {6, "Zoom Video is supported"},
    {7, "Modem ring resume is supported"},
};

// Bit 7 came with SMBIOS 3.6: its name is later dmidecode versions'.
constexpr SmbiosBit kSlotCharacteristics2[] = {
    {0, "PME signal is supported"},
    {1, "Hot-plug devices are supported"},
    {2, "SMBus signal is supported"},
    {3, "PCIe slot bifurcation is supported"},
    {4, "Async/surprise removal is supported"},
    {5, "Flexbus slot, CXL 1.0 capable"},
    {6, "Flexbus slot, CXL 2.0 capable"},
    {7, "Flexbus slot, CXL 3.0 capable"},
};

}  // namespace

namespace codes {

// These objects tie a public name to a table and take its length from the array, so a new row
// needs no change here. constinit makes the compiler reject an initialiser that would have to run
// at start-up, so start-up code in other source files can use the lists whatever the order in
// which those files are initialised. A const object at namespace scope is local to its source file
// unless an earlier declaration says extern, so a new list needs one in the header.
constinit const CodeList system_wake_up_types = kSystemWakeUpTypes;
constinit const CodeList board_types = kBoardTypes;
constinit const CodeList chassis_types = kChassisTypes;
constinit const CodeList chassis_locks = kChassisLocks;
constinit const CodeList chassis_states = kChassisStates;
constinit const CodeList chassis_security_statuses = kChassisSecurityStatuses;
constinit const CodeList chassis_unspecified = kChassisUnspecified;
constinit const CodeList processor_types = kProcessorTypes;
constinit const CodeList processor_families = kProcessorFamilies;
constinit const CodeList processor_sockets = kProcessorSockets;
constinit const CodeList processor_statuses = kProcessorStatuses;
constinit const CodeList processor_upgrades = kProcessorUpgrades;
constinit const CodeList cache_handles = kCacheHandles;
// Has no table of its own above but uses the shared kUnknownZero, brought in by the using
// declaration. A change to that table reaches whatever else uses it.
constinit const CodeList processor_counts = kUnknownZero;
constinit const CodeList memory_error_detecting_methods = kMemoryErrorDetectingMethods;
constinit const CodeList memory_interleaves = kMemoryInterleaves;
constinit const CodeList memory_module_bank_connections = kMemoryModuleBankConnections;
constinit const CodeList memory_module_sizes = kMemoryModuleSizes;
constinit const CodeList memory_module_bank_kinds = kMemoryModuleBankKinds;
constinit const CodeList memory_module_error_statuses = kMemoryModuleErrorStatuses;
constinit const CodeList cache_operational_modes = kCacheOperationalModes;
constinit const CodeList cache_statuses = kCacheStatuses;
constinit const CodeList cache_locations = kCacheLocations;
constinit const CodeList cache_socketed = kCacheSocketed;
constinit const CodeList cache_error_corrections = kCacheErrorCorrections;
constinit const CodeList cache_system_types = kCacheSystemTypes;
constinit const CodeList cache_associativities = kCacheAssociativities;
constinit const CodeList port_connector_types = kPortConnectorTypes;
constinit const CodeList port_types = kPortTypes;
constinit const CodeList slot_types = kSlotTypes;
constinit const CodeList slot_bus_widths = kSlotBusWidths;
constinit const CodeList slot_usages = kSlotUsages;
constinit const CodeList slot_lengths = kSlotLengths;
constinit const CodeList slot_heights = kSlotHeights;
constinit const CodeList on_board_device_types = kOnBoardDeviceTypes;
constinit const CodeList on_board_device_statuses = kOnBoardDeviceStatuses;
constinit const CodeList bios_language_formats = kBiosLanguageFormats;
// Publishes the joined table. Using kStructureTypesListed here would also compile, but the types
// from 0x80 up would then have no name. The same goes for the event log lists below that are built
// with runs.
constinit const CodeList structure_types = kStructureTypes;
constinit const CodeList event_log_access_methods = kEventLogAccessMethods;
constinit const CodeList event_log_validities = kEventLogValidities;
constinit const CodeList event_log_fullness = kEventLogFullness;
constinit const CodeList event_log_header_formats = kEventLogHeaderFormats;
constinit const CodeList event_log_descriptor_types = kEventLogDescriptorTypes;
constinit const CodeList event_log_data_formats = kEventLogDataFormats;

}  // namespace codes

namespace bits {

// These lists pair bit positions with names and have the type BitNames, apart from the CodeList
// that find_code takes. A reader tests a field against each position, so the rows' order does not
// decide whether a bit is found. As above, constinit rules out initialisation at start-up.
constinit const BitNames bios_characteristics = kBiosCharacteristics;
constinit const BitNames bios_characteristics_ext1 = kBiosCharacteristicsExt1;
constinit const BitNames bios_characteristics_ext2 = kBiosCharacteristicsExt2;
constinit const BitNames board_features = kBoardFeatures;
constinit const BitNames voltages = kVoltages;
constinit const BitNames processor_characteristics = kProcessorCharacteristics;
constinit const BitNames memory_error_correcting_capabilities = kMemoryErrorCorrectingCapabilities;
constinit const BitNames memory_speeds = kMemorySpeeds;
constinit const BitNames memory_module_types = kMemoryModuleTypes;
constinit const BitNames cache_sram_types = kCacheSramTypes;
constinit const BitNames slot_characteristics_1 = kSlotCharacteristics1;
constinit const BitNames slot_characteristics_2 = kSlotCharacteristics2;

}  // namespace bits

}  // namespace platform
