// Building the machine of a real run from the command line's options: the
// emulated PC with its flash store, shown on and fed by this terminal. It sits at
// the top of the ground because it is the one place that joins the PC to the
// terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/options.h"
#include "smbios/host_files.h"

namespace platform {

// What to do when the flash store does not exist yet, and what the run opens it for.
struct StoreCreation {
  bool allowed = false;                         // false: a missing store is a fault
  const std::vector<uint8_t>* table = nullptr;  // the table a new store holds (nullptr: the sample machine)
  bool look_only = false;  // a run that only reads: no lock, nothing created beside the store
  bool replacing = false;  // an import replaces the table: a store whose content is no table opens empty
};

// Opens the flash store through `files` and installs the machine. A missing store
// (allowed by `creation`) is held in memory until its first write: the run that
// succeeds creates it (FlashStore::create). On failure returns false with a message
// naming the store and the fault.
bool boot_machine(const Options& options, const StoreCreation& creation, std::string& error,
                  HostFiles& files = system_files());

}  // namespace platform
