// The interactive modes of the program: the screen, the optional load of the pool
// file named on the command line, and the main menu until the user quits.
#pragma once

#include <string>

#include "app/session.h"

namespace app {

// Shows the low-memory message on the line below the cursor.
void show_low_memory_message();

// Runs the screen and the main menu. `load_confirmed`: the user answered yes to
// loading the command line's pool file `file` (in the session's pool_image).
// Returns the exit status.
int run_interactive(Session& session, bool load_confirmed, const std::string& file = "");

}  // namespace app
