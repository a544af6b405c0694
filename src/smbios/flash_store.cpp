// The flash store's files: opening (links resolved, the lock taken, a missing
// store created, a killed writer's temporary files removed), reading and checking
// the table, the version file beside it, and durable replacement of a file. The
// changes are in flash_store_changes.cpp.
#include "smbios/flash_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "smbios/dmi_table_commands.h"
#include "smbios/flash_version_file.h"
#include "smbios/host_files.h"

namespace platform {

namespace {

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

}  // namespace

std::unique_ptr<FlashStore> FlashStore::open(const std::string& given_path,
                                             std::optional<uint16_t> storage_size,
                                             const std::vector<uint8_t>& initial_table, std::string& error,
                                             bool replacing) {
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
      error = "flash store " + path + ": cannot open its lock file " + lock_path + ": " + system_error();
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
      error = "flash store " + path + ": the sample machine needs " + std::to_string(initial_table.size()) +
              " bytes, more than the storage size of " + std::to_string(store->storage_size_) + " bytes";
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
  std::string unusable;
  if (bytes.size() > kLargestStorageSize) {
    unusable = "flash store " + path + ": holds " + std::to_string(bytes.size()) +
               " bytes or more, more than the largest storage size of " +
               std::to_string(kLargestStorageSize) + " bytes";
  } else {
    if (bytes.size() > store->storage_size_) {
      // Shown, never changed: the BIOS reports a storage size that holds the table.
      store->notice_ = "the flash store " + path + " holds " + std::to_string(bytes.size()) +
                       " bytes, more than the storage size of " + std::to_string(store->storage_size_) +
                       " bytes: it is open for viewing only (see --storage-size)";
      store->too_large_ = true;
      store->storage_size_ = fitting_storage_size(bytes.size());
    }
    if (!store->take_table(bytes, unusable)) store->notice_.clear();
  }
  if (unusable.empty()) return store;
  // No table: only an import may replace it.
  if (!replacing) {
    error = unusable + " (tabrix --import FILE replaces it with a table)";
    return nullptr;
  }
  if (store->access_ != Access::ReadWrite) {
    error = unusable + "; the import cannot replace it: " +
            (store->access_ == Access::Locked ? "another instance holds its lock" : "it is read-only");
    return nullptr;
  }
  store->unusable_ = unusable.substr(("flash store " + path + ": ").size());
  store->table_.clear();
  store->too_large_ = false;
  store->storage_size_ = storage_size.value_or(kDefaultSize);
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
    error = "flash store " + path_ +
            ": not a valid SMBIOS structure table: "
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
  const FileStamp now{static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(st.st_size),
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

bool FlashStore::write_durably(const std::vector<uint8_t>& bytes) {
  return replace_durably(path_, bytes, path_);
}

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

}  // namespace platform
