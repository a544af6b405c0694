// What the pieces of DOS share (dos.cpp, dos_names.cpp, dos_find.cpp,
// dos_files.cpp): the syntax of DOS names and the attributes of a host file.
#pragma once

#include <cstdint>
#include <string_view>

struct stat;

namespace platform {

inline bool is_separator(char c) { return c == '\\' || c == '/'; }

inline bool has_wildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// Directory entries carry 10h; files 20h, and 01h when nobody may write them;
// anything else (a pipe, a device) 40h.
uint8_t dos_attributes(const struct stat& st);

}  // namespace platform
