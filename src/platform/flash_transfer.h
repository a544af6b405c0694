// Moving the flash's table to and from the files other tools use (--import and
// --export): dmidecode dumps, raw tables and raw SMBIOS blobs.
#pragma once

#include <string>

namespace platform {

// Replaces the installed machine's flash with the table in `file`, checked whole
// before anything changes, and keeps the SMBIOS version the file names. True with
// a line that says what was imported; false with the fault (the flash unchanged).
bool import_into_flash(const std::string& file, std::string& message);

// Writes the flash as a dmidecode dump to `file`, with the version the flash keeps
// (or, without one, the version its structures imply). True with a line that says
// what was written; false with the fault.
bool export_flash(const std::string& file, std::string& message);

}  // namespace platform
