// A flash store in a temporary folder, and Set DMI Structure requests to send it:
// what the flash store's tests share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "smbios/bytes.h"
#include "smbios/flash_store.h"
#include "smbios/pnp_codes.h"
#include "support/scripted_machine.h"
#include "support/test_files.h"

namespace flash_test {

using platform::FlashStore;
using platform::get_word;
using platform::parse_table;
using platform::put_dword;
using platform::put_word;
using platform::StoredStructure;

struct StoreFixture {
  support::TempDir dir;
  std::string path = dir.file("flash.smbios");
  support::TestFiles files;
  std::unique_ptr<FlashStore> store;

  // With `access` Locked the store opens as one another instance holds; with
  // ReadOnly, as one this user may not write.
  explicit StoreFixture(const std::vector<StoredStructure>& table, uint16_t size = 8192,
                        FlashStore::Access access = FlashStore::Access::ReadWrite) {
    support::write_file(path, support::table_bytes(table));
    files.locked_out = access == FlashStore::Access::Locked;
    files.read_only = access == FlashStore::Access::ReadOnly;
    std::string error;
    store = FlashStore::open(path, size, {}, error, files);
    EXPECT_TRUE(store) << error;
  }
  // The table files written so far, each put in the store's place durably.
  unsigned table_writes() const { return files.renames_onto(path); }
  std::vector<StoredStructure> on_disk() const {
    auto bytes = support::read_file(path);
    std::string error;
    auto t = parse_table(bytes.data(), bytes.size(), error);
    EXPECT_TRUE(t) << error;
    return t ? *t : std::vector<StoredStructure>{};
  }
};

// A Set DMI Structure request in a buffer as large as the program's.
struct Request {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(8192 + 12, 0);
  Request(uint8_t command, uint16_t handle, uint8_t field = 0, uint32_t mask = 0, uint32_t value = 0) {
    bytes[platform::pnp::kRequestCommand] = command;
    bytes[platform::pnp::kRequestFieldOffset] = field;
    put_dword(&bytes[platform::pnp::kRequestChangeMask], mask);
    put_dword(&bytes[platform::pnp::kRequestChangeValue], value);
    put_word(&bytes[platform::pnp::kRequestHeaderSize + 2], handle);
  }
  // A string change: the text behind the structure header, DataLength = length + 1.
  Request& text(const std::string& t) {
    std::copy(t.begin(), t.end(), bytes.begin() + platform::pnp::kRequestHeaderSize + 4);
    put_word(&bytes[platform::pnp::kRequestDataLength], static_cast<uint16_t>(t.size() + 1));
    return *this;
  }
  // An added structure: its image and DataLength.
  Request& image(const std::vector<uint8_t>& img) {
    std::copy(img.begin(), img.end(), bytes.begin() + platform::pnp::kRequestHeaderSize);
    put_word(&bytes[platform::pnp::kRequestDataLength], static_cast<uint16_t>(img.size()));
    return *this;
  }
  uint8_t* data() { return bytes.data(); }
  uint16_t handle() const { return get_word(&bytes[platform::pnp::kRequestHeaderSize + 2]); }
};

inline std::vector<platform::StoredStructure> small_table() {
  return {support::make_structure(0, 0, {1, 2, 0x00, 0xE8, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0},
                                  {"Vendor", "1.0", "01/01/96"}),
          support::make_structure(1, 1, {1, 2, 3, 4}, {"Maker", "Box", "v1", "SN1"}),
          support::make_structure(5, 2, {3, 4, 3, 3, 5, 0, 0, 0, 0, 1, 0}),
          support::make_structure(127, 3, {})};
}

}  // namespace flash_test
