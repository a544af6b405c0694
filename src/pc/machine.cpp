#include "pc/machine.h"

#include <cstring>
#include <stdexcept>

namespace platform {

namespace {
// The installed machine. Global because the program reaches its PC's memory, video,
// keyboard and DOS the way a DOS program reaches the hardware it runs on: they are
// there for the whole run, below every layer of the program.
std::unique_ptr<Machine> current;

// Bytes a BIOS ROM shows around the installation structure: the date and the
// reset jump at the top of F000h.
void fill_bios_rom(SystemRom& rom) {
  rom.clear();
  uint8_t* f000 = rom.segment_bytes(0xF000);
  const uint8_t reset[] = {0xEA, 0x5B, 0xE0, 0x00, 0xF0};
  std::memcpy(f000 + 0xFFF0, reset, sizeof reset);
  std::memcpy(f000 + 0xFFF5, "06/14/96", 8);
  f000[0xFFFE] = 0xFC;  // AT-class machine
  rom.put_installation_structure(0xF000, PnpBios::kInstallationOffset, PnpBios::kEntry,
                                 PnpBios::kDataSegment);
}
}  // namespace

Machine::Machine(std::unique_ptr<FlashStore> flash)
    : store(std::move(flash)), dos(store ? store->files() : system_files()) {
  fill_bios_rom(rom);
  bios.attach(store.get());
}

Machine& machine() {
  if (!current) throw std::logic_error("no machine is installed");
  return *current;
}

void install_machine(std::unique_ptr<Machine> m) { current = std::move(m); }

std::unique_ptr<Machine> remove_machine() { return std::move(current); }

}  // namespace platform
