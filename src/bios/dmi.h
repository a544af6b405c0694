// The program's access to the PnP BIOS's DMI functions over one run: what start-up
// found and Get DMI Information answered, the index of the structures the BIOS
// holds, and what the interactive program shows while the index changes. The
// buffers handed to the BIOS are the machine's (dmi_services.h).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "smbios/bytes.h"

namespace bios {

inline constexpr int kInventoryTypes = 256;
inline constexpr uint16_t kFree = 0xFFFF;    // no handle
inline constexpr uint16_t kNoSlot = 0xFFFF;  // a current_index that names no structure
inline constexpr uint8_t kEndOfTable = 127;

// Every structure the BIOS reports, whatever its type (0 to 255) and handle (0 to
// FFFEh): one row of handles per type, in the order in which they were found or
// added. Inventory order is row 0, row 1, ... row 255, except that the
// end-of-table structure (type 127) comes last, as it does in the table.
struct StructureInventory {
  std::array<std::vector<uint16_t>, kInventoryTypes> handles;
  std::bitset<0x10000> handle_used;  // every handle some structure holds
  uint16_t structure_count = 0;      // handles in `handles`
  // Structures the last rescan walked through, duplicates included: what the BIOS
  // reports as NumStructures while its table is unchanged.
  uint16_t walked_count = 0;
  uint8_t current_type = 0;
  uint16_t current_index = kNoSlot;
  uint16_t last_status = 0;
};

// What the interactive program shows while the inventory works; nothing is shown
// in auto_mode or without one.
class InventoryDisplay {
 public:
  virtual ~InventoryDisplay() = default;
  // The work begins: every structure of types 0 to 15 is deleted, or a pool file's
  // structures are added; what says so stays on the screen while the work goes on.
  virtual void deleting_all() = 0;
  virtual void transferring() = 0;
  // The outcome of a deletion on the status line (and the problem window on failure).
  virtual void show_status() = 0;
  // The browser's list after a structure was deleted from it.
  virtual void structure_deleted() = 0;
};

struct Dmi {
  platform::FarPtr PnpBiosEntry{};
  uint16_t BiosSelector = 0;
  uint8_t dmiBIOSRevision = 0;
  uint16_t StructureSize = 0;
  uint32_t dmiStorageBase = 0;
  uint16_t dmiStorageSize = 0;
  // The word get_dmi_structure passes as `Structure`: the handle asked for, and
  // after the call the next handle (FFFFh after the last structure).
  uint16_t structure_handle = 0;

  StructureInventory inventory;
  // 1 while the command line programs a pool file: no windows, no status, no questions.
  uint8_t auto_mode = 0;
  InventoryDisplay* display = nullptr;
};

}  // namespace bios
