// What an editor asks the form to send when it ends with F10: its Set DMI Structure
// requests, in the order they go to the BIOS. The editor builds them; the component
// form sends them as one (commit_change): every request is taken, or none is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "bios/dmi_services.h"

namespace forms {

struct Change {
  enum class Kind : uint8_t {
    Send,     // `request` is sent
    Refused,  // a request the editor could not build: `code` is reported, and nothing is sent
    // The structure `original` is replaced by `replacement` under its handle, as one
    // journaled replacement (bios::replace_structure); after a refused addition the
    // status line's note says the original stayed.
    Replace,
  };
  Kind kind = Kind::Send;
  bios::DmiRequest request;
  uint16_t code = 0;
  std::vector<uint8_t> original, replacement;

  static Change send(bios::DmiRequest request) { return {Kind::Send, std::move(request), 0, {}, {}}; }
  // An AddStructure request for the structure `image`.
  static Change add(const std::vector<uint8_t>& image, uint32_t change_mask) {
    return send(bios::add_request(image, change_mask));
  }
  static Change refused(uint16_t code) { return {Kind::Refused, {}, code, {}, {}}; }
  static Change replace(std::vector<uint8_t> original, std::vector<uint8_t> replacement) {
    return {Kind::Replace, {}, 0, std::move(original), std::move(replacement)};
  }
};

using Changes = std::vector<Change>;

}  // namespace forms
