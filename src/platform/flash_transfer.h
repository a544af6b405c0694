// Moving the flash's table to and from the files other tools use (--import and
// --export): dmidecode dumps, raw tables and raw SMBIOS blobs.
#pragma once

#include <string>

#include "platform/smbios_dump.h"

namespace platform {

// Reads and checks the table in `file` for an import. It runs before the flash is
// opened, so that no lock is held while it reads; only a regular file is read (a
// pipe or a device could keep it waiting for ever). False with the fault.
bool read_import_file(const std::string& file, TableFile& table, std::string& message);

// Replaces the installed machine's flash with `table` (read from `file` by
// read_import_file) and keeps the SMBIOS version the file names. True with a line
// that says what was imported; false with the fault (the flash unchanged).
bool import_into_flash(const std::string& file, const TableFile& table, std::string& message);

// Writes the flash as a dmidecode dump to `file`, with the version the flash keeps
// (or, without one, the version its structures imply). True with a line that says
// what was written; false with the fault.
bool export_flash(const std::string& file, std::string& message);

}  // namespace platform
