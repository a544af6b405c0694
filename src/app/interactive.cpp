#include "app/interactive.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/menu.h"
#include "app/startup.h"
#include "bios/inventory.h"
#include "forms/component_form.h"
#include "pc/machine.h"
#include "pool/file_paths.h"
#include "pool/pool_file.h"
#include "pool/save_load.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/screen.h"

namespace app {

namespace {

// The directory that was current when the screen was set up; it is current again
// when the program ends.
std::string start_directory;

const char* const low_memory_text[] = {"\x08\x01" "Base memory not enough. Can't run POOLEDIT.EXE...$"};


// Gives the terminal back however the interactive program ends.
struct ScreenSession {
  ~ScreenSession() { platform::screen_stop(); }
};

void set_up_screen() {
  auto& dos = platform::machine().dos;
  const char drive = dos.current_drive();
  pool::dialog_path = std::string(1, drive) + ":\\" + dos.current_directory(drive);
  start_directory = pool::dialog_path;
  ui::hide_cursor();
  ui::detect_video();
  ui::show_text(1, 1, main_screen_text);
  // The menu starts on Edit DMI: the browser's hint line, with its raw view key.
  ui::show_text(1, 25, bios::inventory.structure_count > 0 ? ui::hint_browse : ui::hint_menu);
  init_menu();
}

// Writes the command line's pool file into the flash in place of its structures.
void program_command_line_file(const std::string& name) {
  ui::fill_window(2, 4, 20, 23, 0x37);
  ui::fill_window(22, 4, 79, 23, 0x77);
  pool::program_pool_image(pool::pool_image.bytes, pool::pool_image.length, name);
  pool::release_pool_image(pool::pool_image);
}

// Says what start-up found: a store open for viewing only, what it did about a
// programming that a kill interrupted.
void show_recovery_note() {
  if (recovery_note.empty()) return;
  std::vector<std::string> lines;
  for (size_t at = 0; at <= recovery_note.size();) {
    const size_t end = std::min(recovery_note.find('\n', at), recovery_note.size());
    lines.push_back(recovery_note.substr(at, end - at));
    at = end + 1;
  }
  pool::show_message("!!! DMI flash !!!", lines);
}

void end_screen() {
  auto& video = platform::machine().video;
  const uint16_t port = video.crt_index_port();
  video.out_port(port, 0x0A);  // the cursor start register
  video.out_port(static_cast<uint16_t>(port + 1), ui::display_mode == 7 ? 11 : 13);
  platform::machine().dos.change_directory(start_directory);
  ui::fill_window(1, 1, 80, 25, 0x07);
  ui::move_cursor(1, 1);
  ui::set_cursor_size(2);
}

}  // namespace

void show_low_memory_message() {
  ui::detect_video();
  // The message goes on the row below the cursor; the emulated screen does not
  // scroll, so a cursor on the last row is taken one row up first.
  if (ui::cursor_row() >= 25) ui::move_cursor(1, 24);
  const int row = ui::cursor_row() + 1;
  ui::show_text(81, 1, low_memory_text);
  platform::screen_print_row(row);
}

int run_interactive(bool load_confirmed, const std::string& file) {
  std::string error;
  if (!platform::screen_start(error)) {
    std::cerr << "tabrix: " << error << "\n";
    return 2;
  }
  ScreenSession session;
  bios::inventory_display.message_box = ui::open_window;
  forms::install_form_hooks();
  set_up_screen();
  show_recovery_note();
  if (load_confirmed) {
    program_command_line_file(file);
    // The last deletion showed the empty Edit DMI panel with its short hint line;
    // the menu starts with the hint line of the panel it draws now.
    ui::show_text(1, 25, bios::inventory.structure_count == 0 ? ui::hint_menu_no_enter : ui::hint_browse);
  }
  run_main_menu();
  end_screen();
  return 0;
}

void reset_interactive_state() {
  start_directory.clear();
  ui::reset_screen();
  ui::reset_line_editor();
  reset_menu();
}

}  // namespace app
