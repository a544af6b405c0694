/*
 * Logs each delay as a tone at the current frequency, then in real time rings at most once and
 * sleeps.
 */
#include "pc/speaker.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace platform {

void Speaker::delay(unsigned milliseconds) {
  tones.push_back({frequency_, milliseconds});
  if (!real_time) return;
  if (frequency_ != 0 && !rang_ && ::isatty(2)) {
    rang_ = true;
    (void)!::write(2, "\a", 1);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
