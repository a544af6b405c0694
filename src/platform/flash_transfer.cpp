#include "platform/flash_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "platform/smbios_dump.h"

namespace platform {

namespace {

bool read_whole(const std::string& file, std::vector<uint8_t>& bytes, std::string& error) {
  // Opening a pipe without a writer would wait: the open does not, and what is not
  // a regular file is refused before anything is read.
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
      error = "larger than any SMBIOS table";
      break;
    }
  }
  ::close(fd);
  return error.empty();
}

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

}  // namespace

bool read_import_file(const std::string& file, TableFile& table, std::string& message) {
  std::vector<uint8_t> bytes;
  std::string fault;
  if (!read_whole(file, bytes, fault)) {
    message = file + ": cannot be read: " + fault;
    return false;
  }
  if (!read_table_file(bytes, table, fault)) {
    message = file + ": not a table to import: " + fault;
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
  message = "imported " + std::to_string(store.structures().size()) + " structures from " + file + " (" + table.kind +
            (table.version.known() ? ", SMBIOS " + table.version.text() : "") + ") into the flash store " +
            store.path();
  if (store.kept_storage_size())
    message += "; the storage size of " + std::to_string(store.kept_storage_size()) +
               " bytes that holds it is kept with the store";
  return true;
}

bool export_flash(const std::string& file, std::string& message) {
  FlashStore& store = *machine().store;
  const auto& table = store.structures();
  if (table.empty()) {
    message = "the flash holds no structure: nothing to export";
    return false;
  }
  const SmbiosVersion version = store.version().known() ? store.version() : implied_version(table);
  std::string fault;
  if (!write_whole(file, make_dump(table, version), fault)) {
    message = file + ": cannot be written: " + fault;
    return false;
  }
  message = "exported " + std::to_string(table.size()) + " structures (SMBIOS " + version.text() + ") to " + file;
  return true;
}

}  // namespace platform
