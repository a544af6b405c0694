#include "app/interactive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/menu.h"
#include "app/startup.h"
#include "bios/inventory.h"
#include "pc/machine.h"
#include "pc/presenter.h"
#include "pool/pool_file.h"
#include "pool/save_load.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/screen_areas.h"

namespace app {

namespace {

const char* const low_memory_text[] = {"\x08\x01"
                                       "Base memory not enough. Can't run POOLEDIT.EXE...$"};

// Gives the terminal back however the interactive program ends.
struct ScreenGuard {
  ~ScreenGuard() { platform::screen_stop(); }
};

void set_up_screen(Session& session) {
  auto& dos = platform::machine().dos;
  const char drive = dos.current_drive();
  session.files.dialog_path = std::string(1, drive) + ":\\" + dos.current_directory(drive);
  session.start_directory = session.files.dialog_path;
  ui::hide_cursor();
  ui::show_text(1, 1, main_screen_text);
  // The menu starts on Edit DMI: the browser's hint line, with its raw view key.
  ui::show_text(1, 25, session.dmi.inventory.structure_count > 0 ? forms::hint_browse : forms::hint_menu);
}

// Writes the command line's pool file into the flash in place of its structures.
void program_command_line_file(Session& session, const std::string& name) {
  ui::fill_window(ui::kListArea, ui::kListColour);
  ui::fill_window(ui::kFormArea, ui::kFormColour);
  pool::program_pool_image(session.panels, session.pool_image.bytes, session.pool_image.length, name);
  pool::release_pool_image(session.pool_image);
}

// Says what start-up found: a store open for viewing only, what it did about a
// programming that a kill interrupted.
void show_recovery_note(Session& session) {
  const std::string& note = session.recovery_note;
  if (note.empty()) return;
  std::vector<std::string> lines;
  for (size_t at = 0; at <= note.size();) {
    const size_t end = std::min(note.find('\n', at), note.size());
    lines.push_back(note.substr(at, end - at));
    at = end + 1;
  }
  pool::show_message(session.input, "!!! DMI flash !!!", lines);
}

void end_screen(const Session& session) {
  auto& video = platform::machine().video;
  const uint16_t port = video.crt_index_port();
  video.out_port(port, 0x0A);  // the cursor start register
  video.out_port(static_cast<uint16_t>(port + 1), ui::detect_video().display_mode == 7 ? 11 : 13);
  platform::machine().dos.change_directory(session.start_directory);
  ui::fill_window(1, 1, 80, 25, 0x07);
  ui::move_cursor(1, 1);
  ui::set_cursor_size(2);
}

}  // namespace

void show_low_memory_message() {
  // The message goes on the row below the cursor; the emulated screen does not
  // scroll, so a cursor on the last row is taken one row up first.
  if (ui::cursor_row() >= 25) ui::move_cursor(1, 24);
  const int row = ui::cursor_row() + 1;
  ui::show_text(81, 1, low_memory_text);
  platform::screen_print_row(row);
}

int run_interactive(Session& session, bool load_confirmed, const std::string& file) {
  std::string error;
  if (!platform::screen_start(error)) {
    std::cerr << "tabrix: " << error << "\n";
    return 2;
  }
  // The menus are up: a new store is created now, so that other runs (an export,
  // a --get) find the table the screen shows. A run that fails before this point
  // (no terminal) leaves none.
  platform::FlashStore* store = platform::machine().store.get();
  if (store && !store->create()) {
    const std::string fault = std::strerror(errno);
    platform::screen_stop();
    std::cerr << "tabrix: cannot create the flash store " << store->path() << ": " << fault << "\n";
    return 2;
  }
  ScreenGuard screen;
  // From here on the inventory shows its work on the screen.
  session.dmi.display = &session.panels;
  set_up_screen(session);
  show_recovery_note(session);
  if (load_confirmed) {
    program_command_line_file(session, file);
    // The last deletion showed the empty Edit DMI panel with its short hint line;
    // the menu starts with the hint line of the panel it draws now.
    ui::show_text(
        1, 25, session.dmi.inventory.structure_count == 0 ? forms::hint_menu_no_enter : forms::hint_browse);
  }
  run_main_menu(session);
  end_screen(session);
  return 0;
}

}  // namespace app
