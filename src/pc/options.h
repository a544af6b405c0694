// The command line: the machine's options, then the program's own arguments.
//
//   tabrix [--flash PATH] [--storage-size BYTES] [--mono] [FILE [P]]
//   tabrix [--flash PATH] [--storage-size BYTES] [--import FILE] [--set KEYWORD=VALUE]...
//          [--set-file FILE] [--get KEYWORD] [--export FILE] [--export-raw FILE]
//          [--export-pool FILE]
//   tabrix --list-keywords | --help | -h | --version
//
// Options come first; the first argument that is not an option (or everything
// after "--") belongs to the program and keeps exactly its meaning. An option
// after FILE is refused, so that it is never taken for one of FILE's arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A pool file holds at most the storage size + 12 bytes; the smallest, a header and
// the signature without records, holds 20.
inline constexpr unsigned long kMinimumStorageSize = 8;

struct Options {
  std::string flash;                // empty: TABRIX_FLASH, else the default location
  uint16_t storage_size = 8192;     // dmiStorageSize
  bool storage_size_given = false;  // without it, the store's kept size (else 8192) holds
  bool mono = false;
  std::string import_file;             // --import: the flash's new table
  std::string export_file;             // --export: where the flash goes as a dmidecode dump
  std::string export_raw_file;         // --export-raw: where the table goes alone
  std::string export_pool_file;        // --export-pool: where types 0 to 15 go as a pool file
  std::vector<std::string> sets;       // --set KEYWORD=VALUE, in the order given
  std::vector<std::string> set_files;  // --set-file FILE: lines of KEYWORD=VALUE
  std::string get;                     // --get KEYWORD
  bool list_keywords = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> arguments;  // the program's own
  std::string error;                   // non-empty: the command line is unusable
};

Options parse_options(int argc, const char* const* argv);
// True when the options ask for work on the table without any screen (--import,
// --export, --export-raw, --export-pool, --set, --set-file, --get).
bool works_on_table(const Options& options);
const char* usage_text();

// The flash store's path: --flash, else $TABRIX_FLASH, else
// $XDG_DATA_HOME/tabrix/flash.smbios (~/.local/share/tabrix/flash.smbios).
// `is_default` tells whether the last case applied (its directory may be created).
std::string flash_path(const Options& options, bool& is_default, std::string& error);

}  // namespace platform
