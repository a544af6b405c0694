/*
 * Feeds key scripts and structures to a scripted machine and takes apart what a run left behind.
 * Keys enter through add_keys, which run calls before it starts the machine, so keys queued
 * earlier are played first. Afterwards requests decodes the logged set calls, while stored and
 * has_handle search the flash as it is then. Bad input in requests and stored is reported as a
 * test failure, and the test goes on.
 */
#include "support/form_scenario.h"

#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"

namespace support {

std::vector<uint16_t> typed(const std::string& text) {
  std::vector<uint16_t> out;
  for (unsigned char c : text) out.push_back(platform::bios_key_for_char(c));
  return out;
}

std::vector<uint16_t> repeated(uint16_t key, int n) { return std::vector<uint16_t>(n, key); }

void add_keys(ScriptedMachine& m, const std::vector<uint16_t>& keys) {
  // The cast is unchecked: the machine's key source must be a ScriptedKeys here, not a ProbeKeys.
  auto* script = static_cast<platform::ScriptedKeys*>(m.machine().keyboard.source());
  for (uint16_t k : keys) script->add(k);
}

platform::StoredStructure system_structure(uint16_t handle, const std::string& maker,
                                           const std::string& product, const std::string& version,
                                           const std::string& serial) {
  platform::StoredStructure s = make_structure(1, handle, {1, 2, 3, 4});
  s.strings = {maker, product, version, serial};
  return s;
}

std::string Request::text() const {
  std::string out;
  // The text starts behind the four header bytes and ends at the first zero byte or at the end of
  // the structure, so a bare header gives an empty string.
  for (size_t i = 4; i < structure.size() && structure[i] != 0; ++i)
    out.push_back(static_cast<char>(structure[i]));
  return out;
}

std::vector<Request> requests(const ScriptedMachine& m) {
  std::vector<Request> out;
  for (const auto& call : m.set_calls()) {
    Request r;
    const auto& b = call.request;
    // The 4 is the structure's own header, whose handle is read at offset 2 below. A shorter
    // request is left out, so the result can have fewer entries than set_calls.
    if (b.size() < platform::pnp::kRequestHeaderSize + 4u) {
      ADD_FAILURE() << "a request without its structure header";
      continue;
    }
    r.command = b[platform::pnp::kRequestCommand];
    r.field_offset = b[platform::pnp::kRequestFieldOffset];
    r.change_mask = platform::get_dword(b.data() + platform::pnp::kRequestChangeMask);
    r.change_value = platform::get_dword(b.data() + platform::pnp::kRequestChangeValue);
    r.data_length = platform::get_word(b.data() + platform::pnp::kRequestDataLength);
    r.structure.assign(b.begin() + platform::pnp::kRequestHeaderSize, b.end());
    r.handle = platform::get_word(r.structure.data() + 2);
    r.result = call.result;
    out.push_back(std::move(r));
  }
  return out;
}

platform::StoredStructure stored(const ScriptedMachine& m, uint16_t handle) {
  for (auto& s : m.flash())
    if (s.handle() == handle) return s;
  ADD_FAILURE() << "no structure with handle " << handle << " in the flash";
  // ADD_FAILURE does not leave the function, so a placeholder is returned for the caller to go on
  // with.
  return make_structure(0xFF, 0xFFFF, {});
}

bool has_handle(const ScriptedMachine& m, uint16_t handle) {
  for (auto& s : m.flash())
    if (s.handle() == handle) return true;
  return false;
}

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int run(ScriptedMachine& m, const std::vector<uint16_t>& keys) {
  add_keys(m, keys);
  return m.run({});
}

}  // namespace support
