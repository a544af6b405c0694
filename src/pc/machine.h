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

// The buffers a DMI program hands to the BIOS, in the machine's conventional memory:
// the program allocates them through DOS at start and they stay here for the run.
struct DmiBuffers {
  uint8_t* WorkBuffer = nullptr;       // `size` bytes
  uint8_t* SetRequest = nullptr;       // the 12-byte request header, then the StructureBuffer
  uint8_t* StructureBuffer = nullptr;  // SetRequest + 12: `size` bytes
  uint16_t size = 0;                   // the BIOS's dmiStorageSize
};

struct Machine {
  // A PC whose ROM holds the PnP installation structure at F000:E2C0 and whose
  // BIOS keeps its DMI structures in `flash`; its DOS reaches the host's files
  // through the flash store's HostFiles.
  explicit Machine(std::unique_ptr<FlashStore> flash);

  SystemRom rom;
  PnpBios bios;
  std::unique_ptr<FlashStore> store;
  Dos dos;
  Keyboard keyboard;
  Video video;
  Speaker speaker;
  unsigned diskette_drives = 0;  // the equipment list's count
  DmiBuffers dmi_buffers;
  std::unique_ptr<Presenter> presenter;  // none on a scripted machine
};

// The machine the program runs on, as a real program has the PC it runs on: one at
// a time, installed before the program starts and removed after it ends.
Machine& machine();
void install_machine(std::unique_ptr<Machine> m);
std::unique_ptr<Machine> remove_machine();

}  // namespace platform
