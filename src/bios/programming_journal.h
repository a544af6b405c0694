// The programming journal: changes of the flash made as one whole, also across a
// kill or a power loss. The structures that change, as they were and as they are,
// are written to a journal beside the flash before the table is, and the journal
// is removed once the table is on the disk; a start after a kill finishes (or
// undoes) what a journal describes before anything else.
#pragma once

#include <string>
#include <vector>

#include "bios/dmi.h"
#include "smbios/flash_store.h"

namespace bios {

// Changes of the flash made as one, also across a kill or a power loss, at a cost
// that does not grow with their number. While a transaction is open, every Set DMI
// Structure call is checked and answered exactly as ever, but changes the flash's
// table in memory only (Get DMI Structure reads that table). commit() then makes
// them durable in three steps: the journal beside the flash (the structures that
// changed, as they were and as they are), the new table, and the journal's
// removal, each on the disk before the next. A transaction that ends without a
// commit (a refusal part-way, an early return, an exception) leaves the flash
// exactly as it was. A kill leaves the previous structures or all the new ones;
// the next start finishes what a journal describes.
//
// Open one before filling the first request; transactions do not nest. Usage:
//
//   FlashTransaction transaction;
//   if (!transaction.open()) ...          // a locked or read-only flash: change nothing
//   for (each request) if (set_dmi_structure() != DMI_SUCCESS) return ...;  // nothing changed
//   if (!transaction.commit(reason)) ...  // nothing changed, unless table_written()
class FlashTransaction {
 public:
  FlashTransaction();
  ~FlashTransaction() = default;
  FlashTransaction(const FlashTransaction&) = delete;
  FlashTransaction& operator=(const FlashTransaction&) = delete;

  // False when the flash cannot take changes as one (another instance holds it, it
  // is read-only, or a transaction is open already).
  bool open() const { return batch_.open(); }
  // Makes every change since the start durable. False with the reason when the
  // journal or the table could not be written (the flash holds what it held
  // before), or when the journal could not be removed afterwards (the flash holds
  // the new structures, table_written(), and the next start removes the journal).
  bool commit(std::string& reason);
  // Drops every change since the start: the flash holds what it held before.
  void abandon() { batch_.abandon(); }
  bool table_written() const { return table_written_; }

 private:
  platform::FlashStore::Batch batch_;
  std::vector<platform::StoredStructure> before_;
  bool table_written_ = false;
};

// At start: finishes (or finishes undoing) a replacement that a kill or a power
// loss interrupted, and says what it did; "" when there was none. A journal that
// cannot be read is kept aside ("<journal>.damaged", numbered when one is there)
// by the instance that holds the flash, and the note says where.
std::string recover_interrupted_replacement(Dmi& dmi);

// Before a whole table replaces the flash's (an import, which removes the journal
// of the table it replaces): a damaged journal is kept aside as at a start. Says
// where; "" when there was none.
std::string set_aside_damaged_journal();

}  // namespace bios
