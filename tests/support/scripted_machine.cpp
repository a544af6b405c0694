/*
 * Builds the emulated PC that tests run the program on, together with the files it needs. A table
 * is written to a flash file in a temporary folder, a store is opened on it, and a machine with
 * probe, scripted keys and captured output is installed for the whole process. Tests queue keys,
 * run start-up, then inspect the output, the BIOS log or the flash file. Other helpers build
 * structures, serialized tables and pool files as input.
 */
#include "support/scripted_machine.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/startup.h"
#include "smbios/pnp_codes.h"
#include "smbios/sample_machine.h"

namespace support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tabrix-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Give back write permission that a test took away, so that everything can go.
  for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

platform::StoredStructure make_structure(uint8_t type, uint16_t handle, std::initializer_list<uint8_t> fields,
                                         std::initializer_list<const char*> strings) {
  platform::StoredStructure s;
  s.formatted.assign(4 + fields.size(), 0);
  s.formatted[0] = type;
  // The length byte covers the header as well: three field bytes give 7. More than 251 field bytes
  // would not fit in it.
  s.formatted[1] = static_cast<uint8_t>(4 + fields.size());
  std::copy(fields.begin(), fields.end(), s.formatted.begin() + 4);
  s.set_handle(handle);
  for (const char* t : strings) s.strings.emplace_back(t);
  return s;
}

std::vector<uint8_t> table_bytes(const std::vector<platform::StoredStructure>& table) {
  return platform::serialize_table(table);
}

std::vector<uint8_t> pool_bytes(const std::vector<platform::StoredStructure>& table,
                                uint16_t structure_size) {
  std::vector<std::vector<uint8_t>> records;
  for (const auto& s : table) {
    records.emplace_back();
    s.append_to(records.back());
  }
  auto out = pool_of_records(records);
  // Bytes 6 and 7, left zero by pool_of_records, take the size low byte first: 0123h is stored as
  // 23h, 01h.
  out[6] = static_cast<uint8_t>(structure_size);
  out[7] = static_cast<uint8_t>(structure_size >> 8);
  return out;
}

std::vector<uint8_t> pool_of_records(const std::vector<std::vector<uint8_t>>& records) {
  // The 8-byte header holds the signature, the record count low byte first, and two zero bytes.
  std::vector<uint8_t> out = {
      'I', 'M', 'D', '$', static_cast<uint8_t>(records.size()), static_cast<uint8_t>(records.size() >> 8),
      0,   0};
  for (const auto& record : records) {
    // A 16-bit length precedes each record, so 300 bytes are announced as 2Ch, 01h.
    out.push_back(static_cast<uint8_t>(record.size()));
    out.push_back(static_cast<uint8_t>(record.size() >> 8));
    out.insert(out.end(), record.begin(), record.end());
  }
  const char* signature = "KORVEDMIPOOL";
  // Twelve characters close the pool; the string's terminating zero is left out.
  out.insert(out.end(), signature, signature + 12);
  return out;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::time_t local_time(int year, int month, int day, int hour, int minute, int second) {
  struct tm tm {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> ScriptedMachine::sample_table() { return platform::sample_machine_table(); }

ScriptedMachine::ScriptedMachine(const std::vector<uint8_t>& table, uint16_t storage_size, Access access) {
  // The file must exist before start opens the store on it.
  write_file(dir_.file("flash.smbios"), table);
  start(dir_.file("flash.smbios"), storage_size, access);
}

ScriptedMachine::ScriptedMachine(const std::string& flash_path, uint16_t storage_size, Access access) {
  start(flash_path, storage_size, access);
}

void ScriptedMachine::start(const std::string& flash_path, uint16_t storage_size, Access access) {
  flash_path_ = flash_path;
  // Both flags are set before the open, because the store is opened through files_ and must meet
  // the chosen access there.
  files_.locked_out = access == Access::Locked;
  files_.read_only = access == Access::ReadOnly;
  std::string error;
  auto store = platform::FlashStore::open(flash_path_, storage_size, {}, error, files_);
  if (!store) throw std::runtime_error(error);
  auto m = std::make_unique<platform::Machine>(std::move(store));
  m->bios.set_probe(&bios_);
  m->keyboard.set_source(std::make_unique<platform::ScriptedKeys>());
  m->dos.capture_stdout(true);
  platform::install_machine(std::move(m));
  // Created last, when the machine is already installed.
  session_ = std::make_unique<app::Session>();
}

// This body runs before the members are destroyed, so the file layer and the temporary folder
// still exist while the machine goes.
ScriptedMachine::~ScriptedMachine() { platform::remove_machine(); }

void ScriptedMachine::keys(std::initializer_list<uint16_t> keys) {
  // The unchecked cast relies on the key source still being the ScriptedKeys that start installed.
  auto* script = static_cast<platform::ScriptedKeys*>(machine().keyboard.source());
  for (uint16_t k : keys) script->add(k);
}

int ScriptedMachine::run(const std::vector<std::string>& arguments) {
  try {
    return app::start_program(*session_, arguments);
  } catch (const platform::KeyScriptEnded&) {
    // Tells a script that ran out from a program that itself returned -1. Other exceptions pass on
    // to the test.
    script_ended_ = true;
    return -1;
  }
}

std::vector<platform::StoredStructure> ScriptedMachine::flash() const {
  // Reads the file itself, not the store's memory, so only what reached the disk counts. An
  // unreadable table fails the test and yields an empty list.
  const auto bytes = read_file(flash_path_);
  std::string error;
  auto table = platform::parse_table(bytes.data(), bytes.size(), error);
  EXPECT_TRUE(table.has_value()) << error;
  return table ? *table : std::vector<platform::StoredStructure>{};
}

void ScriptedMachine::leave_free_memory(uint32_t bytes) {
  auto& dos = machine().dos;
  ASSERT_LE(bytes, dos.free_memory());
  // Nothing is allocated yet: the resident program's block starts where free
  // memory does, and exactly `bytes` stay free above it.
  const uint32_t held = dos.free_memory() - bytes;
  // With 600000 bytes free and 100000 wanted, 500000 are held. When everything is to stay free, no
  // block is requested.
  if (held > 0) {
    ASSERT_NE(dos.far_alloc(held), nullptr);
  }
  ASSERT_EQ(dos.free_memory(), bytes);
}

// Filters the probe's log by control value, keeping call order; the result is a copy that later
// calls do not alter.
std::vector<platform::BiosCall> ScriptedMachine::set_structure_calls(uint16_t control) const {
  std::vector<platform::BiosCall> out;
  for (const auto& c : bios_.calls)
    if (c.function == platform::pnp::SetDmiStructure && c.control == control) out.push_back(c);
  return out;
}

std::vector<platform::BiosCall> ScriptedMachine::set_calls() const { return set_structure_calls(1); }

std::vector<platform::BiosCall> ScriptedMachine::check_calls() const { return set_structure_calls(0); }

}  // namespace support
