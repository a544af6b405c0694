// The command line: machine options first, then the program's own arguments,
// which keep exactly their meaning.
#include "pc/options.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::parse_options;

// NO_COLOR is cleared first because parse_options turns mono on when it is set to 1, which would
// fail the rows that expect colour.
TEST(Options, OptionsComeFirstAndTheRestBelongsToTheProgram) {
  ::unsetenv("NO_COLOR");
  struct Case {
    std::vector<const char*> argv;
    std::string flash;
    uint16_t size;
    bool mono;
    std::vector<std::string> arguments;
    const char* error;  // a part of the message, or nullptr
  } cases[] = {
      {{"tabrix"}, "", 8192, false, {}, nullptr},
      {{"tabrix", "--flash", "/x/f", "pool.dmi", "P"}, "/x/f", 8192, false, {"pool.dmi", "P"}, nullptr},
      {{"tabrix", "--flash=/y", "--storage-size", "65535", "--mono", "a"}, "/y", 65535, true, {"a"}, nullptr},
      // An option after FILE is refused: it would be taken for an argument.
      {{"tabrix", "pool.dmi", "--mono"},
       "",
       8192,
       false,
       {},
       "options go before FILE: '--mono' comes after 'pool.dmi'"},
      {{"tabrix", "J.DMI", "P", "--flash", "other"},
       "",
       8192,
       false,
       {},
       "options go before FILE: '--flash'"},
      {{"tabrix", "J.DMI", "-h"}, "", 8192, false, {}, "options go before FILE"},
      {{"tabrix", "--", "--odd-name.dmi"}, "", 8192, false, {"--odd-name.dmi"}, nullptr},
      {{"tabrix", "--", "a.dmi", "--odd"}, "", 8192, false, {"a.dmi", "--odd"}, nullptr},
      {{"tabrix", "--get", "bios-vendor", "--get", "bios-version"}, "", 8192, false, {}, "only one --get"},
      {{"tabrix", "--set", "a=b", "pool.dmi"}, "", 8192, false, {}, "stand alone"},
      {{"tabrix", "--export-raw"}, "", 8192, false, {}, "needs a value"},
      {{"tabrix", "--storage-size", "65536"}, "", 8192, false, {}, "--storage-size"},
      {{"tabrix", "--storage-size=0"}, "", 8192, false, {}, "--storage-size"},
      {{"tabrix", "--storage-size", "7"}, "", 8192, false, {}, "from 8 to 65535"},  // no room for a pool file
      {{"tabrix", "--storage-size", "8"}, "", 8, false, {}, nullptr},
      {{"tabrix", "--storage-size", "12k"}, "", 8192, false, {}, "--storage-size"},
      {{"tabrix", "--flash"}, "", 8192, false, {}, "needs a value"},
      {{"tabrix", "--colour"}, "", 8192, false, {}, "unknown option '--colour'"},
  };
  for (const auto& c : cases) {
    // The vector holds no closing null pointer, unlike main's argv, so the parser has to stop at
    // the count it is given.
    const auto o = parse_options(static_cast<int>(c.argv.size()), c.argv.data());
    // Rows that begin with the same option share a label; the four with a separate --storage-size
    // value are told apart by the values printed.
    const std::string label = c.argv.size() > 1 ? c.argv[1] : "(none)";
    // A refused command line is judged by its message alone; the other columns of such a row are
    // fillers and are not compared.
    if (c.error) {
      EXPECT_NE(o.error.find(c.error), std::string::npos) << label << ": " << o.error;
      continue;
    }
    EXPECT_EQ(o.error, "") << label;
    EXPECT_EQ(o.flash, c.flash) << label;
    EXPECT_EQ(o.storage_size, c.size) << label;
    EXPECT_EQ(o.mono, c.mono) << label;
    EXPECT_EQ(o.arguments, c.arguments) << label;
  }
}

// Both spellings of a value are mixed here, "--set x" and "--set=x", and they must end up in the
// same list.
TEST(Options, TableWorkIsGatheredInTheOrderGiven) {
  const char* argv[] = {
      "tabrix",    "--set",          "system-version=1", "--set-file=m.txt", "--set=chassis-type=Tower",
      "--get",     "system-version", "--export-raw",     "vm.smbios",        "--export-pool",
      "BOARD.DMI", "--export",       "dump.bin",         "--list-keywords",  "-h"};
  const auto o = parse_options(static_cast<int>(std::size(argv)), argv);
  EXPECT_EQ(o.error, "");
  // Only the first '=' of "--set=chassis-type=Tower" ends the option's name; the second stays in
  // the value. The --set-file given between the two goes to its own list and does not disturb
  // their order.
  EXPECT_EQ(o.sets, (std::vector<std::string>{"system-version=1", "chassis-type=Tower"}));
  EXPECT_EQ(o.set_files, (std::vector<std::string>{"m.txt"}));
  EXPECT_EQ(o.get, "system-version");
  EXPECT_EQ(o.export_raw_file, "vm.smbios");
  EXPECT_EQ(o.export_pool_file, "BOARD.DMI");
  EXPECT_EQ(o.export_file, "dump.bin");
  EXPECT_TRUE(o.list_keywords);
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(platform::works_on_table(o));
}

// Each source is taken away in turn, so that the next one in rank shows: the option, TABRIX_FLASH,
// XDG_DATA_HOME, then HOME.
TEST(Options, TheStoreIsFoundByOptionThenEnvironmentThenDataHome) {
  // The environment belongs to the whole process, so the values found at the start are put back
  // when this object goes out of scope; other tests then see what they would have seen.
  struct SavedEnvironment {
    std::vector<std::pair<std::string, std::string>> saved;
    // Values are copied into strings because the setenv calls below may invalidate the pointers
    // getenv returned. A variable that is not set leaves no entry.
    SavedEnvironment() {
      for (const char* name : {"TABRIX_FLASH", "XDG_DATA_HOME", "HOME", "NO_COLOR"})
        if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    }
    // All four are cleared before the saved ones return, so a variable that was unset at the start
    // ends unset again.
    ~SavedEnvironment() {
      for (const char* name : {"TABRIX_FLASH", "XDG_DATA_HOME", "HOME", "NO_COLOR"}) ::unsetenv(name);
      for (auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
    }
  } keep;
  ::setenv("TABRIX_FLASH", "/env/flash", 1);
  ::setenv("XDG_DATA_HOME", "/data", 1);
  ::setenv("HOME", "/home/tech", 1);
  platform::Options o;
  // Starting from true makes the first check of false prove that flash_path writes the flag.
  bool is_default = true;
  std::string error;
  o.flash = "/opt/f";
  EXPECT_EQ(platform::flash_path(o, is_default, error), "/opt/f");
  EXPECT_FALSE(is_default);
  // An empty flash counts as no option given, so the search moves on to the environment.
  o.flash.clear();
  EXPECT_EQ(platform::flash_path(o, is_default, error), "/env/flash");
  ::unsetenv("TABRIX_FLASH");
  // From here on the path is built from a data directory and not named outright, which is what
  // is_default reports.
  EXPECT_EQ(platform::flash_path(o, is_default, error), "/data/tabrix/flash.smbios");
  EXPECT_TRUE(is_default);
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(platform::flash_path(o, is_default, error), "/home/tech/.local/share/tabrix/flash.smbios");
  ::setenv("NO_COLOR", "1", 1);
  const char* argv[] = {"tabrix"};
  // No --mono is given, so the variable alone must turn colours off.
  EXPECT_TRUE(parse_options(1, argv).mono);
  ::unsetenv("NO_COLOR");
}

}  // namespace
