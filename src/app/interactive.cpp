#include "app/interactive.h"

#include "platform/machine.h"
#include "ui/line_editor.h"
#include "ui/screen.h"

namespace app {

// The full-screen program is being built; until it is, the interactive modes end
// here, after their work on standard output, and leave the flash as it was.
void show_low_memory_message() {
  platform::machine().dos.write_stdout("\nBase memory not enough. Can't run POOLEDIT.EXE...");
}

int run_interactive(bool load_confirmed) {
  platform::machine().dos.write_stdout(
      load_confirmed ? "\nThe full-screen menu is not available in this build; the flash was not changed.\n"
                     : "\nThe full-screen menu is not available in this build.\n");
  return 0;
}

void reset_interactive_state() {
  ui::reset_screen();
  ui::reset_line_editor();
}

}  // namespace app
