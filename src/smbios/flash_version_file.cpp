/*
 * Turns a version record into short text lines and back, and computes the digest that ties a
 * record to one table. The reader tells each line by its form, so a missing line leaves that field
 * at its default and an unknown line is passed over.
 */
#include "smbios/flash_version_file.h"

#include <fcntl.h>

#include <cstdio>

#include "smbios/flash_store.h"

namespace platform {

uint64_t table_digest(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  // Each byte is mixed in before the multiplication, so the order of bytes counts as well as their
  // values.
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

std::vector<uint8_t> VersionFile::bytes() const {
  std::string text = version.known() ? version.text() + "\n" : "";
  if (kept_size) text += "storage-size " + std::to_string(kept_size) + "\n";
  if (names_table) {
    char line[64];
    std::snprintf(line, sizeof line, "table %zu %016llx\n", table_size,
                  static_cast<unsigned long long>(digest));
    text += line;
  }
  return {text.begin(), text.end()};
}

bool load_version_file(HostFiles& files, const std::string& path, VersionFile& out) {
  // Beside the store, a link is never followed.
  const int fd = files.open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512] = {};
  FileStatus st;
  // The check is on the open descriptor, so what is read is what was checked; O_NONBLOCK keeps the
  // open from waiting on a FIFO.
  const long n = files.file_status(fd, st) == 0 && st.regular() ? files.read(fd, text, sizeof text - 1) : -1;
  files.close(fd);
  if (n < 0) return false;
  // Cleared only after a successful read: a failed load leaves the caller's record as it was.
  out = VersionFile{};
  std::string all(text, static_cast<size_t>(n));
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    // A last line without its newline still counts.
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(at, end - at);
    at = end + 1;
    unsigned long size = 0;
    unsigned long long digest = 0;
    if (auto v = parse_version(line)) {
      out.version = *v;
    } else if (std::sscanf(line.c_str(), "storage-size %lu", &size) == 1 &&
               size > FlashStore::kDefaultStorageSize && size <= FlashStore::kLargestStorageSize) {
      out.kept_size = static_cast<uint16_t>(size);
    } else if (std::sscanf(line.c_str(), "table %lu %llx", &size, &digest) == 2) {
      out.names_table = true;
      out.table_size = size;
      out.digest = digest;
    }
  }
  return true;
}

}  // namespace platform
