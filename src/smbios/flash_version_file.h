// The file beside the flash store ("<store>.version") that keeps what an import
// learnt about the table: the SMBIOS version on its first line (none when
// unknown), then "storage-size N" for a kept storage size, and in a version file
// still pending beside the old one, "table SIZE DIGEST" naming the table it belongs
// to. Files of earlier versions hold the version line alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "smbios/host_files.h"
#include "smbios/smbios_dump.h"

namespace platform {

// A 64-bit FNV-1a digest: which table a pending version file belongs to.
uint64_t table_digest(const std::vector<uint8_t>& bytes);

struct VersionFile {
  SmbiosVersion version;
  uint16_t kept_size = 0;
  bool names_table = false;
  size_t table_size = 0;
  uint64_t digest = 0;

  std::vector<uint8_t> bytes() const;
  bool belongs_to(const std::vector<uint8_t>& table) const {
    return names_table && table_size == table.size() && digest == table_digest(table);
  }
};

// Reads the version file at `path` (a kept storage size counts only between the
// default and the largest storage size); a symbolic link there is not followed.
// False when there is none to read.
bool load_version_file(HostFiles& files, const std::string& path, VersionFile& out);

}  // namespace platform
