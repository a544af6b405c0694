#include "bios/replacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "bios/structure_image.h"
#include "pc/machine.h"

namespace bios {

namespace {

using Image = std::vector<uint8_t>;

constexpr uint16_t kFirstReservedHandle = 0xFF00;  // FF00h and above are reserved
constexpr char kJournalMagic[4] = {'T', 'B', 'X', 'J'};

// What a journal's sets stand for. Journals of earlier versions replaced the whole
// set of types 0 to 15 (the structures of those types that neither set names go
// too); those written now name every structure that changes.
enum class JournalKind : uint8_t { WholeSet = 1, ByHandle = 2 };

enum class Direction : uint8_t { Finish = 0, Undo = 1 };

uint8_t image_type(const Image& s) { return s[0]; }

// ---- the BIOS requests ----

// A request that carries the whole structure `s`, every bit of it to be taken.
DmiRequest whole_structure(uint8_t command, const Image& s) {
  DmiRequest request = add_request(s, 0xFFFFFFFFu);
  request.Command = command;
  return request;
}

// Adds a structure; `given` is the handle the BIOS used.
uint16_t add_structure(const Dmi& dmi, const Image& s, uint16_t& given) {
  const uint16_t code = set_dmi_structure(dmi, whole_structure(AddStructure, s));
  given = structure_handle_in_buffer();
  return code;
}

uint16_t delete_structure(Dmi& dmi, uint16_t handle) {
  if (const uint16_t got = get_dmi_structure_at(dmi, handle); got != DMI_SUCCESS) return got;
  return delete_dmi_structure(dmi);
}

// The structures the BIOS holds, in its chain's order. False when one does not end
// within the storage (the BIOS delivered no structure the program can keep).
bool read_table(Dmi& dmi, std::vector<Image>& out) {
  out.clear();
  bool whole = true;
  walk_bios_structures(dmi, [&] {
    const uint8_t* s = StructureBuffer();
    const size_t length = structure_length(s, dmi.dmiStorageSize);
    if (length == 0) {
      whole = false;
      return false;
    }
    out.emplace_back(s, s + length);
    return true;
  });
  return whole;
}

// ---- the journal: beside the flash, through DOS ----
//
//   "TBXJ", kind (1 or 2, see JournalKind), direction (0 finish, 1 undo), the old
//   set's count (word), the new set's count (word), then each structure as a length
//   word and its bytes: the old set first.

platform::Dos& dos() { return platform::machine().dos; }

std::string journal_name() {
  const auto& store = platform::machine().store;
  return store ? "C:" + store->journal_path() : "";
}

std::string dos_error() {
  char code[8];
  std::snprintf(code, sizeof code, "%02Xh", dos().last_error() & 0xFF);
  return std::string("DOS error ") + code;
}

bool write_journal(JournalKind kind, Direction direction, const std::vector<Image>& old_set,
                   const std::vector<Image>& new_set, std::string& error) {
  const std::string name = journal_name();
  if (name.empty()) {
    error = "the flash has no place for a journal";
    return false;
  }
  Image bytes(kJournalMagic, kJournalMagic + 4);
  bytes.push_back(static_cast<uint8_t>(kind));
  bytes.push_back(static_cast<uint8_t>(direction));
  for (const auto* set : {&old_set, &new_set}) {
    bytes.push_back(static_cast<uint8_t>(set->size()));
    bytes.push_back(static_cast<uint8_t>(set->size() >> 8));
  }
  for (const auto* set : {&old_set, &new_set})
    for (const Image& s : *set) {
      bytes.push_back(static_cast<uint8_t>(s.size()));
      bytes.push_back(static_cast<uint8_t>(s.size() >> 8));
      bytes.insert(bytes.end(), s.begin(), s.end());
    }
  // A new file first, on the medium, then in the journal's place in one step.
  const std::string fresh = name + ".new";
  const int file = dos().create_file(fresh);
  bool ok = file >= 0;
  if (ok) {
    ok = dos().write_file(file, bytes.data(), bytes.size()) == static_cast<long>(bytes.size()) &&
         dos().commit_file(file);
    ok = dos().close_file(file) && ok;
  }
  ok = ok && dos().replace_file(fresh, name);
  if (!ok) {
    error = "cannot write the journal " + name.substr(2) + " (" + dos_error() + ")";
    dos().delete_file(fresh);
  }
  return ok;
}

enum class JournalState { None, Read, Damaged };

JournalState read_journal(JournalKind& kind, Direction& direction, std::vector<Image>& old_set,
                          std::vector<Image>& new_set) {
  const std::string name = journal_name();
  if (name.empty()) return JournalState::None;
  const int file = dos().open_file(name, platform::Dos::Access::Read);
  if (file < 0) return JournalState::None;
  Image bytes;
  uint8_t chunk[4096];
  for (long n; (n = dos().read_file(file, chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  dos().close_file(file);

  size_t at = 10;
  if (bytes.size() < at || std::memcmp(bytes.data(), kJournalMagic, 4) != 0 || bytes[4] < 1 || bytes[4] > 2 ||
      bytes[5] > 1)
    return JournalState::Damaged;
  kind = static_cast<JournalKind>(bytes[4]);
  direction = static_cast<Direction>(bytes[5]);
  const size_t counts[2] = {platform::get_word(&bytes[6]), platform::get_word(&bytes[8])};
  std::vector<Image>* sets[2] = {&old_set, &new_set};
  for (int k = 0; k < 2; ++k) {
    sets[k]->clear();
    for (size_t i = 0; i < counts[k]; ++i) {
      if (bytes.size() - at < 2) return JournalState::Damaged;
      const size_t length = platform::get_word(&bytes[at]);
      at += 2;
      if (bytes.size() - at < length || length < 4 || structure_length(&bytes[at], length) != length)
        return JournalState::Damaged;
      sets[k]->emplace_back(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
      at += length;
    }
  }
  return at == bytes.size() ? JournalState::Read : JournalState::Damaged;
}

// The removal is on the disk when it returns true.
bool remove_journal(std::string& error) {
  const std::string name = journal_name();
  if (name.empty() || dos().delete_file(name)) return true;
  error = "cannot remove the journal " + name.substr(2) + " (" + dos_error() + ")";
  return false;
}

// ---- putting a set in place ----

// Whether a structure of the flash goes when a journal's set is put in place.
bool replaced(const Image& s, JournalKind kind, const std::set<uint16_t>& handles) {
  return (kind == JournalKind::WholeSet && image_type(s) <= 15) || handles.count(image_handle(s)) > 0;
}

std::set<uint16_t> handles_of(const std::vector<Image>& a, const std::vector<Image>& b) {
  std::set<uint16_t> handles;
  for (const auto* set : {&a, &b})
    for (const Image& s : *set) handles.insert(image_handle(s));
  return handles;
}

// Whether the flash (`now`) already holds `target` in place of `other`.
bool holds_set(const std::vector<Image>& now, const std::vector<Image>& target, const std::vector<Image>& other,
               JournalKind kind) {
  std::map<uint16_t, const Image*> wanted;
  for (const Image& s : target) wanted[image_handle(s)] = &s;
  const std::set<uint16_t> handles = handles_of(target, other);
  size_t found = 0;
  for (const Image& s : now) {
    if (!replaced(s, kind, handles)) continue;
    auto it = wanted.find(image_handle(s));
    if (it == wanted.end() || *it->second != s) return false;
    ++found;
  }
  return found == wanted.size();
}

// Deletes every structure the journal's sets replace (see JournalKind), then adds
// `target`: whatever mixture of the two sets the flash holds, it ends holding
// `target` with the structures that stay. Returns the BIOS's code of the first
// refusal.
uint16_t put_set_in_place(Dmi& dmi, const std::vector<Image>& target, const std::vector<Image>& other, JournalKind kind) {
  const std::set<uint16_t> handles = handles_of(target, other);
  std::vector<Image> now;
  if (!read_table(dmi, now)) return DMI_BAD_PARAMETER;
  for (const Image& s : now) {
    if (!replaced(s, kind, handles)) continue;
    if (const uint16_t code = delete_structure(dmi, image_handle(s)); code != DMI_SUCCESS) return code;
  }
  for (const Image& s : target) {
    uint16_t given = 0;
    if (const uint16_t code = add_structure(dmi, s, given); code != DMI_SUCCESS) return code;
  }
  return DMI_SUCCESS;
}

// ---- the plan ----

struct Plan {
  std::vector<Image> records;     // the file's records, taken the SMBIOS way
  std::vector<Image> old_set;     // what goes: types 0 to 15, and what gives way
  std::vector<Image> new_set;     // what comes: the records, and what gave way with its new handle
  std::vector<Image> moved;       // the structures that stay with a new handle
  std::vector<Renumbered> renumbered;
  size_t staying_bytes = 0;
};

// A handle for a structure that gives way: the lowest free one, or for the end of
// the table the one above all others, where tables keep it.
uint16_t free_handle(const std::set<uint16_t>& used, bool end_of_table) {
  if (end_of_table && !used.empty() && *used.rbegin() + 1 < kFirstReservedHandle)
    return static_cast<uint16_t>(*used.rbegin() + 1);
  for (uint16_t h = 1; h < kFirstReservedHandle; ++h)
    if (!used.count(h)) return h;
  return kFree;
}

std::string record_name(size_t index, const Image& s) {
  return "record " + std::to_string(index + 1) + " (type " + std::to_string(image_type(s)) + ", handle " +
         hex_handle(image_handle(s)) + ")";
}

// Takes the records the SMBIOS way and checks them; false with the reason.
bool take_records(const Dmi& dmi, const uint8_t* image, size_t length, Plan& plan, std::string& reason) {
  const auto records = pool_records(image, length);
  for (size_t i = 0; i < records.size(); ++i) {
    Image s;
    if (!normalise_record(records[i].bytes, records[i].length, s)) {
      reason = "record " + std::to_string(i + 1) + " is not a structure";
      return false;
    }
    // OEM Strings and System Configuration Options keep their count at offset 4.
    if ((image_type(s) == 11 || image_type(s) == 12) && s[1] < 5) {
      reason = record_name(i, s) + ": its length byte leaves no room for its count";
      return false;
    }
    if (s.size() > dmi.dmiStorageSize) {
      reason = record_name(i, s) + " is larger than the storage size";
      return false;
    }
    plan.records.push_back(std::move(s));
  }
  return true;
}

void make_plan(const std::vector<Image>& table, Plan& plan) {
  std::set<uint16_t> wanted, used;
  for (const Image& s : plan.records) wanted.insert(image_handle(s));
  used = wanted;
  for (const Image& s : table)
    if (image_type(s) > 15) used.insert(image_handle(s));
  Image end_of_table;
  for (const Image& s : table) {
    if (image_type(s) <= 15) {
      plan.old_set.push_back(s);
    } else if (wanted.count(image_handle(s))) {
      // It stays, but a record of the file wants its handle.
      plan.old_set.push_back(s);
      const bool end = image_type(s) == kEndOfTable;
      const uint16_t handle = free_handle(used, end);
      used.insert(handle);
      Image moved = s;
      set_image_handle(moved, handle);
      if (end) {
        end_of_table = moved;
      } else {
        plan.moved.push_back(moved);
        plan.renumbered.push_back({image_type(s), image_handle(s), handle});
      }
    } else {
      plan.staying_bytes += s.size();
    }
  }
  plan.new_set = plan.records;
  plan.new_set.insert(plan.new_set.end(), plan.moved.begin(), plan.moved.end());
  if (!end_of_table.empty()) {
    plan.moved.push_back(end_of_table);
    plan.new_set.push_back(end_of_table);
  }
}

// The checks before anything changes, with the BIOS's own rules: every deletion and
// every addition (but that of the end of the table, which the BIOS takes only once
// the old one is gone), and room for the new set.
bool check_plan(const Dmi& dmi, const Plan& plan, ReplaceOutcome& outcome) {
  for (const Image& s : plan.old_set) {
    if (const uint16_t code = check_dmi_structure(dmi, whole_structure(DeleteStructure, s)); code != DMI_SUCCESS) {
      outcome.code = code;
      outcome.reason = "the flash refuses to delete the structure with handle " + hex_handle(image_handle(s)) +
                       ": " + dmi_code_text(code);
      return false;
    }
  }
  for (size_t i = 0; i < plan.new_set.size(); ++i) {
    const Image& s = plan.new_set[i];
    if (image_type(s) == kEndOfTable) continue;
    if (const uint16_t code = check_dmi_structure(dmi, whole_structure(AddStructure, s)); code != DMI_SUCCESS) {
      outcome.code = code;
      outcome.reason = (i < plan.records.size() ? record_name(i, s) : "the structure with handle " +
                                                                          hex_handle(image_handle(s))) +
                       " is refused: " + dmi_code_text(code);
      return false;
    }
  }
  size_t needed = plan.staying_bytes;
  for (const Image& s : plan.new_set) needed += s.size();
  if (needed > dmi.dmiStorageSize) {
    outcome.code = DMI_ADD_STRUCTURE_FAILED;
    outcome.reason = "the flash is full: the structures need " + std::to_string(needed) +
                     " bytes, the storage size is " + std::to_string(dmi.dmiStorageSize) + " bytes";
    return false;
  }
  return true;
}

// Puts `target` in place of `other` in one batch of the flash; the BIOS's code of
// the first refusal, or DMI_READ_ONLY when the table could not be written.
uint16_t put_set_durably(Dmi& dmi, const std::vector<Image>& target, const std::vector<Image>& other, JournalKind kind) {
  platform::FlashStore::Batch batch(platform::machine().store.get());
  std::vector<Image> now;
  if (batch.open() && read_table(dmi, now) && holds_set(now, target, other, kind)) return DMI_SUCCESS;
  const uint16_t code = put_set_in_place(dmi, target, other, kind);
  if (code == DMI_SUCCESS && batch.open() && !batch.commit()) return DMI_READ_ONLY;
  return code;
}

}  // namespace

// ---- the transaction ----

FlashTransaction::FlashTransaction() : batch_(platform::machine().store.get()) {
  if (batch_.open()) before_ = platform::machine().store->structures();
}

bool FlashTransaction::commit(std::string& reason) {
  if (!batch_.open()) {
    reason = "the flash cannot take the changes as one";
    return false;
  }
  // The structures that changed: those of the start that are not in the table now
  // as they were, and those of the table now that were not there so at the start.
  const auto& now = platform::machine().store->structures();
  std::map<uint16_t, Image> was, is;
  for (const auto& s : before_) s.append_to(was[s.handle()]);
  for (const auto& s : now) s.append_to(is[s.handle()]);
  std::vector<Image> old_set, new_set;
  for (const auto& [handle, bytes] : was)
    if (auto it = is.find(handle); it == is.end() || it->second != bytes) old_set.push_back(bytes);
  for (const auto& s : now) {
    const Image& bytes = is[s.handle()];
    if (auto it = was.find(s.handle()); it == was.end() || it->second != bytes) new_set.push_back(bytes);
  }
  before_.clear();

  const bool journaled = !old_set.empty() || !new_set.empty();
  std::string ignored;
  if (journaled && !write_journal(JournalKind::ByHandle, Direction::Finish, old_set, new_set, reason)) {
    batch_.abandon();
    remove_journal(ignored);  // when it reached its place after all
    return false;
  }
  if (!batch_.commit()) {
    reason = std::string("cannot write the flash: ") + std::strerror(errno);
    if (journaled) remove_journal(ignored);
    return false;
  }
  table_written_ = true;
  return !journaled || remove_journal(reason);
}

std::string hex_handle(uint16_t handle) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04Xh", handle);
  return buf;
}

std::string dmi_code_text(uint16_t code) {
  const char* text = "the BIOS refused it";
  switch (code & 0xFF) {
    case DMI_UNKNOWN_FUNCTION: text = "unknown function"; break;
    case DMI_FUNCTION_NOT_SUPPORTED: text = "function not supported"; break;
    case DMI_INVALID_HANDLE: text = "invalid handle"; break;
    case DMI_BAD_PARAMETER: text = "not a structure the BIOS accepts"; break;
    case DMI_INVALID_SUBFUNCTION: text = "invalid subfunction"; break;
    case DMI_NO_CHANGE: text = "no change"; break;
    case DMI_ADD_STRUCTURE_FAILED: text = "the flash is full"; break;
    case DMI_READ_ONLY: text = "the flash is read-only"; break;
    case DMI_LOCK_NOT_SUPPORTED: text = "lock not supported"; break;
    case DMI_CURRENTLY_LOCKED: text = "another instance holds the flash"; break;
    case DMI_INVALID_LOCK: text = "invalid lock"; break;
    default: break;
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02Xh", code & 0xFF);
  return std::string(text) + " (" + buf + ")";
}

ReplaceOutcome replace_all_from_image(Dmi& dmi, const uint8_t* image, size_t length, const ReplaceProgress& progress) {
  StructureInventory& inventory = dmi.inventory;
  ReplaceOutcome outcome;
  outcome.failure = ReplaceFailure::Refused;
  outcome.deletes = whole_set_count(inventory) > 0;
  inventory.last_status = 0;
  Plan plan;
  std::vector<Image> table;
  if (!take_records(dmi, image, length, plan, outcome.reason)) {
    inventory.last_status = DMI_BAD_PARAMETER;
    return outcome;
  }
  if (!read_table(dmi, table)) {
    outcome.reason = "the flash holds a structure that does not end within the storage size";
    inventory.last_status = DMI_BAD_PARAMETER;
    return outcome;
  }
  make_plan(table, plan);
  outcome.deletes = !plan.old_set.empty();
  if (!check_plan(dmi, plan, outcome)) {
    inventory.last_status = outcome.code ? outcome.code : DMI_BAD_PARAMETER;
    return outcome;
  }
  FlashTransaction transaction;
  if (!transaction.open()) {
    outcome.code = DMI_READ_ONLY;
    outcome.reason = "the flash cannot take the new structures as one whole";
    inventory.last_status = outcome.code;
    return outcome;
  }

  // What gives way first, then the structures of types 0 to 15 as the inventory
  // deletes them, then the file's records, then what gave way with its new handle.
  rescan_inventory(dmi);
  uint16_t code = DMI_SUCCESS;
  outcome.failure = ReplaceFailure::Deleting;
  if (outcome.deletes && progress.deleting) progress.deleting();
  for (const Image& s : plan.old_set)
    if (image_type(s) > 15 && (code = delete_structure(dmi, image_handle(s))) != DMI_SUCCESS) break;
  if (code == DMI_SUCCESS && whole_set_count(inventory) > 0) {
    delete_all_structures(dmi);
    code = inventory.last_status;
  }
  if (code == DMI_SUCCESS) {
    if (outcome.deletes && progress.deleted) progress.deleted();
    outcome.failure = ReplaceFailure::Programming;
    if (progress.programming) progress.programming();
    add_all_from_image(dmi, image, length);
    code = inventory.last_status;
    for (const Image& s : plan.moved) {
      if (code != DMI_SUCCESS) break;
      uint16_t given = 0;
      code = add_structure(dmi, s, given);
    }
  }
  if (code != DMI_SUCCESS) {
    outcome.code = code;
    outcome.reason = (outcome.failure == ReplaceFailure::Deleting ? "a deletion was refused: "
                                                                   : "an addition was refused: ") +
                     dmi_code_text(code);
    transaction.abandon();  // the previous structures, as they were
    rescan_inventory(dmi);
    inventory.last_status = code;
    return outcome;
  }
  if (!transaction.commit(outcome.reason)) {
    outcome.failure = ReplaceFailure::Programming;
    outcome.code = DMI_READ_ONLY;
    outcome.restored = !transaction.table_written();
    rescan_inventory(dmi);
    inventory.last_status = outcome.code;
    return outcome;
  }
  rescan_inventory(dmi);
  inventory.last_status = 0;
  outcome.failure = ReplaceFailure::None;
  outcome.renumbered = plan.renumbered;
  return outcome;
}

ReplaceOutcome replace_structure(Dmi& dmi, const Image& old_image, const Image& new_image) {
  StructureInventory& inventory = dmi.inventory;
  ReplaceOutcome outcome;
  outcome.failure = ReplaceFailure::Refused;
  outcome.deletes = true;
  inventory.last_status = 0;
  const uint16_t handle = old_image.size() >= 4 ? image_handle(old_image) : kFree;
  auto refuse = [&](uint16_t code, std::string reason) {
    outcome.code = code;
    outcome.reason = std::move(reason);
    inventory.last_status = code;
    return outcome;
  };
  if (old_image.size() < 4 || new_image.size() < 4 || image_handle(new_image) != handle ||
      new_image.size() > dmi.dmiStorageSize)
    return refuse(DMI_BAD_PARAMETER, "the new structure is not one the flash can hold under handle " +
                                         hex_handle(handle));
  Plan plan;
  plan.old_set = {old_image};
  plan.new_set = {new_image};
  std::vector<Image> table;
  if (!read_table(dmi, table))
    return refuse(DMI_BAD_PARAMETER, "the flash holds a structure that does not end within the storage size");
  for (const Image& s : table)
    if (image_handle(s) != handle) plan.staying_bytes += s.size();
  if (!check_plan(dmi, plan, outcome)) return refuse(outcome.code ? outcome.code : DMI_BAD_PARAMETER, outcome.reason);
  FlashTransaction transaction;
  if (!transaction.open()) return refuse(DMI_READ_ONLY, "the flash cannot take the structure as one whole");

  outcome.failure = ReplaceFailure::Deleting;
  uint16_t code = delete_structure(dmi, handle);
  if (code == DMI_SUCCESS) {
    outcome.failure = ReplaceFailure::Programming;
    uint16_t given = 0;
    code = add_structure(dmi, new_image, given);
  }
  if (code != DMI_SUCCESS) {
    transaction.abandon();  // the old structure, as it was
    return refuse(code, (outcome.failure == ReplaceFailure::Deleting ? "the deletion was refused: "
                                                                      : "the addition was refused: ") +
                            dmi_code_text(code));
  }
  // The new structure is in once the table is written, even when its journal could
  // not be removed (the next start removes it).
  if (!transaction.commit(outcome.reason) && !transaction.table_written()) return refuse(DMI_READ_ONLY, outcome.reason);
  outcome.failure = ReplaceFailure::None;
  return outcome;
}

namespace {

void load_request(const Dmi& dmi, const Image& request) {
  const size_t size = std::min(request.size(), static_cast<size_t>(dmi.dmiStorageSize) + kRequestHeaderSize);
  std::memcpy(SetRequest(), request.data(), size);
}

}  // namespace

ApplyOutcome apply_all_or_nothing(Dmi& dmi, const std::vector<Image>& requests) {
  ApplyOutcome outcome;
  for (size_t i = 0; i < requests.size(); ++i) {
    if (requests[i].size() < kRequestHeaderSize + 4 ||
        requests[i].size() > static_cast<size_t>(dmi.dmiStorageSize) + kRequestHeaderSize) {
      outcome.refused = i;
      outcome.code = DMI_BAD_PARAMETER;
      outcome.reason = "the request does not fit the BIOS's buffer: " + dmi_code_text(DMI_BAD_PARAMETER);
      return outcome;
    }
    load_request(dmi, requests[i]);
    if (const uint16_t code = check_dmi_structure(dmi); code != DMI_SUCCESS) {
      outcome.refused = i;
      outcome.code = code;
      outcome.reason = dmi_code_text(code);
      return outcome;
    }
  }
  if (requests.empty()) {
    outcome.applied = true;
    return outcome;
  }
  FlashTransaction transaction;
  if (!transaction.open()) {
    outcome.code = DMI_READ_ONLY;
    outcome.reason = "the flash cannot take the changes as one whole";
    return outcome;
  }
  for (size_t i = 0; i < requests.size(); ++i) {
    load_request(dmi, requests[i]);
    if (const uint16_t code = set_dmi_structure(dmi); code != DMI_SUCCESS) {
      transaction.abandon();  // the flash as it was
      outcome.refused = i;
      outcome.code = code;
      outcome.reason = dmi_code_text(code);
      rescan_inventory(dmi);
      return outcome;
    }
  }
  // The changes are in once the table is written, even when their journal could not
  // be removed (the next start removes it).
  if (!transaction.commit(outcome.reason) && !transaction.table_written()) {
    outcome.refused = requests.size() - 1;
    outcome.code = DMI_READ_ONLY;
    rescan_inventory(dmi);
    return outcome;
  }
  rescan_inventory(dmi);
  outcome.applied = true;
  return outcome;
}

std::string recover_interrupted_replacement(Dmi& dmi) {
  // A journal that a kill cut short while it was written never took the journal's
  // place: it describes nothing that happened.
  if (const auto& store = platform::machine().store; store && store->holds_lock() && !journal_name().empty())
    dos().delete_file(journal_name() + ".new");
  JournalKind kind = JournalKind::ByHandle;
  Direction direction = Direction::Finish;
  std::vector<Image> old_set, new_set;
  switch (read_journal(kind, direction, old_set, new_set)) {
    case JournalState::None: return "";
    case JournalState::Damaged:
      return "the journal " + journal_name().substr(2) +
             " of an interrupted programming is damaged; the flash is left as it is";
    case JournalState::Read: break;
  }
  const auto* target = direction == Direction::Finish ? &new_set : &old_set;
  const auto* other = direction == Direction::Finish ? &old_set : &new_set;
  uint16_t code = put_set_durably(dmi, *target, *other, kind);
  if (code == DMI_CURRENTLY_LOCKED) return "";  // the instance that holds the flash sees to it
  if (code != DMI_SUCCESS && code != DMI_READ_ONLY && direction == Direction::Finish) {
    // The new set does not go in after all: the previous one goes back.
    std::string ignored;
    write_journal(kind, Direction::Undo, old_set, new_set, ignored);
    direction = Direction::Undo;
    code = put_set_durably(dmi, old_set, new_set, kind);
  }
  // One structure changed (a form's replacement, the raw editor) is named as such.
  std::set<uint16_t> handles;
  for (const auto* set : {&old_set, &new_set})
    for (const Image& s : *set) handles.insert(image_handle(s));
  const bool one = kind == JournalKind::ByHandle && handles.size() == 1 && !old_set.empty() && !new_set.empty();
  const std::string work =
      one ? "change of the structure with handle " + hex_handle(*handles.begin()) : "programming of the flash";
  if (code != DMI_SUCCESS)
    return "an interrupted " + work + " could not be completed: " + dmi_code_text(code) + "; the journal " +
           journal_name().substr(2) + " is kept";
  std::string fault;
  const std::string kept = remove_journal(fault) ? "" : ", but " + fault + ": the next start removes it";
  const std::string what = one ? "structure" : "structures";
  return "an interrupted " + work +
         (direction == Direction::Finish ? " was finished: it holds the new " + what
                                         : " was undone: it holds the previous " + what) +
         kept;
}

}  // namespace bios
