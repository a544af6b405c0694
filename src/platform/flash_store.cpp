#include "platform/flash_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/bytes.h"
#include "platform/host_files.h"
#include "platform/pnp_codes.h"

namespace platform {

namespace {

constexpr uint16_t kFirstReservedHandle = 0xFF00;  // FF00h and above are reserved
constexpr uint16_t kDefaultSize = FlashStore::kDefaultStorageSize;

std::string directory_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string system_error() { return std::strerror(errno); }

// The file a store path stands for: symbolic links are followed, a chain of them
// included, to the name at its end, which need not exist yet (a dangling link's
// target is where a new store is created). Lock, temporary file and rename then
// all act on that file, so the link stays and every path to the store shares one lock.
bool resolve_links(std::string& path, std::string& error) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) {
      error = "cannot read the symbolic link " + path + ": " + (n < 0 ? system_error() : "it changed");
      return false;
    }
    target.resize(static_cast<size_t>(n));
    path = target.front() == '/' ? target : directory_of(path) + "/" + target;
  }
  error = path + ": too many levels of symbolic links";
  return false;
}

// A 64-bit FNV-1a digest: which table a pending version file belongs to.
uint64_t digest_of(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

// The version file: the SMBIOS version on its first line (none when unknown), then
// "storage-size N" for a kept storage size, and in a version file still pending
// beside the old one, "table SIZE DIGEST" naming the table it belongs to. Files of
// earlier versions hold the version line alone.
struct VersionFile {
  SmbiosVersion version;
  uint16_t kept_size = 0;
  bool names_table = false;
  size_t table_size = 0;
  uint64_t digest = 0;

  std::vector<uint8_t> bytes() const {
    std::string text = version.known() ? version.text() + "\n" : "";
    if (kept_size) text += "storage-size " + std::to_string(kept_size) + "\n";
    if (names_table) {
      char line[64];
      std::snprintf(line, sizeof line, "table %zu %016llx\n", table_size, static_cast<unsigned long long>(digest));
      text += line;
    }
    return {text.begin(), text.end()};
  }
  bool belongs_to(const std::vector<uint8_t>& table) const {
    return names_table && table_size == table.size() && digest == digest_of(table);
  }
};

bool load_version_file(const std::string& path, VersionFile& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512] = {};
  struct stat st {};
  const ssize_t n = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, text, sizeof text - 1) : -1;
  ::close(fd);
  if (n < 0) return false;
  out = VersionFile{};
  std::string all(text, static_cast<size_t>(n));
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(at, end - at);
    at = end + 1;
    unsigned long size = 0;
    unsigned long long digest = 0;
    if (auto v = parse_version(line)) {
      out.version = *v;
    } else if (std::sscanf(line.c_str(), "storage-size %lu", &size) == 1 && size > kDefaultSize &&
               size <= FlashStore::kLargestStorageSize) {
      out.kept_size = static_cast<uint16_t>(size);
    } else if (std::sscanf(line.c_str(), "table %lu %llx", &size, &digest) == 2) {
      out.names_table = true;
      out.table_size = size;
      out.digest = digest;
    }
  }
  return true;
}

