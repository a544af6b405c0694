/*
 * Plays the PnP BIOS: a two-segment ROM image that can carry the installation structure, and three
 * DMI calls that work on the flash store. A program's call enters through a far_call_ function,
 * which checks the entry pointer and goes on to the installed machine's PnpBios. There the work
 * sits in a lambda, run directly or, when a probe is set, through probed. Without a store the
 * lambda answers DMI_FUNCTION_NOT_SUPPORTED.
 */
#include "pc/pnp_bios.h"

#include <algorithm>
#include <cstring>

#include "pc/machine.h"
#include "smbios/pnp_codes.h"

namespace platform {

// E000h fills the first 64 KB of bytes_ and F000h the second, so F000:E2C0 is index 1E2C0h.
// Elsewhere FFh is read, the same value clear() leaves in the ROM.
uint8_t SystemRom::read(uint16_t segment, uint16_t offset) const {
  if (segment == 0xE000) return bytes_[offset];
  if (segment == 0xF000) return bytes_[0x10000u + offset];
  return 0xFF;
}

uint8_t* SystemRom::segment_bytes(uint16_t segment) {
  if (segment == 0xE000) return bytes_.data();
  if (segment == 0xF000) return bytes_.data() + 0x10000;
  return nullptr;
}

void SystemRom::clear() { bytes_.fill(0xFF); }

// `segment` must be E000h or F000h, as segment_bytes gives null for others. The protected-mode
// code base is fixed at F0000h, so the shared entry offset reaches the same code only when
// entry.segment is F000h.
void SystemRom::put_installation_structure(uint16_t segment, uint16_t offset, FarPtr entry,
                                           uint16_t data_segment) {
  uint8_t s[0x21] = {'$', 'P', 'n', 'P', 0x10, 0x21};
  put_word(s + 0x0D, entry.offset);
  put_word(s + 0x0F, entry.segment);
  put_word(s + 0x11, entry.offset);  // protected-mode entry, same offset
  put_dword(s + 0x13, 0x000F0000);
  put_word(s + 0x1B, data_segment);
  put_dword(s + 0x1D, static_cast<uint32_t>(data_segment) << 4);
  uint8_t sum = 0;
  for (uint8_t b : s) sum = static_cast<uint8_t>(sum + b);
  // Comes after the other fields, with this byte still 0 in the sum, so that the whole structure
  // adds up to 0 modulo 256: a sum of 3Ch stores C4h.
  s[0x08] = static_cast<uint8_t>(-sum);
  uint8_t* seg = segment_bytes(segment);
  for (size_t i = 0; i < sizeof s && offset + i < 0x10000; ++i) seg[offset + i] = s[i];
}

namespace {

// A call with a probe installed: the probe may answer it in the BIOS's place, and
// learns the answer.
template <class Answer>
uint16_t probed(BiosProbe& probe, BiosCall call, uint16_t* structure, uint8_t* buffer, Answer bios) {
  // bios() runs only when the probe gives no answer. An answered call therefore leaves the store
  // alone, and get_dmi_information's outputs unwritten, since the probe is not handed them.
  const std::optional<uint16_t> answer = probe.answer(call, structure, buffer);
  call.result = answer ? *answer : bios();
  probe.returned(call);
  return call.result;
}

}  // namespace

uint16_t PnpBios::get_dmi_information(uint8_t* revision, uint16_t* num_structures, uint16_t* structure_size,
                                      uint32_t* storage_base, uint16_t* storage_size) {
  const auto bios = [&]() -> uint16_t {
    if (!store_) return pnp::DMI_FUNCTION_NOT_SUPPORTED;
    const auto& table = store_->structures();
    size_t largest = 0;
    for (const auto& s : table) largest = std::max(largest, s.size());
    // The table's SMBIOS version, as the DMI BIOS revision writes it (20h: 2.0): the
    // byte order of a System's UUID follows it.
    const SmbiosVersion v = store_->table_version();
    *revision = static_cast<uint8_t>(v.major << 4 | std::min<uint8_t>(v.minor, 0x0F));
    *num_structures = static_cast<uint16_t>(table.size());
    *structure_size = static_cast<uint16_t>(largest);
    *storage_base = 0;  // not memory-mapped
    *storage_size = store_->storage_size();
    return pnp::DMI_SUCCESS;
  };
  if (!probe_) return bios();
  BiosCall call;
  call.function = pnp::GetDmiInformation;
  return probed(*probe_, std::move(call), nullptr, nullptr, bios);
}

uint16_t PnpBios::get_dmi_structure(uint16_t* structure, uint8_t* buffer) {
  const auto bios = [&]() -> uint16_t {
    if (!store_) return pnp::DMI_FUNCTION_NOT_SUPPORTED;
    uint16_t next = pnp::kNoHandle;
    const uint16_t result = store_->read_structure(*structure, buffer, next);
    // The caller's handle moves on to the next structure only after a successful read; a failed
    // one leaves it as it was.
    if (result == pnp::DMI_SUCCESS) *structure = next;
    return result;
  };
  if (!probe_) return bios();
  BiosCall call;
  call.function = pnp::GetDmiStructure;
  call.handle = *structure;
  return probed(*probe_, std::move(call), structure, buffer, bios);
}

uint16_t PnpBios::set_dmi_structure(uint8_t* request, uint8_t* /*work_buffer*/, uint16_t control) {
  const auto bios = [&]() -> uint16_t {
    if (!store_) return pnp::DMI_FUNCTION_NOT_SUPPORTED;
    if (control > 1) return pnp::DMI_BAD_PARAMETER;
    return store_->change(request, control == 1);
  };
  if (!probe_) return bios();
  // The probe sees the header and the structure bytes the command carries, as sent
  // (an Add gets its handle written into the request as it is made).
  BiosCall call;
  call.function = pnp::SetDmiStructure;
  call.control = control;
  const uint8_t command = request[pnp::kRequestCommand];
  const size_t data_length = get_word(request + pnp::kRequestDataLength);
  const size_t limit = store_ ? store_->storage_size() : 0;
  // A string change carries 4 bytes ahead of its data, so a data length of 10 copies 14 bytes
  // after the header; an Add of 60 copies 60. The cap at the storage size matches the
  // StructureBuffer's length and keeps a large length word from reading past it. Without a store
  // only the header is copied.
  size_t carried = 4;
  if (command == pnp::AddStructure) carried = std::max<size_t>(4, data_length);
  if (command == pnp::StringChanged) carried = 4 + data_length;
  carried = std::min(carried, limit);
  call.request.assign(request, request + pnp::kRequestHeaderSize + carried);
  return probed(*probe_, std::move(call), nullptr, nullptr, bios);
}

namespace {
bool is_bios_entry(FarPtr entry) { return entry == PnpBios::kEntry; }
}  // namespace

// The entry is compared before machine() is called, so a wrong pointer gets an error code even
// when no machine is installed, where machine() would throw.
uint16_t far_call_get_dmi_information(FarPtr entry, uint8_t* revision, uint16_t* num_structures,
                                      uint16_t* structure_size, uint32_t* storage_base,
                                      uint16_t* storage_size, uint16_t /*bios_selector*/) {
  if (!is_bios_entry(entry)) return pnp::DMI_UNKNOWN_FUNCTION;
  return machine().bios.get_dmi_information(revision, num_structures, structure_size, storage_base,
                                            storage_size);
}

uint16_t far_call_get_dmi_structure(FarPtr entry, uint16_t* structure, uint8_t* buffer,
                                    uint16_t /*dmi_selector*/, uint16_t /*bios_selector*/) {
  if (!is_bios_entry(entry)) return pnp::DMI_UNKNOWN_FUNCTION;
  return machine().bios.get_dmi_structure(structure, buffer);
}

uint16_t far_call_set_dmi_structure(FarPtr entry, uint8_t* data_buffer, uint8_t* work_buffer,
                                    uint16_t control, uint16_t /*dmi_selector*/, uint16_t /*bios_selector*/) {
  if (!is_bios_entry(entry)) return pnp::DMI_UNKNOWN_FUNCTION;
  return machine().bios.set_dmi_structure(data_buffer, work_buffer, control);
}

}  // namespace platform
