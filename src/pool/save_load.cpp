#include "pool/save_load.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "bios/pool_programming.h"
#include "bios/structure_requests.h"
#include "pc/machine.h"
#include "pc/text.h"
#include "pool/file_dialog.h"
#include "pool/name_display.h"
#include "pool/pool_file.h"
#include "smbios/smbios_types.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/screen.h"
#include "ui/screen_areas.h"

namespace pool {

namespace {

using Dos = platform::Dos;

constexpr size_t kWidestLine = 70;  // of a failure box, within the 80 columns with its frame

const char* const kSavePanel[] = {"\x10\x03"
                                  " *** Press [ENTER] to select DMI file for save *** $"};
const char* const kLoadPanel[] = {"\x10\x03"
                                  " *** Press [ENTER] to select DMI file for load *** $"};
const char* const kLoadWarning[] = {"\x10\x05"
                                    "  *** Transfer DMI file to DMI pool *** ",
                                    "\x0F\x05"
                                    " Caution : This action will destroy all ",
                                    "            current DMI structure !!!   ",
                                    "\x0C\x05"
                                    "    Do you want to execute ? (Y/N) "
                                    "\x0C\x0D"
                                    "N    $"};
const char* const kWrongFile[] = {"\x07\x03"
                                  " !!! This file is not Korve DMI file !!! $"};

Dos& dos() { return platform::machine().dos; }

void clear_form_area() { ui::fill_window(ui::kFormArea, ui::kFormColour); }

bool is_pattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// The directory part of a DOS name, with its closing separator ("D:" for "D:name").
std::string directory_part(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return path.substr(0, separator + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return "";
}

std::string centred(const std::string& text, size_t width) {
  const size_t left = (width - std::min(width, text.size())) / 2;
  std::string line(left, ' ');
  line += text;
  line.resize(width, ' ');
  return line;
}

// A framed box naming a failure, in the colours of the program's other error boxes,
// alone on the form area; it waits for one key. `reasons` are plain text (a file
// name among them), each wrapped to the box's width.
void show_failure(ui::Input& input, const std::string& title, const std::vector<std::string>& reasons) {
  // A long line (a reason, a deep path) wraps inside the box.
  std::vector<std::string> lines = {title};
  for (const auto& reason : reasons)
    for (auto& piece : platform::wrap_words(screen_name(reason), kWidestLine))
      lines.push_back(std::move(piece));
  lines.emplace_back("Press any key to continue");
  size_t width = 0;
  for (const auto& line : lines) width = std::max(width, line.size());
  width += 2;
  std::vector<std::string> texts;
  for (const auto& line : lines) texts.push_back(centred(line, width));
  texts.front().insert(0, "\x07\x03");
  texts.back() += '$';
  std::vector<const char*> labels;
  for (const auto& t : texts) labels.push_back(t.c_str());
  clear_form_area();  // no piece of a progress window stays beside the box
  ui::message_box(input, static_cast<uint8_t>(std::max<size_t>(1, 40 - (width + 2) / 2)), 9, labels.data());
}

// ---- the panels ----

// The panel: drawn (no key), or the work on Enter.
void run_action(forms::Panels& panels, FileSelection& selection, ui::ScreenText panel,
                void (*work)(forms::Panels&, FileSelection&), std::optional<uint16_t> key) {
  ui::show_text(1, 25, forms::hint_menu_no_enter);
  clear_form_area();
  if (!key) {
    ui::fill_window(ui::kListArea, ui::kListColour);
  } else if (*key == ui::key::Enter) {
    work(panels, selection);
    clear_form_area();
  }
  ui::open_window(25, 10, panel);
}

// The dialog until the user chooses or types a name (true) or gives up. A typed
// pattern is no name to save to: it lists with that pattern.
bool choose_file(FileSelection& selection, ui::Input& input, bool names_only) {
  for (;;) {
    DialogEnd end = DialogEnd::Again;
    while (end == DialogEnd::Again) end = select_file(selection, input, selection.file_path, kDialogRow);
    if (end != DialogEnd::Chosen) return false;
    if (!names_only || !is_pattern(selection.file_pattern)) return true;
  }
}

}  // namespace

// ---- Save ----

bool write_pool_file(const std::string& target, const PoolImage& image, std::vector<std::string>& failure) {
  uint8_t attributes = 0;
  const bool exists = dos().get_file_attributes(target, attributes);
  if (exists) {
    if (attributes & Dos::kDirectory) {
      failure = {"A directory has this name:", target};
      return false;
    }
    if (attributes & Dos::kDevice) {
      failure = {"This name is not a file (a device or a pipe):", target};
      return false;
    }
    if (attributes & Dos::kReadOnly) {
      failure = {"The file is read-only:", target};
      return false;
    }
    // The new file would be renamed over it: a file this user may not write is
    // never replaced, whoever may write its directory.
    if (!dos().may_write(target)) {
      failure = {"Cannot write the file: " + dos_error_text(dos().last_error()), target};
      return false;
    }
  }

  // A name of its own beside the target: "TBXnnnnn.$$$", never one that exists.
  const std::string directory = directory_part(target);
  std::string temporary;
  int handle = -1;
  auto seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100 && handle < 0; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "TBX%05X.$$$",
                  (seed + static_cast<unsigned>(attempt) * 7919u) & 0xFFFFFu);
    temporary = directory + name;
    handle = dos().create_new_file(temporary);
    if (handle < 0 && dos().last_error() != Dos::kFileExists) break;
  }
  if (handle < 0 && exists && dos().last_error() == Dos::kAccessDenied) {
    // No new file can be made in the directory, but the file itself may be written:
    // it is written in place and committed to the medium.
    handle = dos().create_file(target);
    temporary.clear();
  }
  if (handle < 0) {
    failure = {"Cannot create the file: " + dos_error_text(dos().last_error()), target};
    return false;
  }

