// The flash store's changes: the DMI functions on the stored table, each change
// on disk before it returns, batches made durable at their commit, and the
// replacement of the whole table with its version file. Opening, reading and
// writing the store's files are in flash_store.cpp; the commands themselves, on a
// table in memory, in dmi_table_commands.cpp.
#include "smbios/flash_store.h"

#include <cerrno>
#include <cstring>

#include "smbios/dmi_table_commands.h"
#include "smbios/flash_version_file.h"
#include "smbios/pnp_codes.h"

namespace platform {

SmbiosVersion FlashStore::table_version() {
  return version_.known() ? version_ : implied_version(structures());
}

bool FlashStore::replace_table(const std::vector<uint8_t>& table, SmbiosVersion version, std::string& error) {
  if (access_ != Access::ReadWrite) {
    error =
        access_ == Access::Locked ? "another instance holds the flash store" : "the flash store is read-only";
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
    error = "the table is " + std::to_string(bytes.size()) +
            " bytes, more than the largest storage size of " + std::to_string(kLargestStorageSize) + " bytes";
    return false;
  }
  if (given_size_ && bytes.size() > *given_size_) {
    error = "the table is " + std::to_string(bytes.size()) + " bytes, more than the storage size of " +
            std::to_string(*given_size_) + " bytes (see --storage-size)";
    return false;
  }
  VersionFile next;
  next.version = version;
  next.kept_size = bytes.size() > kDefaultStorageSize ? fitting_storage_size(bytes.size()) : 0;
  next.names_table = true;
  next.table_size = bytes.size();
  next.digest = table_digest(bytes);

  // A programming that a kill interrupted concerned the table being replaced: its
  // journal goes first (a damaged one the program has set aside before). Then the
  // new version file beside the old one (its directory sync makes the journal's
  // removal durable too), the table, and the version file in its place: a kill
  // leaves the old table with its version or the new with its own.
  files_.unlink(journal_path());
  files_.unlink(journal_path() + ".new");
  const std::string pending = version_path() + ".new";
  if (!replace_durably(pending, next.bytes())) {
    error = "cannot keep the SMBIOS version beside the flash store: " + std::string(std::strerror(errno));
    return false;
  }
  if (!replace_durably(path_, bytes)) {
    error = "cannot write the flash store: " + std::string(std::strerror(errno));
    files_.unlink(pending);
    return false;
  }
  created_ = created_ || !on_disk_;
  on_disk_ = true;
  // The new table is in place with its version: should this rename not happen, the
  // next start finds the pending version file naming the table and puts it in place.
  files_.rename(pending, version_path());
  sync_directory();
  table_ = std::move(*parsed);
  version_ = version;
  kept_size_ = next.kept_size;
  storage_size_ = given_size_.value_or(kept_size_ ? kept_size_ : kDefaultStorageSize);
  too_large_ = false;
  notice_.clear();
  return true;
}

uint16_t FlashStore::read_structure(uint16_t handle, uint8_t* out, uint16_t& next) {
  return get_dmi_structure(structures(), handle, out, next);
}

uint16_t FlashStore::change(uint8_t* request, bool perform) {
  if (access() == Access::ReadOnly) return pnp::DMI_READ_ONLY;
  if (access() == Access::Locked) return pnp::DMI_CURRENTLY_LOCKED;
  // A check, or a change inside a batch (it waits in memory for the batch's commit):
  // the table changes in place, and only when the change succeeds.
  // A structure that comes back under its handle takes its place of the batch's start.
  if (!perform || in_batch())
    return set_dmi_structure(table_, request, perform, storage_size_,
                             batch_origin_ ? &*batch_origin_ : nullptr);
  // Otherwise a copy of the table changes, and takes the table's place once it is on the disk.
  std::vector<StoredStructure> table = table_;
  const uint16_t code = set_dmi_structure(table, request, true, storage_size_);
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
}  // namespace platform
