// The PnP BIOS's flash: a file holding a raw SMBIOS structure table.
//
// Every change is on disk before the BIOS call returns (temporary file, fsync,
// rename, fsync of the directory), so a kill at any instant leaves the old or the
// new table; only inside a batch (below) do changes wait in memory for its commit.
// A replaced file keeps its permission bits, and its owner and group where this
// process may set them. One process at a time may change the store: it holds an
// exclusive lock on "<store>.lock" for its whole life; another process can read,
// and its changes answer DMI_CURRENTLY_LOCKED. A store without write permission (or
// in a directory without it) is read-only and its changes answer DMI_READ_ONLY; so
// are those of a store whose table is larger than the storage size (it is open for
// viewing only).
//
// Beside the store, "<store>.version" keeps what an import learnt about the table:
// the SMBIOS version it named and, for a table larger than the default storage
// size, the storage size that fits it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "smbios/smbios_dump.h"
#include "smbios/smbios_table.h"

namespace platform {

class FlashStore {
 public:
  enum class Access { ReadWrite, ReadOnly, Locked };
  static constexpr uint16_t kDefaultStorageSize = 8192;
  static constexpr uint16_t kLargestStorageSize = 65535;

  // Opens the store at `path`, creating it holding `initial_table` when it does not
  // exist. `storage_size` is the size given on the command line; without one, the
  // size kept beside the store, else the default. Returns nullptr and a message
  // naming the file and the fault on failure. A store whose content is no table
  // is such a failure, unless `replacing` (an import is about to replace the
  // table) and this instance may change it: it is then open holding no
  // structure, and unusable_content() says what was wrong.
  static std::unique_ptr<FlashStore> open(const std::string& path, std::optional<uint16_t> storage_size,
                                          const std::vector<uint8_t>& initial_table, std::string& error,
                                          bool replacing = false);
  // Why the store's content was no table, when it was opened for replacing; "" otherwise.
  const std::string& unusable_content() const { return unusable_; }
  ~FlashStore();
  FlashStore(const FlashStore&) = delete;
  FlashStore& operator=(const FlashStore&) = delete;

  const std::string& path() const { return path_; }
  // Where the program keeps the journal of a whole-set replacement: beside the
  // store, as an absolute path.
  std::string journal_path() const;
  uint16_t storage_size() const { return storage_size_; }
  // ReadOnly also for a table larger than the storage size.
  Access access() const { return too_large_ && access_ == Access::ReadWrite ? Access::ReadOnly : access_; }
  // Whether this instance holds the store's lock (and may replace its files).
  bool holds_lock() const { return access_ == Access::ReadWrite; }
  void force_access(Access a) { access_ = a; }  // test doubles: a write-protected flash
  // Why the store is open for viewing only when its table is larger than the
  // storage size; "" otherwise.
  const std::string& notice() const { return notice_; }

  // The structures as stored now (a locked-out reader first picks up the writer's changes).
  const std::vector<StoredStructure>& structures();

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

  // Files this store replaced durably (the table, the version file), each a
  // temporary file written, synced, renamed into place and its directory synced.
  unsigned durable_writes() const { return durable_writes_; }
  // Test doubles: runs after each durable replacement is complete, so that a test
  // can stop the program there as a kill would.
  std::function<void()> after_durable_write;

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

 private:
  FlashStore() = default;
  // Reads the store file (at most one byte past the largest storage size) and
  // notes its stamp; take_table() then checks and takes what was read.
  bool read_store(std::vector<uint8_t>& bytes, std::string& error);
  bool take_table(const std::vector<uint8_t>& bytes, std::string& error);
  void refresh_if_changed();
  bool write_durably(const std::vector<uint8_t>& bytes);
  // Writes `bytes` as `target` in the store's directory: temporary file, fsync,
  // rename, fsync of the directory. The new file gets the permissions and owner of
  // the file `like` (the target itself, or the file it will later replace).
  bool replace_durably(const std::string& target, const std::vector<uint8_t>& bytes, const std::string& like);
  void sync_directory() const;
  std::string version_path() const;
  // Settles the version file an interrupted import left ("<store>.version.new")
  // and reads the version file that belongs to `table_bytes`.
  void settle_version_file(const std::vector<uint8_t>& table_bytes);

  std::string path_;
  std::optional<uint16_t> given_size_;  // the command line's
  uint16_t storage_size_ = 0;
  uint16_t kept_size_ = 0;
  bool too_large_ = false;  // the table is larger than the storage size: viewing only
  std::string notice_;
  std::string unusable_;
  Access access_ = Access::ReadOnly;
  int lock_fd_ = -1;
  std::vector<StoredStructure> table_;
  std::optional<std::vector<StoredStructure>> batch_origin_;  // the table as written when the batch began
  struct FileStamp {
    unsigned long long inode = 0, size = 0;
    long long mtime_ns = 0;
    bool operator==(const FileStamp&) const = default;
  } stamp_, read_stamp_;
  unsigned durable_writes_ = 0;
  SmbiosVersion version_;
};

}  // namespace platform
