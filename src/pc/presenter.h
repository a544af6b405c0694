// What shows the video memory to a person: the terminal presenter of a real run;
// none on a scripted machine, where tests read the video memory directly.
#pragma once

#include <string>

namespace platform {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Takes over the terminal for the full screen. False, with a message, when it
  // cannot (standard input or output is not a terminal, no terminal description).
  virtual bool start(std::string& error) = 0;
  // Gives the terminal back exactly as it was.
  virtual void stop() = 0;
  // Brings the terminal up to date with the video memory and the cursor.
  virtual void present() = 0;
  // Before the full screen is set up: prints one row of the video memory (1-based)
  // as a plain line of text on the terminal.
  virtual void print_row(int row) = 0;
};

// The installed machine's presenter, or nothing on a scripted machine.
bool screen_start(std::string& error);
void screen_stop();
void screen_present();
void screen_print_row(int row);

}  // namespace platform
