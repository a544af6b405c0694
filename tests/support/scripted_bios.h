// The BIOS probe of the scripted machine: it logs every DMI function call with its
// request bytes, makes a chosen call answer a chosen code, can stop the program
// after a change as a kill would, and can stand in for the flash as a BIOS of the
// test's own making.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "pc/pnp_bios.h"

namespace support {

class ScriptedBios : public platform::BiosProbe {
 public:
  // Every call so far, in order, with its answer.
  std::vector<platform::BiosCall> calls;
  // The nth change (Set DMI Structure with Control 1, 1-based) answers `code`; a
  // request only to be checked (Control 0) is answered as the flash answers it.
  void fail_set_call(unsigned nth, uint16_t code) { set_failures_[nth] = code; }
  // The nth Get DMI Structure (1-based) answers `code`.
  void fail_get_call(unsigned nth, uint16_t code) { get_failures_[nth] = code; }
  // Get DMI Information answers `code` (0: as the flash answers it).
  void fail_information(uint16_t code) { information_result_ = code; }
  // Runs after every change (Control 1) has been answered: a test can stop the
  // program there as a kill would.
  std::function<void()> after_change;
  // Answers Get DMI Structure instead of the flash (a refusal chosen by
  // fail_get_call comes first).
  std::function<uint16_t(uint16_t* structure, uint8_t* buffer)> structure_source;
  unsigned set_calls() const { return set_count_; }  // changes (Control 1) so far
  unsigned get_calls() const { return get_count_; }  // Get DMI Structure calls so far

  std::optional<uint16_t> answer(const platform::BiosCall& call, uint16_t* structure,
                                 uint8_t* buffer) override;
  void returned(const platform::BiosCall& call) override;

 private:
  std::map<unsigned, uint16_t> set_failures_, get_failures_;
  uint16_t information_result_ = 0;
  unsigned set_count_ = 0, get_count_ = 0;
};

}  // namespace support
