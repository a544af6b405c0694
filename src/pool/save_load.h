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

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/panels.h"
#include "pool/file_dialog.h"
#include "pool/pool_file.h"
#include "ui/key_result.h"
#include "ui/keyboard.h"

namespace pool {

// Each panel drawn (when the main menu's item becomes current), and a key the main
// loop hands to it: Enter opens the file dialog, which starts from the run's
// selection, and does the work; any key draws the panel again (Handled).
void save_dmi_file_action(forms::Panels& panels, FileSelection& selection);
void load_dmi_file_action(forms::Panels& panels, FileSelection& selection);
ui::KeyResult save_dmi_file_key(forms::Panels& panels, FileSelection& selection, uint16_t key);
ui::KeyResult load_dmi_file_key(forms::Panels& panels, FileSelection& selection, uint16_t key);

// Writes a pool image to `target` as Save does: under a new name in the target's
// directory, committed to the medium, and only then in the target's place (a file
// this user may not write, a directory or a device is never replaced). Returns
// false with the failure's lines.
bool write_pool_file(const std::string& target, const PoolImage& image, std::vector<std::string>& failure);

// The DOS error of a failed file operation in words ("Access denied", "Disk full"...).
std::string dos_error_text(uint16_t error);

// Programs a pool image that the user agreed to load into the flash in place of its
// structures of types 0 to 15, and shows what went wrong, or which structures of
// the flash took new handles, in a framed box. `name` is the file's name.
void program_pool_image(forms::Panels& panels, const uint8_t* image, size_t length, const std::string& name);

// A framed box in the colours of the program's failure boxes: the title, the lines
// (a long one wrapped), and a wait for a key.
void show_message(ui::Input& input, const std::string& title, const std::vector<std::string>& lines);

}  // namespace pool
