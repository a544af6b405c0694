// The "Load DMI FILE" and "Save DMI FILE" items of the main menu: each draws its
// panel, and on Enter opens the file selection dialog, then moves the whole
// structure pool from the flash to a pool file (Save) or from a pool file into the
// flash after a warning (Load).
//
// Save never leaves a half-written file where a good one was: the pool goes to a
// new file beside the chosen one, is committed to the medium, and only then takes
// the chosen name. Every failure is shown in a framed box that names it; nothing is
// written for a pool that would not fit a readable pool file.
#pragma once

#include <cstdint>
#include <string>

namespace pool {

// Both read ui::menu_state and, with kMenuHandleKey, ui::last_key.
void save_dmi_file_action();
void load_dmi_file_action();

// The DOS error of a failed file operation in words ("Access denied", "Disk full"...).
std::string dos_error_text(uint16_t error);

}  // namespace pool
