#include "app/startup.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>

#include "app/field_commands.h"
#include "app/interactive.h"
#include "app/json_export.h"
#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "bios/keywords.h"
#include "bios/pool_programming.h"
#include "bios/programming_journal.h"
#include "bios/structure_requests.h"
#include "pc/flash_transfer.h"
#include "pc/machine.h"
#include "pool/pool_file.h"
#include "pool/save_load.h"
#include "smbios/bytes.h"
#include "smbios/smbios_types.h"
#include "terminal/boot.h"
#include "ui/keyboard.h"

namespace app {

namespace {

void out(const char* text) { platform::machine().dos.write_stdout(text); }

uint16_t rom_word(uint16_t segment, uint16_t offset) {
  const auto& rom = platform::machine().rom;
  return static_cast<uint16_t>(rom.read(segment, offset) |
                               (rom.read(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

// Too little memory: the message on the line below the cursor, and two tones.
int low_memory_exit() {
  show_low_memory_message();
  auto& speaker = platform::machine().speaker;
  speaker.sound(300);
  speaker.delay(200);
  speaker.nosound();
  speaker.delay(100);
  speaker.sound(100);
  speaker.delay(400);
  speaker.nosound();
  return 0;
}

bool find_installation_structure(platform::FarPtr& found) {
  for (uint16_t segment : {uint16_t{0xF000}, uint16_t{0xE000}}) {
    const uint8_t* bytes = platform::machine().rom.segment_bytes(segment);
    for (uint32_t offset = 0; offset <= 0xFFFE; ++offset) {
      const void* hit = std::memchr(bytes + offset, '$', 0xFFFF - offset);
      if (!hit) break;
      offset = static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - bytes);
      const platform::FarPtr p{segment, static_cast<uint16_t>(offset)};
      if (is_pnp_signature(p)) {
        found = p;
        return true;
      }
    }
  }
  return false;
}

void free_buffers() {
  auto& m = platform::machine();
  m.dos.far_free(m.dmi_buffers.WorkBuffer);
  m.dos.far_free(m.dmi_buffers.SetRequest);
  m.dmi_buffers = platform::DmiBuffers{};
}

void say(const std::string& text) {
  platform::machine().dos.write_stderr("tabrix: " + bios::escaped(text) + "\n");
}

// A message before the machine is installed: on standard error, its control
// characters escaped (file names and values in it are the user's).
void complain(const std::string& text) { std::cerr << "tabrix: " << bios::escaped(text) << "\n"; }

// Programs the file without any screen. Standard output gets the progress lines,
// standard error why it failed; the status is 0 only when the flash now holds the
// file's structures.
int auto_program(Session& session, const std::string& file) {
  using namespace bios;
  session.dmi.auto_mode = 1;
  pool::PoolImage& pool_image = session.pool_image;
  if (!pool::allocate_pool_image(session.dmi, pool_image)) {
    free_buffers();
    return low_memory_exit();
  }
  int status = 1;
  if (pool::load_pool_file(session.dmi, session.input, file, pool_image) == pool::PoolLoad::NotAPoolFile) {
    say(file + ": not a DMI pool file, or it cannot be read; the flash was not changed");
  } else {
    ReplaceProgress progress;
    progress.deleting = [] { out("Deleting Flash DMI Data ....."); };
    progress.deleted = [] { out("Success\n"); };
    progress.programming = [] { out("Programming Flash DMI Data ....."); };
    const ReplaceOutcome outcome =
        replace_all_from_image(session.dmi, pool_image.bytes, pool_image.length, progress);
    switch (outcome.failure) {
      case ReplaceFailure::None:
        out("Success\nAuto Program DMI file is completed\n");
        status = 0;
        break;
      case ReplaceFailure::Refused:
        out(outcome.deletes ? "Deleting Flash DMI Data .....Fail\n"
                            : "Programming Flash DMI Data .....Fail\nAuto Program DMI file is completed\n");
        break;
      case ReplaceFailure::Deleting: out("Fail\n"); break;
      case ReplaceFailure::Programming: out("Fail\nAuto Program DMI file is completed\n"); break;
    }
    if (!outcome.ok()) {
      const bool changed = outcome.failure != ReplaceFailure::Refused;
      say(file + ": " + outcome.reason +
          (!changed ? "; the flash was not changed"
           : outcome.restored
               ? "; the flash holds its previous structures again"
               : "; the flash holds the file's structures, and the next start removes the journal"));
    }
    // Only a replacement that happened moved structures to other handles.
    if (outcome.ok())
      for (const Renumbered& r : outcome.renumbered) say(renumbered_text(r));
  }
  pool::release_pool_image(pool_image);
  free_buffers();
  return status;
}

// --export-pool: the pool image the menu's Save builds (the structures of types 0
// to 15, read through the BIOS), written as Save writes it. True with the line that
// says what was written; false with the fault.
bool export_pool_file(Session& session, const std::string& file, std::string& message) {
  pool::PoolImage& image = session.pool_image;
  if (!pool::allocate_pool_image(session.dmi, image)) {
    message = "not enough memory for the DMI pool";
    return false;
  }
  std::vector<std::string> failure;
  bool written = pool::build_pool_image(session.dmi, image);
  if (!written) {
    message = "the structures of types 0 to 15 do not fit a pool file of at most " +
              std::to_string(image.capacity - 1) + " bytes (see --storage-size); nothing was written";
  } else if (written = pool::write_pool_file(file, image, failure); !written) {
    message = file + ": " + (failure.empty() ? "cannot be written" : failure.front());
    if (!message.empty() && message.back() == ':') message.pop_back();
  } else {
    message = "exported the pool of " + std::to_string(platform::get_word(image.bytes + 4)) +
              " structures of types 0 to 15 (" + std::to_string(image.length) + " bytes) to " + file;
  }
  pool::release_pool_image(image);
  return written;
}

}  // namespace

std::string renumbered_text(const bios::Renumbered& r) {
  return "the " + platform::smbios_type_name(r.type) + " structure gave its handle " +
         bios::hex_handle(r.old_handle) + " to the file's structure and now has handle " +
         bios::hex_handle(r.new_handle);
}

int work_on_table(const platform::Options& options, const platform::TableFile* imported,
                  const std::vector<Setting>& settings) {
  auto& dos = platform::machine().dos;
  // One reading of the store for the whole run: what --get and the exports print
  // is one table with its own version, whatever another instance writes meanwhile.
  platform::FlashStore::Reading reading(platform::machine().store.get());
  std::string message;
  if (imported) {
    // The import removes the journal of the table it replaces; a damaged one is
    // kept aside first, as a start does.
    if (const std::string note = bios::set_aside_damaged_journal(); !note.empty()) say(note);
    const std::string unusable = platform::machine().store->unusable_content();
    if (!platform::import_into_flash(options.import_file, *imported, message)) {
      say(message);
      return 2;
    }
    if (!unusable.empty())
      say("the flash store " + platform::machine().store->path() + " held no SMBIOS table (" + unusable +
          "); the import replaced it");
    dos.write_stdout("tabrix: " + bios::escaped(message) + "\n");
  }
  if (settings.empty() && options.get.empty() && options.export_file.empty() &&
      options.export_raw_file.empty() && options.export_pool_file.empty() && options.export_json_file.empty())
    return 0;
  // A start like any other: a programming that a kill interrupted is completed first.
  Session session;
  int status = 0;
  if (!initialise_program(session, status)) return status == 0 ? 2 : status;
  // Standard output carries --get's value or the JSON alone.
  const bool output_taken = !options.get.empty() || options.export_json_file == "-";
  if (!settings.empty()) status = apply_settings(session.dmi, settings, output_taken);
  if (status != 0 && imported)
    say("the flash holds the table imported from " + options.import_file + ", without the settings");
  if (status == 0 && !options.get.empty()) status = print_field(session.dmi, options.get);
  const std::string uuid_warning =
      status == 0 && !options.export_raw_file.empty() ? uuid_order_warning(session.dmi) : "";
  const auto export_pool = [&](const std::string& file, std::string& line) {
    return export_pool_file(session, file, line);
  };
  struct Export {
    const std::string& file;
    std::function<bool(const std::string&, std::string&)> write;
  } exports[] = {{options.export_file, platform::export_flash},
                 {options.export_raw_file, platform::export_raw_table},
                 {options.export_pool_file, export_pool},
                 {options.export_json_file, export_json}};
  for (const Export& e : exports) {
    if (status != 0 || e.file.empty()) continue;
    if (!e.write(e.file, message)) {
      say(message);
      status = 2;
      continue;
    }
    // The export's line would mix with the value --get printed or the JSON.
    if (!output_taken) dos.write_stdout("tabrix: " + bios::escaped(message) + "\n");
    if (&e.file == &options.export_raw_file && !uuid_warning.empty()) say(uuid_warning);
  }
  free_buffers();
  return status;
}

uint8_t is_pnp_signature(platform::FarPtr p) {
  const auto& rom = platform::machine().rom;
  static const uint8_t kSignature[4] = {0x24, 0x50, 0x6E, 0x50};
  for (uint16_t i = 0; i < 4; ++i)
    if (rom.read(p.segment, static_cast<uint16_t>(p.offset + i)) != kSignature[i]) return 0;
  return 1;
}

bool initialise_program(Session& session, int& status) {
  using namespace bios;
  auto& m = platform::machine();
  Dmi& dmi = session.dmi;
  status = 0;
  // The start works on one reading of the store: its information, the recovery and
  // the inventory see one table with its own version.
  platform::FlashStore::Reading reading(m.store.get());

  if (m.dos.free_memory() < kMinimumFreeMemory) {
    status = low_memory_exit();
    return false;
  }

  platform::FarPtr installation;
  bool supported = find_installation_structure(installation);
  if (supported) {
    const uint16_t seg = installation.segment, off = installation.offset;
    dmi.PnpBiosEntry = {rom_word(seg, static_cast<uint16_t>(off + 0x0F)),
                        rom_word(seg, static_cast<uint16_t>(off + 0x0D))};
    dmi.BiosSelector = rom_word(seg, static_cast<uint16_t>(off + 0x1B));
    supported = get_dmi_information(dmi) == DMI_SUCCESS;
  }
  if (!supported) {
    out("This BIOS not support DMI function...");
    return false;
  }

  m.dos.critical_error_handler = [&input = session.input] { ui::critical_error_handler(input); };

  platform::DmiBuffers& buffers = m.dmi_buffers;
  buffers.WorkBuffer = m.dos.far_alloc(dmi.dmiStorageSize);
  buffers.SetRequest = m.dos.far_alloc(static_cast<size_t>(dmi.dmiStorageSize) + 12);
  if (!buffers.WorkBuffer || !buffers.SetRequest) {
    free_buffers();
    status = low_memory_exit();
    return false;
  }
  std::memset(buffers.SetRequest, 0, static_cast<size_t>(dmi.dmiStorageSize) + 12);
  buffers.StructureBuffer = buffers.SetRequest + 12;
  buffers.size = dmi.dmiStorageSize;

  // A programming that a kill interrupted is finished (or undone) before anything else.
  for (const std::string& note :
       {m.store ? m.store->notice() : std::string(), recover_interrupted_replacement(dmi)}) {
    if (note.empty()) continue;
    m.dos.write_stderr("tabrix: " + note + "\n");
    session.recovery_note += (session.recovery_note.empty() ? "" : "\n") + note;
  }
  rescan_inventory(dmi);
  select_ordinal(dmi.inventory, 0);  // the first structure in inventory order, when there is one
  return true;
}

int start_program(Session& session, const std::vector<std::string>& arguments) {
  int status = 0;
  if (!initialise_program(session, status)) return status;

  const size_t n = arguments.size();
  if (n == 2 && (arguments[1][0] == 'P' || arguments[1][0] == 'p'))
    return auto_program(session, arguments[0]);

  pool::PoolImage& pool_image = session.pool_image;
  bool load_confirmed = false;
  if (n == 1) {
    if (!pool::allocate_pool_image(session.dmi, pool_image)) {
      free_buffers();
      return low_memory_exit();
    }
    const pool::PoolLoad loaded = pool::load_pool_file(session.dmi, session.input, arguments[0], pool_image);
    if (loaded == pool::PoolLoad::NotAPoolFile) {
      pool::release_pool_image(pool_image);
      free_buffers();
      return 1;
    }
    load_confirmed = loaded == pool::PoolLoad::Confirmed;
  }
  status = run_interactive(session, load_confirmed, n == 1 ? arguments[0] : "");
  pool::release_pool_image(pool_image);
  free_buffers();
  return status;
}

int run_tabrix(int argc, const char* const* argv, platform::HostFiles& files) {
  const platform::Options options = platform::parse_options(argc, argv);
  if (!options.error.empty()) {
    complain(options.error);
    std::cerr << "Try 'tabrix --help'.\n";
    return 2;
  }
  if (options.help) {
    std::cout << platform::usage_text();
    return 0;
  }
  if (options.version) {
    std::cout << "tabrix " << TABRIX_VERSION << "\n";
    return 0;
  }
  if (options.list_keywords) {
    std::string error;
    const std::string list = keyword_list(options.list_keywords_type, error);
    if (!error.empty()) {
      complain(error);
      return 2;
    }
    std::cout << list;
    return 0;
  }
  // Work on the table reads and checks its input files before the store is opened:
  // a refused file leaves no store, lock or version file behind.
  const bool table_work = platform::works_on_table(options);
  platform::TableFile imported;
  std::vector<Setting> settings;
  std::string message;
  if (table_work) {
    if (!options.import_file.empty() &&
        !platform::read_import_file(
            options.import_file,
            options.storage_size_given ? std::optional<uint16_t>(options.storage_size) : std::nullopt,
            imported, message)) {
      complain(message);
      return 2;
    }
    // Every keyword and value, and with an import the fields on the table it brings,
    // before anything changes.
    int status = gather_settings(options, settings, message);
    if (status == 0 && !options.import_file.empty()) status = check_settings_on(imported, settings, message);
    if (status != 0) {
      complain(message + "; the flash was not changed");
      return status;
    }
  }
  // Only the menus and FILE P start a new store with the sample machine; --import
  // starts it with the imported table; other work needs a store that is there. A
  // new store is created by the step that succeeds (an import, a programming, a
  // change, the menus once their screen is up), and a run that fails leaves none.
  // A run that only reads takes no lock.
  platform::StoreCreation creation;
  creation.allowed = !table_work || !options.import_file.empty();
  creation.replacing = !options.import_file.empty();
  if (!options.import_file.empty()) creation.table = &imported.table;
  creation.look_only = table_work && options.import_file.empty() && settings.empty();
  std::string error;
  if (!platform::boot_machine(options, creation, error, files)) {
    complain(error);
    return 2;
  }
  int status = 0;
  if (table_work) {
    status = work_on_table(options, options.import_file.empty() ? nullptr : &imported, settings);
  } else {
    Session session;
    status = start_program(session, options.arguments);
  }
  platform::FlashStore& store = *platform::machine().store;
  if (status == 0 && !table_work && !store.create()) {
    say("cannot create the flash store " + store.path() + ": " + std::strerror(errno));
    status = 2;
  }
  if (store.created() && options.import_file.empty())
    say("created the flash store " + store.path() +
        " holding the built-in sample machine; use --import to bring a real table");
  platform::remove_machine();
  return status;
}

int run_tabrix(int argc, const char* const* argv) { return run_tabrix(argc, argv, platform::system_files()); }

}  // namespace app
