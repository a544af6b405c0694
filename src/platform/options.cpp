#include "platform/options.h"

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
         "                        $XDG_DATA_HOME/tabrix/flash.smbios); a new store\n"
         "                        starts with a built-in sample machine\n"
         "  --storage-size BYTES  the flash's DMI storage size, 8 to 65535 (default: the\n"
         "                        size an import kept with the store, else 8192)\n"
         "  --import FILE         replace the flash's table with the one in FILE (a\n"
         "                        dmidecode dump, a raw table, a raw SMBIOS blob), then end\n"
         "  --export FILE         write the flash as a dmidecode dump, then end\n"
         "  --mono                monochrome display (also when NO_COLOR is set)\n"
         "  --help                show this text\n"
         "  --version             show the version\n";
}

Options parse_options(int argc, const char* const* argv) {
  Options o;
  int i = 1;
  auto value_of = [&](const char* arg, const char* name, std::string& out) -> bool {
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0) return false;
    if (arg[n] == '=') {
      out = arg + n + 1;
      return true;
    }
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
    if (std::strcmp(arg, "--") == 0) {
      ++i;
      break;
    }
    if (std::strncmp(arg, "--", 2) != 0) break;
    std::string value;
    if (std::strcmp(arg, "--help") == 0) {
      o.help = true;
    } else if (std::strcmp(arg, "--version") == 0) {
      o.version = true;
    } else if (std::strcmp(arg, "--mono") == 0) {
      o.mono = true;
    } else if (value_of(arg, "--flash", value)) {
      if (!o.error.empty()) break;
      if (value.empty()) o.error = "option --flash needs a path";
      o.flash = value;
    } else if (value_of(arg, "--import", value)) {
      if (!o.error.empty()) break;
      if (value.empty()) o.error = "option --import needs a file";
      o.import_file = value;
    } else if (value_of(arg, "--export", value)) {
      if (!o.error.empty()) break;
      if (value.empty()) o.error = "option --export needs a file";
      o.export_file = value;
    } else if (value_of(arg, "--storage-size", value)) {
      if (!o.error.empty()) break;
      char* end = nullptr;
      const unsigned long n = value.empty() ? 0 : std::strtoul(value.c_str(), &end, 10);
      // The smallest pool file, a header and the signature without records, must fit
      // the storage size + 12 bytes that a pool file may have.
      if (value.empty() || *end != '\0' || value[0] == '-' || n < kMinimumStorageSize || n > 65535) {
        o.error = "--storage-size must be a number of bytes from " + std::to_string(kMinimumStorageSize) +
                  " to 65535 (an empty pool file needs 20), not '" + value + "'";
      } else {
        o.storage_size = static_cast<uint16_t>(n);
        o.storage_size_given = true;
      }
    } else {
      o.error = std::string("unknown option '") + arg + "'";
    }
  }
  if (o.error.empty())
    for (; i < argc; ++i) o.arguments.emplace_back(argv[i]);
  if (o.error.empty() && (!o.import_file.empty() || !o.export_file.empty()) && !o.arguments.empty())
    o.error = "--import and --export stand alone: no FILE [P] after them";
  if (const char* nc = std::getenv("NO_COLOR"); nc && *nc) o.mono = true;
  return o;
}

std::string flash_path(const Options& options, bool& is_default, std::string& error) {
  is_default = false;
  if (!options.flash.empty()) return options.flash;
  if (const char* env = std::getenv("TABRIX_FLASH"); env && *env) return env;
  is_default = true;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
    return std::string(xdg) + "/tabrix/flash.smbios";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/tabrix/flash.smbios";
  error = "cannot find the flash store: HOME is not set (use --flash PATH)";
  return "";
}

}  // namespace platform