bool write_all(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Keeps the structure with handle 0 first, because Get DMI Structure reads
// handle 0 as "the first structure"; otherwise an enumeration could never reach it.
bool put_handle_zero_first(std::vector<StoredStructure>& table) {
  auto it = std::find_if(table.begin(), table.end(), [](auto& s) { return s.handle() == 0; });
  if (it == table.end() || it == table.begin()) return true;
  if (it->type() == kEndOfTableType) return false;
  std::rotate(table.begin(), it, it + 1);
  return true;
}

// OEM Strings and System Configuration Options (types 11 and 12) keep the count of
// their strings at offset 4, where other types keep a string number. A
// StringChanged at that offset names string 1: its text is replaced, or added when
// the set is empty, or dropped when the new text is empty; the count follows when
// a string comes or goes, and the other strings keep their texts.
bool names_first_counted_string(const StoredStructure& s, uint8_t field) {
  return (s.type() == 11 || s.type() == 12) && field == 4;
}

void change_first_counted_string(StoredStructure& s, const std::string& text) {
  uint8_t& count = s.formatted[4];
  if (text.empty()) {
    if (s.strings.empty()) return;
    s.strings.erase(s.strings.begin());
    if (count > 0) --count;
  } else if (s.strings.empty()) {
    s.strings.push_back(text);
    if (count == 0) count = 1;
  } else {
    s.strings.front() = text;
  }
}

// StringChanged on `s`: the string whose number stands at `field` gets `value_text`.
// False when the structure cannot take another string.
bool change_string(StoredStructure& s, uint8_t field, const std::string& value_text) {
  if (names_first_counted_string(s, field)) {
    change_first_counted_string(s, value_text);
    return true;
  }
  uint8_t& number = s.formatted[field];
  // Another field of a known layout naming the same string keeps it: the edited
  // field gets a string of its own, or none when emptied.
  const auto refs = string_number_offsets(s);
  const bool shared = number != 0 && refs && std::any_of(refs->begin(), refs->end(), [&](size_t o) {
                        return o != field && s.formatted[o] == number;
                      });
  if (value_text.empty()) {
    if (shared)
      number = 0;
    else
      drop_string(s, field);
  } else if (number >= 1 && number <= s.strings.size() && !shared) {
    s.strings[number - 1] = value_text;
  } else if (!append_string(s, field, value_text)) {
    // No string yet (or a number past the set): the text becomes a new last string.
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<FlashStore> FlashStore::open(const std::string& given_path, std::optional<uint16_t> storage_size,
                                             const std::vector<uint8_t>& initial_table,
                                             std::string& error) {
  std::unique_ptr<FlashStore> store(new FlashStore());
  std::string link_error;
  store->path_ = given_path;
  if (!resolve_links(store->path_, link_error)) {
    error = "flash store " + link_error;
    return nullptr;
  }
  const std::string& path = store->path_;
  store->given_size_ = storage_size;
  store->storage_size_ = storage_size.value_or(kDefaultSize);
  const std::string dir = directory_of(path);

  struct stat dst {};
  if (::stat(dir.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) {
    error = "flash store " + path + ": the directory " + dir + " does not exist";
    return nullptr;
  }
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    error = "flash store " + path + ": not a regular file";
    return nullptr;
  }
  const bool dir_writable = ::access(dir.c_str(), W_OK) == 0;
  const bool writable =
      dir_writable && (!exists || (::access(path.c_str(), W_OK) == 0 && (st.st_mode & 0222) != 0));

  if (writable) {
    const std::string lock_path = path + ".lock";
    store->lock_fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (store->lock_fd_ < 0) {
      error = "flash store " + path + ": cannot open its lock file " + lock_path + ": " +
              system_error();
      return nullptr;
    }
    if (::flock(store->lock_fd_, LOCK_EX | LOCK_NB) == 0) {
      store->access_ = Access::ReadWrite;
    } else {
      ::close(store->lock_fd_);
      store->lock_fd_ = -1;
      store->access_ = Access::Locked;
    }
  } else {
    store->access_ = Access::ReadOnly;
  }

  if (!exists) {
    if (store->access_ != Access::ReadWrite) {
      error = "flash store " + path + " does not exist and cannot be created" +
              (store->access_ == Access::Locked ? " (another instance holds its lock)"
                                                : ": the directory is not writable");
      return nullptr;
    }
    // A table brought by --import into a new store keeps a storage size that holds it
    // (the import then records that size beside the table).
    if (!storage_size) store->storage_size_ = fitting_storage_size(initial_table.size());
    if (initial_table.size() > store->storage_size_) {
      error = "flash store " + path + ": the sample machine needs " +
              std::to_string(initial_table.size()) + " bytes, more than the storage size of " +
              std::to_string(store->storage_size_) + " bytes";
      return nullptr;
    }
    if (!store->write_durably(initial_table)) {
      error = "flash store " + path + ": cannot be created: " + system_error();
      ::unlink(path.c_str());
      return nullptr;
    }
    store->durable_writes_ = 0;
  } else if (store->access_ == Access::ReadWrite) {
    // Temporary files of a writer that was killed mid-write: the store itself is intact.
    const std::string prefix = base_name_of(path) + ".tmp-";
    if (DIR* d = ::opendir(dir.c_str())) {
      while (const dirent* e = ::readdir(d))
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0)
          ::unlink((dir + "/" + e->d_name).c_str());
      ::closedir(d);
    }
  }

  std::vector<uint8_t> bytes;
  if (!store->read_store(bytes, error)) return nullptr;
  // What an import kept beside the table: its version, and the storage size that fits it.
  store->settle_version_file(bytes);
  if (!storage_size && store->kept_size_) store->storage_size_ = store->kept_size_;
  if (!exists && !storage_size) store->storage_size_ = fitting_storage_size(bytes.size());
  if (bytes.size() > kLargestStorageSize) {
    error = "flash store " + path + ": holds " + std::to_string(bytes.size()) +
            " bytes or more, more than the largest storage size of " + std::to_string(kLargestStorageSize) +
            " bytes";
    return nullptr;
  }
  if (bytes.size() > store->storage_size_) {
    // Shown, never changed: the BIOS reports a storage size that holds the table.
    store->notice_ = "the flash store " + path + " holds " + std::to_string(bytes.size()) +
                     " bytes, more than the storage size of " + std::to_string(store->storage_size_) +
                     " bytes: it is open for viewing only (see --storage-size)";
    store->too_large_ = true;
    store->storage_size_ = fitting_storage_size(bytes.size());
  }
  if (!store->take_table(bytes, error)) return nullptr;
  return store;
}

uint16_t FlashStore::fitting_storage_size(size_t bytes) {
  if (bytes <= kDefaultSize) return kDefaultSize;
  return static_cast<uint16_t>(std::min<size_t>((bytes + 4095) / 4096 * 4096, kLargestStorageSize));
}

std::string FlashStore::journal_path() const {
  std::string dir = directory_of(path_);
  if (char* real = ::realpath(dir.c_str(), nullptr)) {
    dir = real;
    std::free(real);
  }
  return (dir == "/" ? "" : dir) + "/" + base_name_of(path_) + ".journal";
}

FlashStore::~FlashStore() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

bool FlashStore::read_store(std::vector<uint8_t>& bytes, std::string& error) {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "flash store " + path_ + ": cannot be read: " + system_error();
    return false;
  }
  struct stat st {};
  ::fstat(fd, &st);
  bytes.clear();
  uint8_t chunk[8192];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "flash store " + path_ + ": cannot be read: " + system_error();
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > kLargestStorageSize) break;  // no storage holds it
  }
  ::close(fd);
  read_stamp_ = {static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(st.st_size),
                 static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
  return true;
}

