// The directory the file selection dialog shows: drive letter, ":\" and the
// directory, e.g. "C:\" for a root or "C:\HOME\TECH". Set at start, kept between
// dialogs and commands.
#pragma once

#include <string>

namespace pool {

extern std::string dialog_path;

}  // namespace pool
