#include "pc/flash_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "pc/machine.h"
#include "smbios/smbios_dump.h"

namespace platform {

// Only a regular file is read, and the open never waits: a pipe without a writer
// or a device would hold the program (and the store's lock) for good.
bool read_input_file(const std::string& file, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    error = std::strerror(errno);
  else if (S_ISDIR(st.st_mode))
    error = "a directory";
  else if (!S_ISREG(st.st_mode))
    error = "not a regular file";
  if (!error.empty()) {
    ::close(fd);
    return false;
  }
  uint8_t chunk[8192];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = std::strerror(errno);
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > (1u << 24)) {
      error = "larger than 16 MiB";
      break;
    }
  }
  ::close(fd);
  return error.empty();
}

namespace {

bool write_whole(const std::string& file, const std::vector<uint8_t>& bytes, std::string& error) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    done += static_cast<size_t>(n);
  }
  if (done < bytes.size()) error = std::strerror(errno);
  struct stat st {};
  if (error.empty() && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) != 0)
    error = std::strerror(errno);
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  return error.empty();
}

// A pool file (Save's format, which the pool layer above owns) begins with "IMD$"
// and ends with its signature.
bool is_pool_file(const std::vector<uint8_t>& bytes) {
  static const char kMagic[] = "IMD$", kSignature[] = "KORVEDMIPOOL";
  return bytes.size() >= 20 && std::memcmp(bytes.data(), kMagic, 4) == 0 &&
         std::memcmp(bytes.data() + bytes.size() - 12, kSignature, 12) == 0;
}

// The Linux kernel's copy of the running machine's table: a directory holding DMI
// and smbios_entry_point (/sys/firmware/dmi/tables), or its DMI file with the entry
// point beside it. False when `file` is neither; `entry_point` and `table` then
// name the two files.
bool kernel_tables(const std::string& file, std::string& entry_point, std::string& table) {
  struct stat st {};
  const auto is_file = [&](const std::string& path) {
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    const std::string dir = file.empty() || file.back() == '/' ? file : file + "/";
    entry_point = dir + "smbios_entry_point";
    table = dir + "DMI";
    return true;
  }
  const auto slash = file.find_last_of('/');
  if (file.substr(slash == std::string::npos ? 0 : slash + 1) != "DMI") return false;
  entry_point = (slash == std::string::npos ? "" : file.substr(0, slash + 1)) + "smbios_entry_point";
  table = file;
  return is_file(entry_point);
}

}  // namespace

bool read_import_file(const std::string& file, std::optional<uint16_t> storage_size, TableFile& table,
                      std::string& message) {
  std::vector<uint8_t> bytes;
  std::string fault;
  std::string entry_file, table_file;
  if (kernel_tables(file, entry_file, table_file)) {
    std::vector<uint8_t> entry_point;
    for (auto [name, into] : {std::pair{&entry_file, &entry_point}, std::pair{&table_file, &bytes}}) {
      struct stat st {};
      if (::stat(name->c_str(), &st) != 0 && errno == ENOENT && *name != file) {
        message = file + ": a directory that does not hold DMI and smbios_entry_point, as the kernel's "
                         "/sys/firmware/dmi/tables does";
        return false;
      }
      if (!read_input_file(*name, *into, fault)) {
        message = *name + ": cannot be read: " + fault +
                  (fault == std::strerror(EACCES)
                       ? " (the kernel's tables are root's: run tabrix with sudo and name the "
                         "store with --flash)"
                       : "");
        return false;
      }
    }
    if (!read_kernel_tables(entry_point, bytes, table, fault)) {
      message = file + ": not a table to import: " + fault;
      return false;
    }
  } else {
    if (!read_input_file(file, bytes, fault)) {
      message = file + ": cannot be read: " + fault;
      return false;
    }
    if (is_pool_file(bytes)) {
      message = file + ": a DMI pool file, not a table: program it with 'tabrix " + file + " P'";
      return false;
    }
    if (!read_table_file(bytes, table, fault)) {
      message = file + ": not a table to import: " + fault;
      return false;
    }
  }
  const size_t most = storage_size ? *storage_size : 65535;
  if (table.table.size() > most) {
    message = file + ": the table is " + std::to_string(table.table.size()) +
              " bytes, more than the storage size of " + std::to_string(most) + " bytes" +
              (storage_size ? " (see --storage-size)" : "") + "; the flash was not changed";
    return false;
  }
  return true;
}

bool import_into_flash(const std::string& file, const TableFile& table, std::string& message) {
  std::string fault;
  FlashStore& store = *machine().store;
  if (!store.replace_table(table.table, table.version, fault)) {
    message = file + ": " + fault + "; the flash was not changed";
    return false;
  }
  message = "imported " + std::to_string(store.structures().size()) + " structures from " + file + " (" +
            table.kind + (table.version.known() ? ", SMBIOS " + table.version.text() : "") +
            ") into the flash store " + store.path();
  if (store.kept_storage_size())
    message += "; the storage size of " + std::to_string(store.kept_storage_size()) +
               " bytes that holds it is kept with the store";
  return true;
}

SmbiosVersion flash_version() { return machine().store->table_version(); }

bool export_flash(const std::string& file, std::string& message) {
  const auto& table = machine().store->structures();
  if (table.empty()) {
    message = "the flash holds no structure: nothing to export";
    return false;
  }
  const SmbiosVersion version = flash_version();
  std::string fault;
  if (!write_whole(file, make_dump(table, version), fault)) {
    message = file + ": cannot be written: " + fault;
    return false;
  }
  message =
      "exported " + std::to_string(table.size()) + " structures (SMBIOS " + version.text() + ") to " + file;
  return true;
}

bool export_raw_table(const std::string& file, std::string& message) {
  const auto& table = machine().store->structures();
  if (table.empty()) {
    message = "the flash holds no structure: nothing to export";
    return false;
  }
  std::vector<uint8_t> bytes = serialize_table(table);
  // QEMU puts its own structures for the types the file lacks after the file's,
  // and its own end of the table after them: a table that ends itself keeps them
  // out of the guest's reading. A flash without an end-of-table structure gets one
  // here, with the handle above all others.
  const bool ends = table.back().type() == kEndOfTableType;
  if (!ends) {
    uint16_t highest = 0;
    for (const auto& s : table) highest = std::max(highest, s.handle());
    const uint16_t handle = highest < 0xFEFF ? static_cast<uint16_t>(highest + 1) : 0xFEFF;
    bytes.insert(bytes.end(),
                 {kEndOfTableType, 4, static_cast<uint8_t>(handle), static_cast<uint8_t>(handle >> 8), 0, 0});
  }
  std::string fault;
  if (!write_whole(file, bytes, fault)) {
    message = file + ": cannot be written: " + fault;
    return false;
  }
  message = "exported the table of " + std::to_string(table.size()) + " structures (" +
            std::to_string(bytes.size()) + " bytes" + (ends ? "" : ", an end-of-table structure added") +
            ") to " + file;
  return true;
}

}  // namespace platform
