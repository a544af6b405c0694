// Building the machine of a real run from the command line's options.
#pragma once

#include <string>

#include "platform/options.h"

namespace platform {

// Opens (or creates) the flash store and installs the machine. On failure returns
// false with a message naming the store and the fault.
bool boot_machine(const Options& options, std::string& error);

}  // namespace platform
