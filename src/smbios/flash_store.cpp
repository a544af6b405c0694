// The flash store's files: opening (links resolved, the lock taken, a missing
// store held in memory until its first write, a killed writer's temporary files
// removed), reading the table with its version file as one reading, and durable
// replacement of a file beside the store. The changes are in
// flash_store_changes.cpp.
#include "smbios/flash_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "smbios/dmi_table_commands.h"
#include "smbios/flash_version_file.h"

namespace platform {

namespace {

constexpr uint16_t kDefaultSize = FlashStore::kDefaultStorageSize;

std::string base_name_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string system_error() { return std::strerror(errno); }

// The file a store path stands for: symbolic links are followed, a chain of them
// included, to the name at its end, which need not exist yet (a dangling link's
// target is where a new store is created). Lock, temporary file and rename then
// all act on that file, so the link stays and every path to the store shares one lock.
bool resolve_links(HostFiles& files, std::string& path, std::string& error) {
  for (int depth = 0; depth < 40; ++depth) {
    FileStatus st;
    if (files.status(path, st, false) != 0 || st.kind != FileStatus::Kind::Link) return true;
    std::string target;
    if (files.read_link(path, target) != 0) {
      error = "cannot read the symbolic link " + path + ": " + system_error();
      return false;
    }
    path = target.front() == '/' ? target : directory_of(path) + "/" + target;
  }
  error = path + ": too many levels of symbolic links";
  return false;
}

}  // namespace

std::unique_ptr<FlashStore> FlashStore::open(const std::string& given_path,
                                             std::optional<uint16_t> storage_size,
                                             const std::vector<uint8_t>& initial_table, std::string& error,
                                             HostFiles& files, Use use, bool replacing) {
  std::unique_ptr<FlashStore> store(new FlashStore(files));
  std::string link_error;
  store->path_ = given_path;
  if (!resolve_links(files, store->path_, link_error)) {
    error = "flash store " + link_error;
    return nullptr;
  }
  const std::string& path = store->path_;
  store->given_size_ = storage_size;
  store->storage_size_ = storage_size.value_or(kDefaultSize);
  const std::string dir = directory_of(path);
  // The names beside the store, as absolute paths (DOS reaches the journal by one).
  std::string absolute_dir = dir;
  if (char* real = ::realpath(dir.c_str(), nullptr)) {
    absolute_dir = real;
    std::free(real);
  }
  store->absolute_base_ = (absolute_dir == "/" ? "" : absolute_dir) + "/" + base_name_of(path);

  FileStatus dst;
  if (files.status(dir, dst) != 0 || dst.kind != FileStatus::Kind::Directory) {
    error = "flash store " + path + ": the directory " + dir + " does not exist";
    return nullptr;
  }
  FileStatus st;
  const bool exists = files.status(path, st) == 0;
  if (!exists && errno != ENOENT) {
    error = "flash store " + path + ": cannot be read: " + system_error();
    return nullptr;
  }
  if (exists && !st.regular()) {
    error = "flash store " + path + ": not a regular file";
    return nullptr;
  }
  store->on_disk_ = exists;
  if (!exists && use == Use::Look) {
    error = "flash store " + path + " does not exist";
    return nullptr;
  }
  const bool dir_writable = files.access(dir, W_OK) == 0;
  const bool writable = dir_writable && (!exists || (files.access(path, W_OK) == 0 && (st.mode & 0222) != 0));
  // A reader takes no lock and leaves nothing beside the store, unless a journal
  // waits for a start to finish it.
  FileStatus journal;
  const bool journal_waits = files.status(store->journal_path(), journal, false) == 0;
  if (writable && (use == Use::Change || journal_waits)) {
    if (!store->take_lock(error)) return nullptr;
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
    // Held in memory: the first durable write creates the file.
    if (!store->take_table(initial_table, error)) return nullptr;
    return store;
  }
  if (store->access_ == Access::ReadWrite) {
    // Temporary files of a writer that was killed mid-write: the store itself is intact.
    const std::string prefix = base_name_of(store->temporary_prefix());
    std::vector<std::string> names;
    files.list_directory(dir, names);
    bool removed = false;
    for (const std::string& name : names)
      if (name.compare(0, prefix.size(), prefix) == 0)
        removed = files.unlink(dir + "/" + name) == 0 || removed;
    if (removed) store->sync_directory();
  }

  std::vector<uint8_t> bytes;
  VersionFile kept;
  if (!store->take_reading(bytes, kept, error)) return nullptr;
  // What an import kept beside the table: its version, and the storage size that fits it.
  store->version_ = kept.version;
  store->kept_size_ = kept.kept_size;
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

bool FlashStore::take_lock(std::string& error) {
  const std::string lock_path = path_ + ".lock";
  FileStatus like_status;
  const FileStatus* like = store_status(like_status);
  // A lock file is removed by the run that made it for a store it never created
  // (see the destructor): a lock taken on a file that has left its name since it
  // was opened is given back and taken again on the file there now.
  for (int attempt = 0;; ++attempt) {
    // Made anew with the store's mode and owner, or the one there opened; never
    // through a link (two instances could lock different files), never replaced.
    int fd = files_.open(lock_path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, like ? 0600 : 0666);
    const bool made = fd >= 0;
    if (made && like) take_mode_and_owner(files_, fd, *like);
    if (fd < 0 && errno == EEXIST) fd = files_.open(lock_path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && attempt < 20) continue;  // removed between the two opens
    if (fd < 0) {
      error = "flash store " + path_ + ": cannot open its lock file " + lock_path + ": " +
              (errno == ELOOP ? std::string("it is a symbolic link, which Tabrix never follows beside the "
                                            "store (remove it)")
                              : system_error());
      return false;
    }
    FileStatus st;
    if (files_.file_status(fd, st) != 0 || !st.regular()) {
      files_.close(fd);
      error = "flash store " + path_ + ": its lock file " + lock_path + " is not a regular file";
      return false;
    }
    if (files_.lock(fd) != 0) {
      files_.close(fd);
      access_ = Access::Locked;
      return true;
    }
    FileStatus named;
    if (attempt < 20 && (files_.status(lock_path, named, false) != 0 || named.device != st.device ||
                         named.inode != st.inode)) {
      files_.close(fd);
      continue;
    }
    lock_fd_ = fd;
    lock_made_ = made;
    access_ = Access::ReadWrite;
    return true;
  }
}

const FileStatus* FlashStore::store_status(FileStatus& out) const {
  if (!on_disk_) return nullptr;
  if (files_.status(path_, out, false) != 0 || !out.regular()) {
    // The store is gone or something else stands at its name: private, and this user's.
    out = FileStatus{};
    out.kind = FileStatus::Kind::Regular;
    out.mode = 0600;
    out.owner = out.group = ~0u;
  }
  return &out;
}

uint16_t FlashStore::fitting_storage_size(size_t bytes) {
  if (bytes <= kDefaultSize) return kDefaultSize;
  return static_cast<uint16_t>(std::min<size_t>((bytes + 4095) / 4096 * 4096, kLargestStorageSize));
}

std::string FlashStore::beside(const std::string& suffix) const { return absolute_base_ + suffix; }

FlashStore::~FlashStore() {
  if (lock_fd_ < 0) return;
  // A run that never created the store leaves nothing of it: the lock file it made
  // goes, while it still holds the lock (take_lock sees to one that races this).
  if (!on_disk_ && lock_made_) files_.unlink(path_ + ".lock");
  files_.close(lock_fd_);
}

bool FlashStore::create() {
  if (on_disk_) return true;
  return access_ == Access::ReadWrite && write_durably(serialize_table(table_));
}

bool FlashStore::take_reading(std::vector<uint8_t>& bytes, VersionFile& kept, std::string& error) {
  for (int attempt = 0;; ++attempt) {
    if (!read_store(bytes, error)) return false;
    kept = settle_version_file(bytes);
    // Nobody else writes while this instance holds the lock. Otherwise an import
    // may have put a new table and its version file in place between the two
    // reads (the table is renamed in before its version file): the store file
    // still being the one read shows that the version read belongs to it.
    FileStatus now;
    if (holds_lock() || attempt == 20 || (files_.status(path_, now) == 0 && stamp_of(now) == read_stamp_))
      return true;
  }
}

bool FlashStore::read_store(std::vector<uint8_t>& bytes, std::string& error) {
  const int fd = files_.open(path_, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "flash store " + path_ + ": cannot be read: " + system_error();
    return false;
  }
  FileStatus st;
  files_.file_status(fd, st);
  bytes.clear();
  uint8_t chunk[8192];
  for (;;) {
    const long n = files_.read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "flash store " + path_ + ": cannot be read: " + system_error();
      files_.close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > kLargestStorageSize) break;  // no storage holds it
  }
  files_.close(fd);
  read_stamp_ = stamp_of(st);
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

VersionFile FlashStore::settle_version_file(const std::vector<uint8_t>& table_bytes) {
  const std::string pending_path = version_path() + ".new";
  VersionFile file;
  VersionFile pending;
  if (load_version_file(files_, pending_path, pending)) {
    // An import was interrupted between its version file and the end: the pending
    // file is the version of the table in place when it names that table (the new
    // table arrived), and belongs to a table that never arrived otherwise.
    const bool arrived = pending.belongs_to(table_bytes);
    if (holds_lock()) {
      if (arrived)
        files_.rename(pending_path, version_path());
      else
        files_.unlink(pending_path);
      sync_directory();
    }
    if (arrived) file = pending;
  }
  if (!file.names_table) load_version_file(files_, version_path(), file);
  return file;
}

void FlashStore::refresh_if_changed() {
  if (access_ != Access::Locked || readings_held_ > 0) return;
  FileStatus st;
  if (files_.status(path_, st) != 0 || stamp_of(st) == stamp_) return;
  // The writer only ever renames whole tables in; one this instance cannot hold is not taken.
  std::vector<uint8_t> bytes;
  VersionFile kept;
  std::string ignored;
  if (take_reading(bytes, kept, ignored) && bytes.size() <= storage_size_ && take_table(bytes, ignored))
    version_ = kept.version;
}

const std::vector<StoredStructure>& FlashStore::structures() {
  refresh_if_changed();
  return table_;
}

bool FlashStore::write_durably(const std::vector<uint8_t>& bytes) {
  if (!on_disk_) {
    // The version files of a store removed by hand do not belong to the new one;
    // the directory sync below makes their removal durable with the store.
    files_.unlink(version_path() + ".new");
    files_.unlink(version_path());
  }
  if (!replace_durably(path_, bytes)) return false;
  created_ = created_ || !on_disk_;
  on_disk_ = true;
  return true;
}

bool FlashStore::replace_durably(const std::string& target, const std::vector<uint8_t>& bytes) {
  FileStatus like_status;
  const FileStatus* like = store_status(like_status);
  std::string tmp;
  const int fd = create_unique(files_, temporary_prefix(), like, tmp);
  if (fd < 0) return false;
  bool ok = write_all(files_, fd, bytes.data(), bytes.size()) && files_.fsync(fd) == 0;
  ok = (files_.close(fd) == 0) && ok;
  if (ok) ok = files_.rename(tmp, target) == 0;
  if (!ok) {
    const int saved = errno;
    files_.unlink(tmp);
    errno = saved;
    return false;
  }
  sync_directory();
  return true;
}

bool FlashStore::sync_directory() const { return files_.sync_directory(directory_of(path_)) == 0; }

std::string FlashStore::version_path() const { return path_ + ".version"; }

}  // namespace platform
