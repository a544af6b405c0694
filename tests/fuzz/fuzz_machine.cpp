#include "fuzz_machine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/session.h"
#include "app/startup.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "smbios/flash_store.h"
#include "smbios/smbios_table.h"

namespace fuzz {

namespace {

void remove_scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch(), ignored);
}

}  // namespace

const std::string& scratch() {
  // Kept for the whole process (never destroyed), so that the exit handler can use it.
  static const std::string* const dir = [] {
    struct stat st {};
    std::string pattern = (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp");
    pattern += "/tabrix-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    std::atexit(remove_scratch);
    return new std::string(pattern);
  }();
  return *dir;
}

void clear_scratch() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(scratch(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

std::string scratch_file(const std::string& name) { return scratch() + "/" + name; }

std::string dos_name(const std::string& name) { return "C:\\" + name; }

void write_bytes(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool boot(const std::vector<uint8_t>& table, uint16_t storage_size, const std::vector<uint16_t>& keys) {
  const std::string flash = scratch_file("flash.smbios");
  write_bytes(flash, table.data(), table.size());
  std::string error;
  auto store = platform::FlashStore::open(flash, storage_size, {}, error);
  if (!store) return false;
  auto m = std::make_unique<platform::Machine>(std::move(store));
  m->keyboard.set_source(std::make_unique<platform::ScriptedKeys>(keys));
  m->dos.capture_stdout(true);
  // Drives C: and D: are the scratch folder, and ".." never leads above a drive's
  // root: whatever the keys do in the file dialog, files stay inside it.
  m->dos.map_drive('C', scratch());
  m->dos.map_drive('D', scratch());
  platform::install_machine(std::move(m));
  return true;
}

void run(const std::vector<std::string>& arguments) {
  app::Session session;  // a new run: a fresh state
  try {
    app::start_program(session, arguments);
  } catch (const platform::KeyScriptEnded&) {
  }
}

void check_flash() {
  const auto bytes = read_bytes(scratch_file("flash.smbios"));
  std::string error;
  if (!platform::parse_table(bytes.data(), bytes.size(), error)) {
    std::fprintf(stderr, "the flash is no longer a valid table: %s\n", error.c_str());
    std::abort();
  }
}

void shut_down() { platform::remove_machine(); }

uint16_t key_from(uint8_t byte) {
  // The keys of the menus, lists, forms, editors and the file dialog, then typed characters.
  static const uint16_t keys[] = {0x011B, 0x1C0D, 0x4800, 0x5000, 0x4B00, 0x4D00, 0x5200, 0x5300, 0x0E08,
                                  0x4700, 0x4F00, 0x4900, 0x5100, 0x3D00, 0x3E00, 0x4400, 0x0F09, 0x0F00,
                                  0x0D2B, 0x4E2B, 0x0C2D, 0x4A2D, 0x1559, 0x1579, 0x2004, 0x2E03, 0x3920,
                                  0x0231, 0x1E61, 0x2E63, 0x2D78, 0x0B30, 0x3C00};
  constexpr size_t count = std::size(keys);
  if (byte < 3 * count) return keys[byte % count];
  return platform::bios_key_for_char(static_cast<unsigned char>(0x20 + (byte - 3 * count) % 95));
}

}  // namespace fuzz
