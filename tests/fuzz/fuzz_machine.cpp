#include "fuzz_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "app/session.h"
#include "app/startup.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pool/pool_file.h"
#include "smbios/flash_store.h"
#include "smbios/smbios_table.h"

namespace fuzz {

namespace {

void remove_scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch(), ignored);
}

// The host's files, noting the names every run creates in the scratch folder.
class ScratchFiles : public platform::HostFiles {
 public:
  int open(const std::string& path, int flags, unsigned mode) override {
    const int fd = HostFiles::open(path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT)) made_.insert(path);
    return fd;
  }
  int rename(const std::string& from, const std::string& to) override {
    const int result = HostFiles::rename(from, to);
    if (result == 0) made_.insert(to);
    return result;
  }
  int rename_new(const std::string& from, const std::string& to) override {
    const int result = HostFiles::rename_new(from, to);
    if (result == 0) made_.insert(to);
    return result;
  }
  // Removes what the runs made since the last reset.
  void reset() {
    for (const std::string& path : made_) HostFiles::unlink(path);
    std::set<std::string>().swap(made_);
  }

 private:
  std::set<std::string> made_;
};

ScratchFiles& scratch_files() {
  // Kept for the whole process (never destroyed): the machine's DOS refers to it.
  static ScratchFiles* const files = new ScratchFiles;
  return *files;
}

// DOS's free memory on a machine just built: a run that ends gives back all it took.
uint32_t free_when_built = 0;
bool built = false;

// Puts `table` in the flash file, through the file layer (so that the next reset removes it).
bool write_flash(const std::vector<uint8_t>& table) {
  const std::string flash = scratch_file("flash.smbios");
  const int fd = scratch_files().open(flash, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = platform::write_all(scratch_files(), fd, table.data(), table.size());
  return scratch_files().close(fd) == 0 && ok;
}

void build_machine() {
  write_flash({});
  std::string error;
  auto store = platform::FlashStore::open(scratch_file("flash.smbios"), 8192, {}, error, scratch_files());
  if (!store) std::abort();
  auto m = std::make_unique<platform::Machine>(std::move(store));
  free_when_built = m->dos.free_memory();
  platform::install_machine(std::move(m));
  built = true;
  shut_down();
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

platform::HostFiles& files() { return scratch_files(); }

std::vector<std::string> scratch_names() {
  std::vector<std::string> names;
  scratch_files().list_directory(scratch(), names);
  std::sort(names.begin(), names.end());
  return names;
}

bool boot(const std::vector<uint8_t>& table, uint16_t storage_size, const std::vector<uint16_t>& keys) {
  if (!built) build_machine();
  platform::Machine& m = platform::machine();
  shut_down();
  scratch_files().reset();
  if (!write_flash(table)) std::abort();
  std::string error;
  m.store =
      platform::FlashStore::open(scratch_file("flash.smbios"), storage_size, {}, error, scratch_files());
  if (!m.store) return false;
  m.bios.attach(m.store.get());
  m.keyboard.set_source(std::make_unique<platform::ScriptedKeys>(keys));
  m.dos.capture_stdout(true);
  // Drives C: and D: are the scratch folder, and ".." never leads above a drive's
  // root: whatever the keys do in the file dialog, files stay inside it.
  m.dos.map_drive('C', scratch());
  m.dos.map_drive('D', scratch());
  m.dos.critical_error_handler = nullptr;
  return true;
}

void run(const std::vector<std::string>& arguments) {
  app::Session session;  // a new run: a fresh state
  try {
    app::start_program(session, arguments);
  } catch (const platform::KeyScriptEnded&) {
  }
  // A run the keys stopped still holds its buffers in DOS's arena: they go as the
  // program's end would free them. Should anything else be left, the next input
  // gets a machine built anew.
  platform::Machine& m = platform::machine();
  pool::release_pool_image(session.pool_image);
  m.dos.far_free(m.dmi_buffers.WorkBuffer);
  m.dos.far_free(m.dmi_buffers.SetRequest);
  m.dmi_buffers = platform::DmiBuffers{};
  m.dos.critical_error_handler = nullptr;
  if (m.dos.free_memory() != free_when_built) built = false;
}

void shut_down() {
  platform::Machine& m = platform::machine();
  m.bios.attach(nullptr);
  m.store.reset();
}

void finish() {
  if (!built) return;
  shut_down();
  scratch_files().reset();
  platform::Machine& m = platform::machine();
  m.keyboard.set_source(nullptr);
  m.dos.capture_stdout(true);
}

void check_flash() {
  const auto bytes = read_bytes(scratch_file("flash.smbios"));
  std::string error;
  if (!platform::parse_table(bytes.data(), bytes.size(), error)) {
    std::fprintf(stderr, "the flash is no longer a valid table: %s\n", error.c_str());
    std::abort();
  }
}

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
