// The program's entry: the memory test, the search for the PnP BIOS, the DMI
// buffers, the first reading of the inventory, and the choice of mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/field_commands.h"
#include "app/session.h"
#include "bios/pool_programming.h"
#include "pc/options.h"
#include "smbios/bytes.h"
#include "smbios/host_files.h"
#include "smbios/smbios_dump.h"

namespace app {

inline constexpr uint32_t kMinimumFreeMemory = 81920;

// 1 when the four bytes at `p` in the system ROM are "$PnP".
uint8_t is_pnp_signature(platform::FarPtr p);

// Start-up up to the choice of mode: the memory test, the search for the PnP BIOS,
// Get DMI Information, the buffers and the first reading of the inventory. Returns
// false when the program has ended (its message shown), with the exit status.
bool initialise_program(Session& session, int& status);

// Runs the program on the installed machine with its own arguments (after the
// machine's options), as the run `session`. Returns the exit status.
int start_program(Session& session, const std::vector<std::string>& arguments);

// The work on the table without any screen, on the installed machine, in this
// order: --import (the table read and checked before), the settings of --set and
// --set-file, --get, --export, --export-raw, --export-pool. Returns the exit status.
int work_on_table(const platform::Options& options, const platform::TableFile* imported,
                  const std::vector<Setting>& settings);

// The whole program: options, the machine, then start_program with a new run.
// The flash store's files (and DOS's) go through `files`; the host's own without it.
int run_tabrix(int argc, const char* const* argv, platform::HostFiles& files);
int run_tabrix(int argc, const char* const* argv);

// The line that says which structure of the flash took a new handle, so that a
// pool's structure could keep its own.
std::string renumbered_text(const bios::Renumbered& r);

}  // namespace app
