// The system ROM and the Plug and Play BIOS's DMI functions 50h, 51h and 52h.
//
// The ROM holds the "$PnP" installation structure; its real-mode entry point is a
// far address that the platform resolves to this dispatcher. Every call is logged
// with its request bytes, and a chosen call can be made to answer a chosen code.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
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

struct BiosCall {
  uint16_t function = 0;  // 50h, 51h or 52h
  uint16_t result = 0;
  uint16_t handle = 0;           // 51h: the handle asked for
  uint16_t control = 0;          // 52h
  std::vector<uint8_t> request;  // 52h: header and the structure bytes the command carries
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

  // Test doubles.
  std::vector<BiosCall> calls;
  // The nth change (Set DMI Structure with Control 1, 1-based) answers `code`.
  void fail_set_call(unsigned nth, uint16_t code) { set_failures_[nth] = code; }
  void fail_get_call(unsigned nth, uint16_t code) { get_failures_[nth] = code; }  // 1-based
  void fail_information(uint16_t code) { information_result_ = code; }
  // Runs after every change (Control 1) the flash has answered: a test can stop the
  // program there as a kill would.
  std::function<void()> after_change;
  // A BIOS of a test's own making answers Get DMI Structure instead of the flash.
  std::function<uint16_t(uint16_t* structure, uint8_t* buffer)> structure_source;
  unsigned set_calls() const { return set_count_; }  // changes only
  unsigned get_calls() const { return get_count_; }

 private:
  FlashStore* store_ = nullptr;
  std::map<unsigned, uint16_t> set_failures_, get_failures_;
  uint16_t information_result_ = 0;
  unsigned set_count_ = 0, get_count_ = 0;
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
