// The command line's field work without any screen: --set KEYWORD=VALUE,
// --set-file FILE, --get KEYWORD and --list-keywords, and the warning --export-raw
// gives for a UUID a guest would read in another byte order.
#pragma once

#include <string>
#include <vector>

#include "bios/dmi.h"
#include "pc/options.h"
#include "smbios/smbios_dump.h"

namespace app {

// One KEYWORD=VALUE of the command line or of a --set-file line.
struct Setting {
  std::string field, value;
  std::string origin;  // "--set", or "FILE:LINE"
};

// The settings of a run: every --set-file's lines (a UTF-8 byte order mark at the
// start is skipped, and so are blank lines and lines whose first non-blank
// character is '#'), then every --set, in order; a later setting of a field wins.
// Read before the flash is opened, with every keyword and value checked (--get's
// keyword too), so that nothing changes for a run that names an unknown keyword
// or gives a value its field does not take. Returns 0, or the exit status with
// the message: 2 for a file that cannot be read, 1 for a line that is not
// KEYWORD=VALUE, an unknown keyword or a refused value.
int gather_settings(const platform::Options& options, std::vector<Setting>& settings, std::string& message);

// Checks the settings against the table an --import brings, before it replaces
// the flash's: a field its structures do not hold, a structure they do not have,
// is refused before anything changes. Returns 0, or 1 with the message.
int check_settings_on(const platform::TableFile& table, const std::vector<Setting>& settings,
                      std::string& message);

// The keywords, one per line, as --list-keywords prints them.
std::string keyword_list();

// On the started program: sends every setting's change through Set DMI Structure,
// all of them or none. Returns 0 when every change is in the flash, 1 (the reason
// on standard error, the flash as it was) when one is refused. An OEM Strings or
// System Configuration Options structure that oem-string-1 (or
// system-configuration-option-1) needs is added with a free handle, which
// standard error names.
int apply_settings(bios::Dmi& dmi, const std::vector<Setting>& settings, bool quiet);

// On the started program: prints the field's value as dmidecode prints it, one
// line per structure it names. Returns 0, or 1 (the reason on standard error)
// when no structure holds the field.
int print_field(bios::Dmi& dmi, const std::string& field);

// On the started program: for a table of an SMBIOS version before 2.6 whose System
// Information structure holds a UUID, what a guest that QEMU boots with the table
// reads instead (QEMU's entry points announce 2.8 or 3.0, by whose rules the first
// three fields of a UUID are little-endian); "" when it reads what dmidecode
// reads here.
std::string uuid_order_warning(bios::Dmi& dmi);

}  // namespace app
