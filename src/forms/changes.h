// What an editor asks the form to send when it ends with F10: its Set DMI Structure
// requests and what comes between them, in the order they go to the BIOS. The
// editor builds them; the component form sends them (commit_change), reporting
// each outcome on the status line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "bios/dmi_services.h"

namespace forms {

struct Change {
  enum class Kind : uint8_t {
    Send,    // `request` is sent; its outcome is reported
    Follow,  // as Send, when the request sent before it was taken (a later twin of a value)
    // As Send, when the change at place `after` of the list was sent and refused (a
    // twin's own value, which goes where its value or its following did not)
    IfRefused,
    Refused,    // a request the editor could not build: `code` is reported in its place, nothing is sent
    ReadAgain,  // the structure is read again from the BIOS (after the string requests)
    // The structure `original` is replaced by `replacement` under its handle, as one
    // journaled replacement (bios::replace_structure); its outcome is reported, and
    // after a refused addition the status line's note says the original stayed.
    Replace,
  };
  Kind kind = Kind::Send;
  bios::DmiRequest request;
  uint16_t code = 0;
  std::vector<uint8_t> original, replacement;
  size_t after = 0;

  static Change send(bios::DmiRequest request) { return {Kind::Send, std::move(request), 0, {}, {}, 0}; }
  static Change follow(bios::DmiRequest request) { return {Kind::Follow, std::move(request), 0, {}, {}, 0}; }
  static Change if_refused(bios::DmiRequest request, size_t after) {
    return {Kind::IfRefused, std::move(request), 0, {}, {}, after};
  }
  static Change refused(uint16_t code) { return {Kind::Refused, {}, code, {}, {}, 0}; }
  static Change read_again() { return {Kind::ReadAgain, {}, 0, {}, {}, 0}; }
  static Change replace(std::vector<uint8_t> original, std::vector<uint8_t> replacement) {
    return {Kind::Replace, {}, 0, std::move(original), std::move(replacement), 0};
  }
};

using Changes = std::vector<Change>;

}  // namespace forms
