// Scripted keys that let a test look at the machine each time the program waits
// for a key: the probe runs before every key is handed over (with the index of
// that key), so a test can see the screen and the cursor in the middle of a run.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "pc/keyboard.h"
#include "pc/machine.h"

namespace support {

class ProbeKeys : public platform::KeySource {
 public:
  using Probe = std::function<void(size_t index)>;
  ProbeKeys(std::vector<uint16_t> keys, Probe probe)
      : keys_(keys.begin(), keys.end()), probe_(std::move(probe)) {}

  std::optional<uint16_t> next_key(int) override {
    if (probe_) probe_(index_);
    if (keys_.empty()) throw platform::KeyScriptEnded();
    ++index_;
    const uint16_t k = keys_.front();
    keys_.pop_front();
    return k;
  }

  // Installs a probing script as the installed machine's key source.
  static void install(std::vector<uint16_t> keys, Probe probe) {
    platform::machine().keyboard.set_source(std::make_unique<ProbeKeys>(std::move(keys), std::move(probe)));
  }

 private:
  std::deque<uint16_t> keys_;
  Probe probe_;
  size_t index_ = 0;
};

}  // namespace support