bool FlashStore::take_table(const std::vector<uint8_t>& bytes, std::string& error) {
  std::string fault;
  auto table = parse_table(bytes.data(), bytes.size(), fault);
  if (!table) {
    error = "flash store " + path_ + ": not a valid SMBIOS structure table: " + fault;
    return false;
  }
  if (!put_handle_zero_first(*table)) {
    error = "flash store " + path_ + ": not a valid SMBIOS structure table: "
            "the end-of-table structure has handle 0";
    return false;
  }
  table_ = std::move(*table);
  stamp_ = read_stamp_;
  return true;
}

void FlashStore::settle_version_file(const std::vector<uint8_t>& table_bytes) {
  const std::string pending_path = version_path() + ".new";
  VersionFile file;
  VersionFile pending;
  if (load_version_file(pending_path, pending)) {
    // An import was interrupted between its version file and the end: the pending
    // file is the version of the table in place when it names that table (the new
    // table arrived), and belongs to a table that never arrived otherwise.
    const bool arrived = pending.belongs_to(table_bytes);
    if (holds_lock()) {
      if (arrived)
        ::rename(pending_path.c_str(), version_path().c_str());
      else
        ::unlink(pending_path.c_str());
      sync_directory();
    }
    if (arrived) file = pending;
  }
  if (!file.names_table) load_version_file(version_path(), file);
  version_ = file.version;
  kept_size_ = file.kept_size;
}

