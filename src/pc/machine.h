// The emulated PC the program runs on. One machine is installed at a time; the
// program reaches it only through the platform's services.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/pnp_bios.h"
#include "pc/presenter.h"
#include "pc/speaker.h"
#include "pc/video.h"
#include "smbios/flash_store.h"

namespace platform {

struct Machine {
  // A PC whose ROM holds the PnP installation structure at F000:E2C0 and whose
  // BIOS keeps its DMI structures in `flash`.
  explicit Machine(std::unique_ptr<FlashStore> flash);

  SystemRom rom;
  PnpBios bios;
  std::unique_ptr<FlashStore> store;
  Dos dos;
  Keyboard keyboard;
  Video video;
  Speaker speaker;
  unsigned diskette_drives = 0;  // the equipment list's count
  std::unique_ptr<Presenter> presenter;  // none on a scripted machine
};

Machine& machine();
void install_machine(std::unique_ptr<Machine> m);
std::unique_ptr<Machine> remove_machine();

}  // namespace platform
