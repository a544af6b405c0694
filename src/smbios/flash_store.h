// The PnP BIOS's flash: a file holding a raw SMBIOS structure table.
//
// Every change is on disk before the BIOS call returns (temporary file, fsync,
// rename, fsync of the directory), so a kill at any instant leaves the old or the
// new table; only inside a batch (below) do changes wait in memory for its commit.
// One process at a time may change the store: it holds an exclusive lock on
// "<store>.lock" for its whole life; another process can read, and its changes
// answer DMI_CURRENTLY_LOCKED. A store without write permission (or in a directory
// without it) is read-only and its changes answer DMI_READ_ONLY; so are those of a
// store whose table is larger than the storage size (it is open for viewing only).
//
// Beside the store, "<store>.version" keeps what an import learnt about the table:
// the SMBIOS version it named and, for a table larger than the default storage
// size, the storage size that fits it.
//
// The files beside the store live in a directory that other users may be able to
// write. Those Tabrix names itself (the version file, the journal, temporary
// files) are created anew without following a symbolic link, get the store's
// permission bits and owner before any data, and are renamed over their name,
// which replaces a link rather than what it points to. The lock is opened without
// following a link and never replaced; a run that never creates the store removes
// the lock file it made, so that it leaves nothing. A new store gets the mode the umask gives;
// an existing one keeps its own. Every file operation goes through the store's
// HostFiles (smbios/host_files.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "smbios/host_files.h"
#include "smbios/smbios_dump.h"
#include "smbios/smbios_table.h"

namespace platform {

struct VersionFile;

class FlashStore {
 public:
  enum class Access { ReadWrite, ReadOnly, Locked };
  // What an instance opens the store for. Change (the menus, FILE P, --set,
  // --import) takes the lock when it may. Look (--get, the exports) takes none and
  // creates nothing beside the store, unless a journal of an interrupted programming
  // is there: then it opens as for a change, so that its start finishes the journal.
  enum class Use { Change, Look };
  static constexpr uint16_t kDefaultStorageSize = 8192;
  static constexpr uint16_t kLargestStorageSize = 65535;

  // Opens the store at `path`. A store that does not exist holds `initial_table` in
  // memory and is created by its first durable write (a change, a commit, an
  // import) or by create(): a run that fails creates none. `storage_size` is the
  // size given on the command line; without one, the size kept beside the store,
  // else the default. Every file operation goes through `files`. Returns nullptr
  // and a message naming the file and the fault on failure. A store whose content
  // is no table is such a failure, unless `replacing` (an import is about to
  // replace the table) and this instance may change it: it is then open holding no
  // structure, and unusable_content() says what was wrong.
  static std::unique_ptr<FlashStore> open(const std::string& path, std::optional<uint16_t> storage_size,
                                          const std::vector<uint8_t>& initial_table, std::string& error,
                                          HostFiles& files = system_files(), Use use = Use::Change,
                                          bool replacing = false);
  // Why the store's content was no table, when it was opened for replacing; "" otherwise.
  const std::string& unusable_content() const { return unusable_; }
  ~FlashStore();
  FlashStore(const FlashStore&) = delete;
  FlashStore& operator=(const FlashStore&) = delete;

  const std::string& path() const { return path_; }
  HostFiles& files() const { return files_; }
  // False for a store that does not exist yet (its table is in memory only).
  bool on_disk() const { return on_disk_; }
  // Writes the table of a store that does not exist yet; true when it is on disk.
  bool create();
  // Whether this instance created the store.
  bool created() const { return created_; }
  // A name beside the store, as an absolute path: the store's name and `suffix`.
  std::string beside(const std::string& suffix) const;
  // Where the program keeps the journal of a whole-set replacement.
  std::string journal_path() const { return beside(".journal"); }
  uint16_t storage_size() const { return storage_size_; }
  // ReadOnly also for a table larger than the storage size.
  Access access() const { return too_large_ && access_ == Access::ReadWrite ? Access::ReadOnly : access_; }
  // Whether this instance holds the store's lock (and may replace its files).
  bool holds_lock() const { return access_ == Access::ReadWrite; }
  // Why the store is open for viewing only when its table is larger than the
  // storage size; "" otherwise.
  const std::string& notice() const { return notice_; }

  // The structures as stored now. An instance that another holds locked out takes
  // the writer's latest reading first, unless a Reading is held.
  const std::vector<StoredStructure>& structures();

  // A reading kept: while one is held, this instance answers from the table and
  // version it read last, so that a walk over the table, or a whole run that only
  // reads, sees one table with its own version file, never a mix of two.
  class Reading {
   public:
    explicit Reading(FlashStore* store) : store_(store) {
      if (store_) ++store_->readings_held_;
    }
    ~Reading() {
      if (store_) --store_->readings_held_;
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

   private:
    FlashStore* store_;
  };

  // Get DMI Structure: handle 0 names the first structure. Copies the structure
  // into `out` and sets `next` to the following handle, FFFFh after the last.
  uint16_t read_structure(uint16_t handle, uint8_t* out, uint16_t& next);

  // Set DMI Structure: `request` is the 12-byte header and the structure image, at
  // most storage size + 12 bytes. With `perform` false only the checks run.
  // AddStructure writes the handle it used into the request's structure header.
  uint16_t change(uint8_t* request, bool perform);

