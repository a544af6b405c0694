// The BIOS equipment list (interrupt 11h): the word the BIOS builds at power-on
// from the machine's installed devices.
#pragma once

#include <cstdint>

namespace platform {

// Bit 0: diskette drives installed; bits 6 and 7: their number less one (only with
// bit 0 set); bits 4 and 5: the initial video mode (10b colour 80 columns, 11b
// monochrome).
uint16_t equipment_list();

// The number of diskette drives the equipment list reports (0 to 4).
unsigned diskette_drive_count(uint16_t equipment);

}  // namespace platform
