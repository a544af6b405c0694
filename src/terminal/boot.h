// Building the machine of a real run from the command line's options: the
// emulated PC with its flash store, shown on and fed by this terminal. It sits at
// the top of the ground because it is the one place that joins the PC to the
// terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/options.h"

namespace platform {

// What to do when the flash store does not exist yet.
struct StoreCreation {
  bool allowed = false;                         // false: a missing store is a fault
  const std::vector<uint8_t>* table = nullptr;  // the table a new store holds (nullptr: the sample machine)
  bool created = false;                         // out: the store was created by this run
  bool replacing = false;  // an import replaces the table: a store whose content is no table opens empty
};

// Opens the flash store (creating a missing one only as `creation` allows) and
// installs the machine. On failure returns false with a message naming the store
// and the fault.
bool boot_machine(const Options& options, StoreCreation& creation, std::string& error);

}  // namespace platform