  // A batch: the changes of one operation of the program, made durable as one.
  // While a batch is open, change() checks and answers every request exactly as
  // outside one but applies it to the table in memory only; commit_batch() then
  // writes the table once, durably, and abandon_batch() puts back the table as it
  // was when the batch began. Only an instance that may change the store opens one
  // (begin_batch() is false otherwise, and when one is already open).
  bool begin_batch();
  bool in_batch() const { return batch_origin_.has_value(); }
  // False when the table could not be written: the table of the batch's start is back.
  bool commit_batch();
  void abandon_batch();

  // A batch owned by a scope: abandoned unless committed, on every path out.
  class Batch {
   public:
    explicit Batch(FlashStore* store) : store_(store && store->begin_batch() ? store : nullptr) {}
    ~Batch() {
      if (store_) store_->abandon_batch();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    bool open() const { return store_ != nullptr; }
    bool commit() {
      FlashStore* store = store_;
      store_ = nullptr;
      return store && store->commit_batch();
    }
    void abandon() {
      if (store_) store_->abandon_batch();
      store_ = nullptr;
    }

   private:
    FlashStore* store_;
  };

  // The SMBIOS version the table was imported with, kept beside the store
  // ("<store>.version"); unknown when none was named.
  SmbiosVersion version() const { return version_; }
  // The version the table is exported with and decoded by: the kept one, else the
  // one its structures imply.
  SmbiosVersion table_version();
  // The storage size kept beside the store for a table larger than the default; 0 for none.
  uint16_t kept_storage_size() const { return kept_size_; }
  // The storage size that holds a table of `bytes`: the default, or for a larger
  // table its size rounded up to whole 4 KiB (at most 65535).
  static uint16_t fitting_storage_size(size_t bytes);
  // Replaces the whole table (a checked raw table) and its version, durably: a kill
  // leaves the old table with its version file or the new table with its own. A
  // table larger than the default storage size keeps the size that fits it beside
  // the store; a storage size given when the store was opened still holds for this
  // run (the table must fit it). A journal of an interrupted programming goes with
  // the old table. False with the fault for a store this instance may not change or
  // a table that does not fit.
  bool replace_table(const std::vector<uint8_t>& table, SmbiosVersion version, std::string& error);

  // The prefix of the temporary files beside the store ("<store>.tmp-"): a file
  // being written before it is renamed into its place. A start that holds the lock
  // removes those a killed writer left.
  std::string temporary_prefix() const { return beside(".tmp-"); }

 private:
  // The status whose permission bits and owner the files beside the store take:
  // the store's; nullptr for a store not on disk yet (its files get the umask's
  // mode, as the store will).
  const FileStatus* store_status(FileStatus& out) const;
  explicit FlashStore(HostFiles& files) : files_(files) {}
  // Opens (or creates) the lock file and tries to take the lock.
  bool take_lock(std::string& error);
  // Reads the table and the version file that belongs to it as one reading: when
  // the store is replaced while they are read (by an import), both are read again.
  bool take_reading(std::vector<uint8_t>& bytes, VersionFile& kept, std::string& error);
  // Reads the store file (at most one byte past the largest storage size) and
  // notes its stamp; take_table() then checks and takes what was read.
  bool read_store(std::vector<uint8_t>& bytes, std::string& error);
  bool take_table(const std::vector<uint8_t>& bytes, std::string& error);
  void refresh_if_changed();
  // Writes the table durably; a store not on disk yet is created by it (the
  // version files of a store removed by hand go first).
  bool write_durably(const std::vector<uint8_t>& bytes);
  // Writes `bytes` as `target` in the store's directory: a new temporary file with
  // the store's mode and owner, fsync, rename over `target`, fsync of the directory.
  bool replace_durably(const std::string& target, const std::vector<uint8_t>& bytes);
  bool sync_directory() const;
  std::string version_path() const;
  // Settles the version file an interrupted import left ("<store>.version.new")
  // when this instance holds the lock, and reads the version file that belongs to
  // `table_bytes`.
  VersionFile settle_version_file(const std::vector<uint8_t>& table_bytes);

  HostFiles& files_;
  std::string path_;
  std::string absolute_base_;           // the store's path with its directory made absolute
  std::optional<uint16_t> given_size_;  // the command line's
  uint16_t storage_size_ = 0;
  uint16_t kept_size_ = 0;
  bool too_large_ = false;  // the table is larger than the storage size: viewing only
  std::string notice_;
  std::string unusable_;
  Access access_ = Access::ReadOnly;
  int lock_fd_ = -1;
  bool lock_made_ = false;  // this instance created the lock file
  bool on_disk_ = true;
  bool created_ = false;
  int readings_held_ = 0;
  std::vector<StoredStructure> table_;
  std::optional<std::vector<StoredStructure>> batch_origin_;  // the table as written when the batch began
  // What tells one store file from the next: a writer renames a new file in.
  struct FileStamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modified_ns = 0, changed_ns = 0;
    bool operator==(const FileStamp&) const = default;
  } stamp_, read_stamp_;
  static FileStamp stamp_of(const FileStatus& st) {
    return {st.device, st.inode, st.size, st.modified_ns, st.changed_ns};
  }
  SmbiosVersion version_;
};

}  // namespace platform
