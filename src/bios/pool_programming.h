// Programming a pool image into the flash as one whole: the structures of types 0
// to 15 are replaced by the image's records, and the flash ends holding either the
// previous set or the whole new one, also across a kill.
//
// Before anything changes, every record is taken the SMBIOS way and checked with
// the BIOS's own rules (Set DMI Structure with Control = 0, "check only"), and the
// new set must fit the storage together with the structures that stay. The
// replacement is then one FlashTransaction (programming_journal.h): a refusal
// part-way leaves the previous structures, and a start after a kill finishes what
// the journal describes before anything else.
//
// A record's handle is kept: a structure that stays (a type above 15) and holds a
// handle of the file gets a new handle, and the outcome names it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bios/dmi.h"

namespace bios {

// A structure that stays in the flash but gave its handle to a record of the file.
struct Renumbered {
  uint8_t type;
  uint16_t old_handle, new_handle;
};

enum class ReplaceFailure {
  None,
  Refused,      // before anything changed: the checks
  Deleting,     // a deletion was refused; the previous structures were put back
  Programming,  // an addition was refused, or the changes could not be made durable
};

struct ReplaceOutcome {
  ReplaceFailure failure = ReplaceFailure::None;
  uint16_t code = 0;   // the BIOS's code that stopped it; 0 when the program refused
  std::string reason;  // why, in words
  // After a failure part-way: the previous structures are back. False only when the
  // new structures are in the flash but their journal could not be removed (the next
  // start removes it).
  bool restored = true;
  bool deletes = false;                // there were structures to delete
  std::vector<Renumbered> renumbered;  // after a replacement that happened
  bool ok() const { return failure == ReplaceFailure::None; }
};

// Called as the work goes from one step to the next (the automatic mode's lines).
struct ReplaceProgress {
  std::function<void()> deleting;     // before the first deletion, when there is one
  std::function<void()> deleted;      // every deletion went through
  std::function<void()> programming;  // before the first addition
};

// Replaces the flash's structures of types 0 to 15 with the records of a pool image
// (checked by the pool reader) and reads the inventory again.
ReplaceOutcome replace_all_from_image(Dmi& dmi, const uint8_t* image, size_t length,
                                      const ReplaceProgress& progress = {});

// Replaces one structure by another under the same handle, as one FlashTransaction:
// the BIOS checks the deletion and the new structure (Control = 0) and the new one
// must fit the storage in the old one's stead before anything changes; a refusal
// part-way leaves the old structure, and a start after a kill finishes what the
// journal describes, touching no other structure. `old_image` is the structure as
// the BIOS holds it, `new_image` the one to put in its place (its handle the same).
// The outcome's failure is Refused (nothing changed), Deleting or Programming (the
// deletion or the addition was refused, or the change could not be made durable:
// nothing changed); last_status holds the BIOS's code.
ReplaceOutcome replace_structure(Dmi& dmi, const std::vector<uint8_t>& old_image,
                                 const std::vector<uint8_t>& new_image);

// The outcome of apply_all_or_nothing.
struct ApplyOutcome {
  bool applied = false;  // every request went through
  size_t refused = 0;    // the request the BIOS refused (when not applied)
  uint16_t code = 0;     // its code; 0 when the program refused
  std::string reason;    // why, in words
  // The BIOS took every request, but the changes could not be written (the
  // journal or the table: a full disk, say); the flash holds what it held.
  bool unwritten = false;
};

// Sends Set DMI Structure requests (each the 12-byte header and the structure
// image the BIOS reads, as the program fills the SetRequest) as one
// FlashTransaction: every request is first checked by the BIOS (Control = 0), then
// all are applied; a refusal part-way leaves the flash as it was, and a start after
// a kill finishes what the journal describes.
ApplyOutcome apply_all_or_nothing(Dmi& dmi, const std::vector<std::vector<uint8_t>>& requests);

}  // namespace bios