  const long written = dos().write_file(handle, image.bytes, image.length);
  uint16_t error = Dos::kNoError;
  if (written != static_cast<long>(image.length))
    error = dos().last_error();
  else if (!dos().commit_file(handle))
    error = dos().last_error();
  if (!dos().close_file(handle) && error == Dos::kNoError) error = dos().last_error();
  if (error == Dos::kNoError && !temporary.empty() && !dos().replace_file(temporary, target)) {
    failure = {"Cannot replace the file: " + dos_error_text(dos().last_error()), target};
    dos().delete_file(temporary);
    return false;
  }
  if (error != Dos::kNoError) {
    failure = {"Cannot write the file: " + dos_error_text(error), target};
    if (!temporary.empty()) dos().delete_file(temporary);
    return false;
  }
  return true;
}

namespace {

void save_pool(forms::Panels& panels, FileSelection& selection) {
  ui::Input& input = panels.input;
  selection.file_path = kPoolPattern;
  selection.file_pattern = kPoolPattern;
  if (!choose_file(selection, input, true)) return;
  const char* const title = "!!! DMI file not saved !!!";

  PoolImage image;
  if (!allocate_pool_image(panels.dmi, image)) {
    show_failure(input, title, {"Not enough memory for the DMI pool"});
    return;
  }
  std::vector<std::string> failure;
  if (!build_pool_image(panels.dmi, image)) {
    show_failure(input, title,
                 {"The DMI structures do not fit a pool file",
                  "of at most " + std::to_string(image.capacity - 1) + " bytes"});
  } else if (!write_pool_file(selection.file_path, image, failure)) {
    show_failure(input, title, failure);
  }
  release_pool_image(image);
}

// ---- Load ----

void load_pool(forms::Panels& panels, FileSelection& selection) {
  ui::Input& input = panels.input;
  const bios::Dmi& dmi = panels.dmi;
  const std::string& file_path = selection.file_path;
  selection.file_path = kPoolPattern;
  selection.file_pattern = kPoolPattern;
  for (;;) {
    if (!choose_file(selection, input, false)) return;
    // A name that cannot be opened (a pattern among them) brings the dialog back on it.
    const int handle = dos().open_file(file_path, Dos::Access::Read);
    if (handle < 0) continue;
    dos().close_file(handle);

    PoolImage image;
    if (!allocate_pool_image(dmi, image)) {
      show_failure(input, "!!! DMI file not loaded !!!", {"Not enough memory for the DMI pool"});
      return;
    }
    if (!read_pool_file(dmi, file_path, image)) {
      release_pool_image(image);
      if (size_t size = 0; pool_file_too_large(dmi, file_path, size)) {
        show_failure(input, "!!! DMI file not loaded !!!", {too_large_reason(dmi, size), file_path});
      } else {
        ui::message_box(input, 26, 8, kWrongFile);
      }
      continue;
    }

    // The warning only where there are structures to destroy.
    if (bios::whole_set_count(dmi.inventory) == 0 ||
        ui::ask(input, 32, 8, kLoadWarning, ui::BoxFrame::None)) {
      program_pool_image(panels, image.bytes, image.length, file_path);
      clear_form_area();
    }
    release_pool_image(image);
    return;
  }
}

}  // namespace

void program_pool_image(forms::Panels& panels, const uint8_t* image, size_t length, const std::string& name) {
  const bios::ReplaceOutcome outcome = bios::replace_all_from_image(panels.dmi, image, length);
  // The browser's cursor starts again from the top of the new list.
  panels.browse_list.set_count(panels.dmi.inventory.structure_count);
  panels.browse_list.set_view(0, 0);
  panels.browse_list.invalidate();
  if (!outcome.ok()) {
    show_message(
        panels.input, "!!! DMI file not loaded !!!",
        {outcome.reason,
         outcome.failure == bios::ReplaceFailure::Refused ? "Nothing in the flash was changed."
         : outcome.restored                               ? "The flash holds its previous structures again."
                            : "The flash holds the file's structures; the next start removes the journal.",
         name});
    return;
  }
  if (outcome.renumbered.empty()) return;
  std::vector<std::string> lines = {"These structures of the flash gave their handles",
                                    "to the file's structures:"};
  for (const bios::Renumbered& r : outcome.renumbered)
    lines.push_back(platform::smbios_type_name(r.type) + ": " + bios::hex_handle(r.old_handle) + " is now " +
                    bios::hex_handle(r.new_handle));
  show_failure(panels.input, "DMI file loaded", lines);
}

void show_message(ui::Input& input, const std::string& title, const std::vector<std::string>& lines) {
  show_failure(input, title, lines);
}

std::string dos_error_text(uint16_t error) { return Dos::error_text(error); }

void save_dmi_file_action(forms::Panels& panels, FileSelection& selection) {
  run_action(panels, selection, kSavePanel, save_pool, std::nullopt);
}

void load_dmi_file_action(forms::Panels& panels, FileSelection& selection) {
  run_action(panels, selection, kLoadPanel, load_pool, std::nullopt);
}

ui::KeyResult save_dmi_file_key(forms::Panels& panels, FileSelection& selection, uint16_t key) {
  run_action(panels, selection, kSavePanel, save_pool, key);
  return ui::KeyResult::Handled;
}

ui::KeyResult load_dmi_file_key(forms::Panels& panels, FileSelection& selection, uint16_t key) {
  run_action(panels, selection, kLoadPanel, load_pool, key);
  return ui::KeyResult::Handled;
}

}  // namespace pool
