/*
 * Turns the command line and a few environment variables into an Options record and a path for the
 * flash store. parse_options walks argv with one index, which its value_of helper also moves. A
 * fault goes into Options::error, which ends the walk and keeps the program's own arguments from
 * being stored. Checks that span several options come after the walk and rely on works_on_table.
 * flash_path then reads the finished record. Nothing is opened or printed here: faults come back
 * as text.
 */
#include "pc/options.h"

#include <cstdlib>
#include <cstring>

namespace platform {

const char* usage_text() {
  return "Usage: tabrix [OPTIONS] [FILE [P]]\n"
         "Views and edits the DMI (SMBIOS) structures of the PnP BIOS's flash.\n"
         "\n"
         "  FILE        load the pool file FILE into the flash (asks first), then the menu\n"
         "  FILE P      program the pool file FILE into the flash without any screen\n"
         "\n"
         "Options (before FILE):\n"
         "  --flash PATH          the flash store (default: $TABRIX_FLASH, else\n"
         "                        $XDG_DATA_HOME/tabrix/flash.smbios); the menus and\n"
         "                        FILE P create a missing one holding a sample machine\n"
         "  --storage-size BYTES  the flash's DMI storage size, 8 to 65535 (default: the\n"
         "                        size an import kept with the store, else 8192)\n"
         "  --mono                monochrome display (also when NO_COLOR is set)\n"
         "\n"
         "Work on the table without any screen (in this order; then the program ends):\n"
         "  --import FILE         replace the flash's table with the one in FILE (a\n"
         "                        dmidecode dump, a raw table, a raw SMBIOS blob, or\n"
         "                        the running machine's /sys/firmware/dmi/tables)\n"
         "  --set KEYWORD=VALUE   change a field (repeatable; all changes or none)\n"
         "  --set-file FILE       the same, from FILE's KEYWORD=VALUE lines (# comments)\n"
         "  --get KEYWORD         print a field's value as 'dmidecode -s KEYWORD' does\n"
         "  --export FILE         write the flash as a dmidecode dump\n"
         "  --export-raw FILE     write the table alone (for QEMU's -smbios file=FILE)\n"
         "  --export-pool FILE    write the structures of types 0 to 15 as a pool file, as\n"
         "                        the menu's Save does (tabrix FILE P programs it)\n"
         "  --list-keywords       list the keywords of --set and --get\n"
         "\n"
         "  -h, --help            show this text\n"
         "  --version             show the version\n"
         "\n"
         "KEYWORD is one of --list-keywords, with :N (the Nth structure of its type) or\n"
         ":HANDLEh (a handle) where the flash holds several. Exit status: 0 done, 1 a\n"
         "refused file, keyword, value or change (the flash unchanged), 2 an unusable\n"
         "command line or store. See tabrix(1).\n";
}

// --help, --version and --list-keywords do not count, so a FILE after one of them is not refused.
// Testing for non-empty values is enough because parse_options refuses an empty one for each
// option named here.
bool works_on_table(const Options& o) {
  return !o.import_file.empty() || !o.export_file.empty() || !o.export_raw_file.empty() ||
         !o.export_pool_file.empty() || !o.sets.empty() || !o.set_files.empty() || !o.get.empty();
}

Options parse_options(int argc, const char* const* argv) {
  Options o;
  int i = 1;
  // Matches one option that takes a value, written --name=VALUE or --name VALUE. True means the
  // option was recognised, even when its value is missing: then o.error is set and `out` is
  // untouched. The second form takes the next argument whatever it looks like, so `--flash --mono`
  // names a store called --mono.
  auto value_of = [&](const char* arg, const char* name, std::string& out) -> bool {
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0) return false;
    if (arg[n] == '=') {
      out = arg + n + 1;
      return true;
    }
    // A longer option with the same beginning is no match: --export against --export-raw finds '-'
    // at arg[8]. The order of the branches below therefore does not matter.
    if (arg[n] != '\0') return false;
    if (i + 1 >= argc) {
      o.error = std::string("option ") + name + " needs a value";
      return true;
    }
    out = argv[++i];
    return true;
  };
  for (; i < argc && o.error.empty(); ++i) {
    const char* arg = argv[i];
    // Skipping `--` also skips the check for misplaced options, so `-- --odd P` gives the
    // arguments --odd and P.
    if (std::strcmp(arg, "--") == 0) {
      ++i;
      break;
    }
    if (std::strncmp(arg, "--", 2) != 0 && std::strcmp(arg, "-h") != 0) {
      // The program's own arguments begin here: an option among them is a mistake
      // (it would be taken for a file or a second argument and silently ignored).
      for (int j = i + 1; j < argc; ++j)
        if (std::strncmp(argv[j], "--", 2) == 0 || std::strcmp(argv[j], "-h") == 0) {
          o.error = std::string("options go before FILE: '") + argv[j] + "' comes after '" + arg +
                    "' (tabrix [OPTIONS] [FILE [P]]; give -- before a FILE that begins with --)";
          break;
        }
      break;
    }
    std::string value;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      o.help = true;
    } else if (std::strcmp(arg, "--version") == 0) {
      o.version = true;
    } else if (std::strcmp(arg, "--mono") == 0) {
      o.mono = true;
    } else if (std::strcmp(arg, "--list-keywords") == 0) {
      o.list_keywords = true;
    } else if (value_of(arg, "--flash", value)) {
      // Here and in the branches below, value_of may already have reported a missing value;
      // leaving at once keeps that message from being replaced by the one for an empty value.
      if (!o.error.empty()) break;
      if (value.empty()) o.error = "option --flash needs a path";
      o.flash = value;
    } else if (value_of(arg, "--import", value)) {
      if (!o.error.empty()) break;
      if (value.empty()) o.error = "option --import needs a file";
      o.import_file = value;
    } else if (value_of(arg, "--export-raw", value)) {
      if (!o.error.empty()) break;
      if (value.empty()) o.error = "option --export-raw needs a file";
      o.export_raw_file = value;
    } else if (value_of(arg, "--export-pool", value)) {
      if (!o.error.empty()) break;
      if (value.empty()) o.error = "option --export-pool needs a file";
      o.export_pool_file = value;
    } else if (value_of(arg, "--export", value)) {
      if (!o.error.empty()) break;
      if (value.empty()) o.error = "option --export needs a file";
      o.export_file = value;
    } else if (value_of(arg, "--set-file", value)) {
      if (!o.error.empty()) break;
      if (value.empty()) o.error = "option --set-file needs a file";
      o.set_files.push_back(value);
    } else if (value_of(arg, "--set", value)) {
      if (!o.error.empty()) break;
      if (value.empty()) o.error = "option --set needs KEYWORD=VALUE";
      o.sets.push_back(value);
    } else if (value_of(arg, "--get", value)) {
      if (!o.error.empty()) break;
      if (value.empty()) o.error = "option --get needs a keyword";
      // An accepted --get is never empty, so a non-empty o.get means an earlier one. The other
      // options that keep a single value let the last one win.
      if (!o.get.empty()) o.error = "only one --get at a time";
      o.get = value;
    } else if (value_of(arg, "--storage-size", value)) {
      if (!o.error.empty()) break;
      char* end = nullptr;
      // An empty value never reaches strtoul and leaves `end` null, which is why the condition
      // below tests for it before reading *end.
      const unsigned long n = value.empty() ? 0 : std::strtoul(value.c_str(), &end, 10);
      // The smallest pool file, a header and the signature without records, must fit
      // the storage size + 12 bytes that a pool file may have.
      if (value.empty() || *end != '\0' || value[0] == '-' || n < kMinimumStorageSize || n > 65535) {
        o.error = "--storage-size must be a number of bytes from " + std::to_string(kMinimumStorageSize) +
                  " to 65535 (an empty pool file needs 20), not '" + value + "'";
      } else {
        o.storage_size = static_cast<uint16_t>(n);
        // Kept apart from the number, since a given 8192 could not otherwise be told from the
        // default.
        o.storage_size_given = true;
      }
    } else {
      o.error = std::string("unknown option '") + arg + "'";
    }
  }
  if (o.error.empty())
    for (; i < argc; ++i) o.arguments.emplace_back(argv[i]);
  if (o.error.empty() && works_on_table(o) && !o.arguments.empty())
    o.error = "--import, --export, --export-raw, --export-pool, --set, --set-file and --get stand alone: no "
              "FILE [P] "
              "after them";
  if (const char* nc = std::getenv("NO_COLOR"); nc && *nc) o.mono = true;
  return o;
}

// An environment variable that is set but empty counts as unset. On failure the path is empty and
// `error` is filled, but is_default is true then too, so `error` has to be looked at first.
std::string flash_path(const Options& options, bool& is_default, std::string& error) {
  is_default = false;
  if (!options.flash.empty()) return options.flash;
  if (const char* env = std::getenv("TABRIX_FLASH"); env && *env) return env;
  is_default = true;
  // A relative XDG_DATA_HOME is passed over in favour of HOME, as the XDG base directory rules
  // ask.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
    return std::string(xdg) + "/tabrix/flash.smbios";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/tabrix/flash.smbios";
  error = "cannot find the flash store: HOME is not set (use --flash PATH)";
  return "";
}

}  // namespace platform
