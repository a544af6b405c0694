// The PC speaker and the millisecond delay. Tones are recorded; a real machine
// rings the terminal bell once for a sound and really waits.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Speaker {
 public:
  struct Tone {
    unsigned frequency;  // Hz; 0 is silence
    unsigned milliseconds;
    bool operator==(const Tone&) const = default;
  };
  void sound(unsigned frequency) { frequency_ = frequency; }
  void nosound() { frequency_ = 0; }
  void delay(unsigned milliseconds);

  std::vector<Tone> tones;  // what was heard, in order
  bool real_time = false;   // really wait and ring the bell

 private:
  unsigned frequency_ = 0;
  bool rang_ = false;
};

}  // namespace platform
