#include "bios/pool_programming.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "bios/programming_journal.h"
#include "bios/structure_image.h"
#include "bios/structure_requests.h"

namespace bios {

namespace {

using Image = std::vector<uint8_t>;

constexpr uint16_t kFirstReservedHandle = 0xFF00;  // FF00h and above are reserved

// ---- the plan ----

struct Plan {
  std::vector<Image> records;  // the file's records, taken the SMBIOS way
  std::vector<Image> old_set;  // what goes: types 0 to 15, and what gives way
  std::vector<Image> new_set;  // what comes: the records, and what gave way with its new handle
  std::vector<Image> moved;    // the structures that stay with a new handle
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
    if (const uint16_t code = check_dmi_structure(dmi, whole_structure(DeleteStructure, s));
        code != DMI_SUCCESS) {
      outcome.code = code;
      outcome.reason = "the flash refuses to delete the structure with handle " +
                       hex_handle(image_handle(s)) + ": " + dmi_code_text(code);
      return false;
    }
  }
  for (size_t i = 0; i < plan.new_set.size(); ++i) {
    const Image& s = plan.new_set[i];
    if (image_type(s) == kEndOfTable) continue;
    if (const uint16_t code = check_dmi_structure(dmi, whole_structure(AddStructure, s));
        code != DMI_SUCCESS) {
      outcome.code = code;
      outcome.reason =
          (i < plan.records.size() ? record_name(i, s)
                                   : "the structure with handle " + hex_handle(image_handle(s))) +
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

}  // namespace

ReplaceOutcome replace_all_from_image(Dmi& dmi, const uint8_t* image, size_t length,
                                      const ReplaceProgress& progress) {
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
    return refuse(DMI_BAD_PARAMETER,
                  "the new structure is not one the flash can hold under handle " + hex_handle(handle));
  Plan plan;
  plan.old_set = {old_image};
  plan.new_set = {new_image};
  std::vector<Image> table;
  if (!read_table(dmi, table))
    return refuse(DMI_BAD_PARAMETER, "the flash holds a structure that does not end within the storage size");
  for (const Image& s : table)
    if (image_handle(s) != handle) plan.staying_bytes += s.size();
  if (!check_plan(dmi, plan, outcome))
    return refuse(outcome.code ? outcome.code : DMI_BAD_PARAMETER, outcome.reason);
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
  if (!transaction.commit(outcome.reason) && !transaction.table_written())
    return refuse(DMI_READ_ONLY, outcome.reason);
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
    outcome.unwritten = true;
    rescan_inventory(dmi);
    return outcome;
  }
  rescan_inventory(dmi);
  outcome.applied = true;
  return outcome;
}

}  // namespace bios
