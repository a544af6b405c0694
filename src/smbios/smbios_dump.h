// The files SMBIOS tables travel in, read and written for the flash's --import and
// --export: a dmidecode dump (`dmidecode --dump-bin`: an SMBIOS 2.x, 3.x or legacy
// entry point at offset 0, the table at the address it names), a raw table such as
// the Linux kernel's /sys/firmware/dmi/tables/DMI (with the entry point beside it,
// smbios_entry_point, or without), and a Windows-style raw SMBIOS
// blob (the RawSMBIOSData header: calling method, major and minor version, DMI
// revision, table length, then the table).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "smbios/smbios_table.h"

namespace platform {

struct SmbiosVersion {
  uint8_t major = 0, minor = 0, docrev = 0;
  bool known() const { return major != 0; }
  // "3.2.0" for a 3.x version, "2.7" before.
  std::string text() const;
  bool operator==(const SmbiosVersion&) const = default;
};
// "3.2.0", "2.7", with or without a line end; nullopt for anything else.
std::optional<SmbiosVersion> parse_version(const std::string& text);

struct TableFile {
  std::vector<uint8_t> table;  // the structures, checked
  SmbiosVersion version;       // unknown for a raw table
  std::string kind;            // what the file was, in words
};

// Reads a file holding a table in any of the three forms. False, with the fault in
// words, for a file that holds no usable table: a bad checksum, a table address
// past the file, an entry point without a table, a table longer than the file, a
// truncated structure, handles used twice, and the like.
bool read_table_file(const std::vector<uint8_t>& file, TableFile& out, std::string& error);

// The running machine's table as the Linux kernel gives it: the entry point
// (/sys/firmware/dmi/tables/smbios_entry_point), which names the SMBIOS version,
// and the table itself (DMI beside it; the address the entry point names is the
// firmware's, not the file's). False with the fault, naming the file it lies in.
bool read_kernel_tables(const std::vector<uint8_t>& entry_point, const std::vector<uint8_t>& table,
                        TableFile& out, std::string& error);

// The version a table's layouts imply: the newest SMBIOS version among those that
// introduced a structure type or length it uses (2.0 at least).
SmbiosVersion implied_version(const std::vector<StoredStructure>& table);

// A dmidecode dump of the table: an SMBIOS 3.x entry point for version 3 and later,
// else a 2.x one, at offset 0, and the table at offset 20h.
std::vector<uint8_t> make_dump(const std::vector<StoredStructure>& table, SmbiosVersion version);

}  // namespace platform