void FlashStore::refresh_if_changed() {
  if (access_ != Access::Locked) return;
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return;
  const FileStamp now{static_cast<unsigned long long>(st.st_ino),
                      static_cast<unsigned long long>(st.st_size),
                      static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
  if (now == stamp_) return;
  // The writer only ever renames whole tables in; one this instance cannot hold is not taken.
  std::vector<uint8_t> bytes;
  std::string ignored;
  if (read_store(bytes, ignored) && bytes.size() <= storage_size_) take_table(bytes, ignored);
}

const std::vector<StoredStructure>& FlashStore::structures() {
  refresh_if_changed();
  return table_;
}

bool FlashStore::write_durably(const std::vector<uint8_t>& bytes) { return replace_durably(path_, bytes, path_); }

bool FlashStore::replace_durably(const std::string& target, const std::vector<uint8_t>& bytes,
                                 const std::string& like) {
  std::string tmp = path_ + ".tmp-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = keep_permissions(fd, like) || ::fchmod(fd, 0644) == 0;
  ok = ok && write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  sync_directory();
  ++durable_writes_;
  if (after_durable_write) after_durable_write();
  return true;
}

void FlashStore::sync_directory() const { sync_directory_of(path_); }

std::string FlashStore::version_path() const { return path_ + ".version"; }

SmbiosVersion FlashStore::table_version() {
  return version_.known() ? version_ : implied_version(structures());
}

bool FlashStore::replace_table(const std::vector<uint8_t>& table, SmbiosVersion version, std::string& error) {
  if (access_ != Access::ReadWrite) {
    error = access_ == Access::Locked ? "another instance holds the flash store" : "the flash store is read-only";
    return false;
  }
  if (in_batch()) {
    error = "a change of the flash store is in progress";
    return false;
  }
  std::string fault;
  auto parsed = parse_table(table.data(), table.size(), fault);
  if (!parsed || !put_handle_zero_first(*parsed)) {
    error = parsed ? "the end-of-table structure has handle 0" : fault;
    return false;
  }
  const std::vector<uint8_t> bytes = serialize_table(*parsed);
  if (bytes.size() > kLargestStorageSize) {
    error = "the table is " + std::to_string(bytes.size()) + " bytes, more than the largest storage size of " +
            std::to_string(kLargestStorageSize) + " bytes";
    return false;
  }
  if (given_size_ && bytes.size() > *given_size_) {
    error = "the table is " + std::to_string(bytes.size()) + " bytes, more than the storage size of " +
            std::to_string(*given_size_) + " bytes (see --storage-size)";
    return false;
  }
  VersionFile next;
  next.version = version;
  next.kept_size = bytes.size() > kDefaultSize ? fitting_storage_size(bytes.size()) : 0;
  next.names_table = true;
  next.table_size = bytes.size();
  next.digest = digest_of(bytes);

  // A programming that a kill interrupted concerned the table being replaced: its
  // journal goes first. Then the new version file beside the old one (its directory
  // sync makes the journal's removal durable too), the table, and the version file
  // in its place: a kill leaves the old table with its version or the new with its own.
  ::unlink(journal_path().c_str());
  ::unlink((journal_path() + ".new").c_str());
  const std::string pending = version_path() + ".new";
  struct stat st {};
  const std::string like = ::stat(version_path().c_str(), &st) == 0 ? version_path() : path_;
  if (!replace_durably(pending, next.bytes(), like)) {
    error = "cannot keep the SMBIOS version beside the flash store: " + system_error();
    return false;
  }
  if (!write_durably(bytes)) {
    error = "cannot write the flash store: " + system_error();
    ::unlink(pending.c_str());
    return false;
  }
  // The new table is in place with its version: should this rename not happen, the
  // next start finds the pending version file naming the table and puts it in place.
  ::rename(pending.c_str(), version_path().c_str());
  sync_directory();
  table_ = std::move(*parsed);
  version_ = version;
  kept_size_ = next.kept_size;
  storage_size_ = given_size_.value_or(kept_size_ ? kept_size_ : kDefaultSize);
  too_large_ = false;
  notice_.clear();
  return true;
}

uint16_t FlashStore::read_structure(uint16_t handle, uint8_t* out, uint16_t& next) {
  // Handle 0 asks for the first structure; the store keeps the one with handle 0 there.
  const auto& table = structures();
  auto it = handle == 0 ? table.begin()
                        : std::find_if(table.begin(), table.end(),
                                       [&](auto& s) { return s.handle() == handle; });
  if (it == table.end()) return pnp::DMI_INVALID_HANDLE;
  std::vector<uint8_t> bytes;
  it->append_to(bytes);
  std::copy(bytes.begin(), bytes.end(), out);
  next = (it + 1 == table.end()) ? pnp::kNoHandle : (it + 1)->handle();
  return pnp::DMI_SUCCESS;
}

uint16_t FlashStore::change(uint8_t* request, bool perform) {
  if (access() == Access::ReadOnly) return pnp::DMI_READ_ONLY;
  if (access() == Access::Locked) return pnp::DMI_CURRENTLY_LOCKED;
  // A check, or a change inside a batch (it waits in memory for the batch's commit):
  // the table changes in place, and only when the change succeeds.
  if (!perform || in_batch()) return apply(table_, request, perform);
  // Otherwise a copy of the table changes, and takes the table's place once it is on the disk.
  std::vector<StoredStructure> table = table_;
  const uint16_t code = apply(table, request, true);
  if (code != pnp::DMI_SUCCESS) return code;
  if (!write_durably(serialize_table(table))) return pnp::DMI_READ_ONLY;
  table_ = std::move(table);
  return pnp::DMI_SUCCESS;
}

bool FlashStore::begin_batch() {
  if (access() != Access::ReadWrite || in_batch()) return false;
  batch_origin_ = table_;
  return true;
}

bool FlashStore::commit_batch() {
  if (!in_batch()) return false;
  std::vector<StoredStructure> origin = std::move(*batch_origin_);
  batch_origin_.reset();
  std::vector<uint8_t> bytes = serialize_table(table_);
  if (bytes == serialize_table(origin)) return true;  // nothing to write
  if (write_durably(bytes)) return true;
  table_ = std::move(origin);
  return false;
}

void FlashStore::abandon_batch() {
  if (!in_batch()) return;
  table_ = std::move(*batch_origin_);
  batch_origin_.reset();
}

uint16_t FlashStore::apply(std::vector<StoredStructure>& table, uint8_t* request, bool perform) const {
  const uint8_t command = request[pnp::kRequestCommand];
  const uint8_t field = request[pnp::kRequestFieldOffset];
  const uint32_t mask = get_dword(request + pnp::kRequestChangeMask);
  const uint32_t value = get_dword(request + pnp::kRequestChangeValue);
  const uint16_t data_length = get_word(request + pnp::kRequestDataLength);
  uint8_t* structure = request + pnp::kRequestHeaderSize;
  const uint16_t handle = get_word(structure + 2);

  if (command == pnp::AddStructure) {
    if (data_length < 4 || data_length > storage_size_) return pnp::DMI_BAD_PARAMETER;
    StoredStructure s;
    if (!structure_from_image(structure, data_length, s)) return pnp::DMI_BAD_PARAMETER;
    const bool end_of_table = s.type() == kEndOfTableType;
    const bool has_end = !table.empty() && table.back().type() == kEndOfTableType;
    if (end_of_table && has_end) return pnp::DMI_BAD_PARAMETER;
    auto used = [&](uint16_t h) {
      return std::any_of(table.begin(), table.end(), [&](auto& t) { return t.handle() == h; });
    };
    auto lowest_free = [&](uint16_t besides) {
      uint16_t h = 1;
      while (h < kFirstReservedHandle && (used(h) || h == besides)) ++h;
      return h;
    };
    // The end of the table gives its handle to a structure that asks for it.
    const bool end_yields = has_end && !end_of_table && table.back().handle() == handle;
    uint16_t chosen = handle;
    std::optional<uint16_t> end_moves_to;  // the end of the table's new handle
    if (chosen >= kFirstReservedHandle || (used(chosen) && !end_yields) ||
        (chosen == 0 && end_of_table && !table.empty())) {
      chosen = lowest_free(kFirstReservedHandle);
      if (chosen >= kFirstReservedHandle) return pnp::DMI_ADD_STRUCTURE_FAILED;
    } else if (end_yields) {
      // It takes the handle above all others, where tables keep it, else the lowest free.
      uint16_t highest = chosen;
      for (const auto& t : table) highest = std::max(highest, t.handle());
      uint16_t moved = static_cast<uint16_t>(highest + 1);
      if (highest + 1 >= kFirstReservedHandle) moved = lowest_free(chosen);
      if (moved >= kFirstReservedHandle) return pnp::DMI_ADD_STRUCTURE_FAILED;
      end_moves_to = moved;
    }
    s.set_handle(chosen);
    put_word(structure + 2, chosen);
    if (!perform) return pnp::DMI_SUCCESS;
    if (table_size(table) + s.size() > storage_size_) return pnp::DMI_ADD_STRUCTURE_FAILED;
    if (end_moves_to) table.back().set_handle(*end_moves_to);
    // In handle order among the others, so that a table rebuilt structure by
    // structure keeps its order; always before the end of the table.
    auto last = has_end && !end_of_table ? table.end() - 1 : table.end();
    auto at = end_of_table ? table.end()
                           : std::find_if(table.begin(), last, [&](auto& t) { return t.handle() > chosen; });
    table.insert(at, std::move(s));
    put_handle_zero_first(table);
    return pnp::DMI_SUCCESS;
  }

  auto it = std::find_if(table.begin(), table.end(), [&](auto& s) { return s.handle() == handle; });
  switch (command) {
    case pnp::ByteChanged:
    case pnp::WordChanged:
    case pnp::DoubleWordChanged: {
      if (it == table.end()) return pnp::DMI_INVALID_HANDLE;
      const size_t width = command == pnp::ByteChanged ? 1 : command == pnp::WordChanged ? 2 : 4;
      if (field < 4 || field + width > it->formatted.size()) return pnp::DMI_BAD_PARAMETER;
      uint8_t* p = it->formatted.data() + field;
      uint32_t old = 0;
      for (size_t i = 0; i < width; ++i) old |= static_cast<uint32_t>(p[i]) << (8 * i);
      const uint32_t now = (old & mask) | value;
      if (!perform) return pnp::DMI_SUCCESS;
      for (size_t i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(now >> (8 * i));
      return pnp::DMI_SUCCESS;
    }
    case pnp::DeleteStructure:
      if (it == table.end()) return pnp::DMI_INVALID_HANDLE;
      if (perform) table.erase(it);
      return pnp::DMI_SUCCESS;
    case pnp::StringChanged: {
      if (it == table.end()) return pnp::DMI_INVALID_HANDLE;
      if (field < 4 || field >= it->formatted.size()) return pnp::DMI_BAD_PARAMETER;
      if (data_length < 1 || data_length > storage_size_ - 4) return pnp::DMI_BAD_PARAMETER;
      const char* text = reinterpret_cast<const char*>(structure + 4);
      // The structure changes as a copy, which takes its place when the change is made and fits.
      StoredStructure edited = *it;
      if (!change_string(edited, field, std::string(text, strnlen(text, data_length)))) return pnp::DMI_BAD_PARAMETER;
      if (!perform) return pnp::DMI_SUCCESS;
      if (table_size(table) - it->size() + edited.size() > storage_size_) return pnp::DMI_ADD_STRUCTURE_FAILED;
      *it = std::move(edited);
      return pnp::DMI_SUCCESS;
    }
    default:
      return pnp::DMI_INVALID_SUBFUNCTION;
  }
}

}  // namespace platform
