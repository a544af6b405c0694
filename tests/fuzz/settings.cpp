// The command line's field changes: the input is settings, one per line; a line
// that begins with '-' is a --set, the others are the lines of a --set-file. They
// are applied to a flash holding the sample machine (with the first byte, in a
// storage that may leave little room). A run that fails leaves the flash byte for
// byte as it was and no file behind; one that succeeds leaves a valid table and no
// journal or temporary file.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/field_commands.h"
#include "app/startup.h"
#include "fuzz_machine.h"
#include "pc/options.h"
#include "smbios/sample_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::vector<uint8_t> sample = platform::sample_machine_table();
  const auto storage = static_cast<uint16_t>(data[0] & 1 ? sample.size() + (data[0] >> 1) : 8192);
  platform::Options options;
  std::string file_text, line;
  for (size_t i = 1; i <= size; ++i) {
    if (i < size && data[i] != '\n') {
      line += static_cast<char>(data[i]);
      continue;
    }
    if (!line.empty() && line[0] == '-')
      options.sets.push_back(line.substr(1));
    else
      file_text += line + "\n";
    line.clear();
  }
  if (!fuzz::boot(sample, storage, {})) std::abort();
  const std::string set_file = fuzz::scratch_file("SETTINGS.TXT");
  fuzz::write_bytes(set_file, reinterpret_cast<const uint8_t*>(file_text.data()), file_text.size());
  options.set_files.push_back(set_file);

  const std::string flash = fuzz::scratch_file("flash.smbios");
  const std::vector<uint8_t> before = fuzz::read_bytes(flash);
  const std::vector<std::string> names = fuzz::scratch_names();
  std::vector<app::Setting> settings;
  std::string message;
  int status = app::gather_settings(options, settings, message);
  if (status == 0) status = app::work_on_table(options, nullptr, settings);
  fuzz::shut_down();
  if (status != 0 && fuzz::read_bytes(flash) != before) std::abort();
  // The store's files are the ones there before: no journal, temporary or version file.
  if (fuzz::scratch_names() != names) std::abort();
  fuzz::check_flash();
  fuzz::finish();
  return 0;
}
