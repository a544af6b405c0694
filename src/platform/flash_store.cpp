#include "platform/flash_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/bytes.h"
#include "platform/pnp_codes.h"

namespace platform {

namespace {

constexpr uint16_t kFirstReservedHandle = 0xFF00;  // FF00h and above are reserved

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

}  // namespace

std::unique_ptr<FlashStore> FlashStore::open(const std::string& given_path, uint16_t storage_size,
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
  store->storage_size_ = storage_size;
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
    if (initial_table.size() > storage_size) {
      error = "flash store " + path + ": the sample machine needs " +
              std::to_string(initial_table.size()) + " bytes, more than the storage size of " +
              std::to_string(storage_size) + " bytes";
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

  if (!store->load(error)) return nullptr;
  // The SMBIOS version an imported table named, when there was one.
  if (const int fd = ::open(store->version_path().c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n > 0)
      if (auto v = parse_version(std::string(text, static_cast<size_t>(n)))) store->version_ = *v;
  }
  return store;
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

bool FlashStore::load(std::string& error) {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "flash store " + path_ + ": cannot be read: " + system_error();
    return false;
  }
  struct stat st {};
  ::fstat(fd, &st);
  std::vector<uint8_t> bytes;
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
    if (bytes.size() > storage_size_) break;
  }
  ::close(fd);
  if (bytes.size() > storage_size_) {
    error = "flash store " + path_ + ": holds " + std::to_string(st.st_size) +
            " bytes, more than the storage size of " + std::to_string(storage_size_) +
            " bytes (see --storage-size)";
    return false;
  }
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
  stamp_ = {static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
  return true;
}

void FlashStore::refresh_if_changed() {
  if (access_ != Access::Locked) return;
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return;
  const FileStamp now{static_cast<unsigned long long>(st.st_ino),
                      static_cast<unsigned long long>(st.st_size),
                      static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
  if (now == stamp_) return;
  auto keep = std::move(table_);
  std::string ignored;
  if (!load(ignored)) table_ = std::move(keep);  // the writer only ever renames whole tables in
}

const std::vector<StoredStructure>& FlashStore::structures() {
  refresh_if_changed();
  return table_;
}

bool FlashStore::write_durably(const std::vector<uint8_t>& bytes) {
  if (!replace_durably(path_, bytes)) return false;
  ++durable_writes_;
  return true;
}

bool FlashStore::replace_durably(const std::string& target, const std::vector<uint8_t>& bytes) {
  std::string tmp = path_ + ".tmp-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0644) == 0 && write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  sync_directory();
  return true;
}

void FlashStore::sync_directory() const {
  const int dfd = ::open(directory_of(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

std::string FlashStore::version_path() const { return path_ + ".version"; }

bool FlashStore::replace_table(const std::vector<uint8_t>& table, SmbiosVersion version, std::string& error) {
  if (access_ != Access::ReadWrite) {
    error = access_ == Access::Locked ? "another instance holds the flash store" : "the flash store is read-only";
    return false;
  }
  if (table.size() > storage_size_) {
    error = "the table is " + std::to_string(table.size()) + " bytes, more than the storage size of " +
            std::to_string(storage_size_) + " bytes (see --storage-size)";
    return false;
  }
  std::string fault;
  auto parsed = parse_table(table.data(), table.size(), fault);
  if (!parsed || !put_handle_zero_first(*parsed)) {
    error = parsed ? "the end-of-table structure has handle 0" : fault;
    return false;
  }
  // The old version goes first: a kill in between leaves the new table with the
  // version its contents imply, never with the old table's.
  ::unlink(version_path().c_str());
  version_ = SmbiosVersion{};
  if (!write_durably(serialize_table(*parsed))) {
    error = "cannot write the flash store: " + system_error();
    return false;
  }
  table_ = std::move(*parsed);
  if (version.known()) {
    const std::string text = version.text() + "\n";
    if (!replace_durably(version_path(), std::vector<uint8_t>(text.begin(), text.end()))) {
      error = "cannot keep the SMBIOS version beside the flash store: " + system_error();
      return false;
    }
    version_ = version;
  }
  // A programming that a kill interrupted concerned the table just replaced.
  ::unlink(journal_path().c_str());
  sync_directory();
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
  if (access_ == Access::ReadOnly) return pnp::DMI_READ_ONLY;
  if (access_ == Access::Locked) return pnp::DMI_CURRENTLY_LOCKED;
  std::vector<StoredStructure> table = table_;
  const uint16_t code = apply(table, request);
  if (code != pnp::DMI_SUCCESS || !perform) return code;
  if (table_size(table) > storage_size_) return pnp::DMI_ADD_STRUCTURE_FAILED;
  if (!write_durably(serialize_table(table))) return pnp::DMI_READ_ONLY;
  table_ = std::move(table);
  return pnp::DMI_SUCCESS;
}

uint16_t FlashStore::apply(std::vector<StoredStructure>& table, uint8_t* request) const {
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
      table.back().set_handle(moved);
    }
    s.set_handle(chosen);
    put_word(structure + 2, chosen);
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
      for (size_t i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(now >> (8 * i));
      return pnp::DMI_SUCCESS;
    }
    case pnp::DeleteStructure:
      if (it == table.end()) return pnp::DMI_INVALID_HANDLE;
      table.erase(it);
      return pnp::DMI_SUCCESS;
    case pnp::StringChanged: {
      if (it == table.end()) return pnp::DMI_INVALID_HANDLE;
      if (field < 4 || field >= it->formatted.size()) return pnp::DMI_BAD_PARAMETER;
      if (data_length < 1 || data_length > storage_size_ - 4) return pnp::DMI_BAD_PARAMETER;
      const char* text = reinterpret_cast<const char*>(structure + 4);
      const std::string value_text(text, strnlen(text, data_length));
      if (names_first_counted_string(*it, field)) {
        change_first_counted_string(*it, value_text);
        return pnp::DMI_SUCCESS;
      }
      uint8_t& number = it->formatted[field];
      // Another field of a known layout naming the same string keeps it: the edited
      // field gets a string of its own, or none when emptied.
      const auto refs = string_number_offsets(*it);
      const bool shared = number != 0 && refs && std::any_of(refs->begin(), refs->end(), [&](size_t o) {
                            return o != field && it->formatted[o] == number;
                          });
      if (value_text.empty()) {
        if (shared)
          number = 0;
        else
          drop_string(*it, field);
      } else if (number >= 1 && number <= it->strings.size() && !shared) {
        it->strings[number - 1] = value_text;
      } else if (!append_string(*it, field, value_text)) {
        // No string yet (or a number past the set): the text becomes a new last string.
        return pnp::DMI_BAD_PARAMETER;
      }
      return pnp::DMI_SUCCESS;
    }
    default:
      return pnp::DMI_INVALID_SUBFUNCTION;
  }
}

}  // namespace platform
