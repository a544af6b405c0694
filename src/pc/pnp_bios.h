// The system ROM and the Plug and Play BIOS's DMI functions 50h, 51h and 52h.
//
// The ROM holds the "$PnP" installation structure; its real-mode entry point is a
// far address that the platform resolves to this dispatcher. A machine may carry a
// probe that watches and steers the calls (a test's call log, its failures); a
// machine without one keeps nothing of its calls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "smbios/bytes.h"
#include "smbios/flash_store.h"

namespace platform {

// Segments E000h and F000h.
class SystemRom {
 public:
  static constexpr uint32_t kSize = 0x20000;
  // The byte at segment:offset, for segments E000h and F000h; 0FFh elsewhere.
  uint8_t read(uint16_t segment, uint16_t offset) const;
  uint8_t* segment_bytes(uint16_t segment);  // E000h or F000h, 64 KiB; nullptr otherwise
  void clear();                              // every byte 0FFh
  // Writes a "$PnP" installation structure at segment:offset.
  void put_installation_structure(uint16_t segment, uint16_t offset, FarPtr entry, uint16_t data_segment);

 private:
  std::array<uint8_t, kSize> bytes_{};
};

// One DMI function call, as the BIOS shows it to a probe.
struct BiosCall {
  uint16_t function = 0;         // 50h, 51h or 52h
  uint16_t result = 0;           // the answer (once the call returns)
  uint16_t handle = 0;           // 51h: the handle asked for
  uint16_t control = 0;          // 52h
  std::vector<uint8_t> request;  // 52h: header and the structure bytes the command carries, as sent
};

// What a test installs in the BIOS to watch and steer its DMI functions: a call
// log, a refusal of a chosen call, a stop after a change, a BIOS of its own
// making. The BIOS asks it about every call, and builds the call's record only
// for it.
class BiosProbe {
 public:
  virtual ~BiosProbe() = default;
  // Asked as a call is entered, before the flash is reached: a code answers the
  // call in the BIOS's place, none lets the BIOS answer it. For Get DMI Structure
  // `structure` and `buffer` are the caller's (nullptr for the other functions): an
  // answer of success fills them as the BIOS would.
  virtual std::optional<uint16_t> answer(const BiosCall& call, uint16_t* structure, uint8_t* buffer) = 0;
  // Told as the call returns, with its answer in `call.result`.
  virtual void returned(const BiosCall& call) = 0;
};

class PnpBios {
 public:
  static constexpr FarPtr kEntry{0xF000, 0xE2D1};
  static constexpr uint16_t kDataSegment = 0x0040;
  static constexpr uint16_t kInstallationOffset = 0xE2C0;

  void attach(FlashStore* store) { store_ = store; }
  FlashStore* store() const { return store_; }

  uint16_t get_dmi_information(uint8_t* revision, uint16_t* num_structures, uint16_t* structure_size,
                               uint32_t* storage_base, uint16_t* storage_size);
  uint16_t get_dmi_structure(uint16_t* structure, uint8_t* buffer);
  uint16_t set_dmi_structure(uint8_t* request, uint8_t* work_buffer, uint16_t control);

  // The probe asked about every call from now on; nullptr (as a real machine has) for none.
  void set_probe(BiosProbe* probe) { probe_ = probe; }
  BiosProbe* probe() const { return probe_; }

 private:
  FlashStore* store_ = nullptr;
  BiosProbe* probe_ = nullptr;
};

// Far calls through an entry point. A call to an address where the BIOS
// dispatcher does not live answers DMI_UNKNOWN_FUNCTION.
uint16_t far_call_get_dmi_information(FarPtr entry, uint8_t* revision, uint16_t* num_structures,
                                      uint16_t* structure_size, uint32_t* storage_base,
                                      uint16_t* storage_size, uint16_t bios_selector);
uint16_t far_call_get_dmi_structure(FarPtr entry, uint16_t* structure, uint8_t* buffer, uint16_t dmi_selector,
                                    uint16_t bios_selector);
uint16_t far_call_set_dmi_structure(FarPtr entry, uint8_t* data_buffer, uint8_t* work_buffer,
                                    uint16_t control, uint16_t dmi_selector, uint16_t bios_selector);

}  // namespace platform
