// The command line's field work without any screen: --set KEYWORD=VALUE,
// --set-file FILE, --get KEYWORD and --list-keywords.
#pragma once

#include <string>
#include <vector>

#include "bios/dmi.h"
#include "pc/options.h"

namespace app {

// One KEYWORD=VALUE of the command line or of a --set-file line.
struct Setting {
  std::string field, value;
  std::string origin;  // "--set", or "FILE:LINE"
};

// The settings of a run: every --set-file's lines (blank lines and lines whose
// first non-blank character is '#' are skipped), then every --set, in order; a
// later setting of a field wins. Read before the flash is opened. Returns 0, or
// the exit status with the message: 2 for a file that cannot be read, 1 for a
// line that is not KEYWORD=VALUE.
int gather_settings(const platform::Options& options, std::vector<Setting>& settings, std::string& message);

// The keywords, one per line, as --list-keywords prints them.
std::string keyword_list();

// On the started program: sends every setting's change through Set DMI Structure,
// all of them or none. Returns 0 when every change is in the flash, 1 (the reason
// on standard error, the flash as it was) when one is refused.
int apply_settings(bios::Dmi& dmi, const std::vector<Setting>& settings, bool quiet);

// On the started program: prints the field's value as dmidecode prints it, one
// line per structure it names. Returns 0, or 1 (the reason on standard error)
// when no structure holds the field.
int print_field(bios::Dmi& dmi, const std::string& field);

}  // namespace app
