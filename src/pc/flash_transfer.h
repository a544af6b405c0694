// Moving the flash's table to and from the files other tools use (--import,
// --export, --export-raw): dmidecode dumps, raw tables and raw SMBIOS blobs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "smbios/smbios_dump.h"

namespace platform {

// Reads a whole input file (at most 16 MiB) before the store is opened: only a
// regular file, and never waiting on a pipe or device. False with the fault.
bool read_input_file(const std::string& file, std::vector<uint8_t>& bytes, std::string& error);

// Reads and checks a file for --import before any store is touched, so that no
// lock is held while it reads: a table in one of the three forms, or the Linux
// kernel's copy of the running machine's (the directory /sys/firmware/dmi/tables,
// or the DMI file in it: the SMBIOS version from smbios_entry_point), that fits the
// storage size given on the command line (none given: 65535 bytes, the most a
// store keeps). False with the fault in words (a pool file is named as one, with
// the command that programs it).
bool read_import_file(const std::string& file, std::optional<uint16_t> storage_size, TableFile& table,
                      std::string& message);

// Replaces the installed machine's flash with the checked table read from `file`,
// and keeps the SMBIOS version the file names. True with a line that says what
// was imported; false with the fault (the flash unchanged).
bool import_into_flash(const std::string& file, const TableFile& table, std::string& message);

// The SMBIOS version the flash is read by: the one it keeps, else the one its
// structures imply. Exports name it; readers of UUIDs and families follow it.
SmbiosVersion flash_version();

// Writes the flash as a dmidecode dump to `file`, with flash_version(). True with
// a line that says what was written; false with the fault.
bool export_flash(const std::string& file, std::string& message);

// Writes the flash's table alone to `file`: the structures as they lie in the
// flash, the end-of-table structure included (as QEMU's -smbios file= takes it).
bool export_raw_table(const std::string& file, std::string& message);

}  // namespace platform
