// The flags of one form's edit session that the component form, the structure
// editors and the value editors share (16-bit words, all 0 when a form opens).
#pragma once

#include <cstdint>

namespace ui {

struct FormFlags {
  uint16_t add_mode = 0;                // the form builds a new structure
  uint16_t show_only_mode = 0;          // the open structure may only be viewed
  uint16_t value_change_refused = 0;    // result of check_value_change
  uint16_t string_read_only = 0;        // result of check_string_change
  uint16_t show_only_notice_shown = 0;  // the show-only notice was shown and the form redrawn
  uint8_t bit_list_field = 0;           // the field index whose bit list is open
  // The show-only exception (the BIOS Information's "BIOS ROM is socketed"): the
  // check list changed the one bit a show-only form lets change, and the form
  // title now asks for F10.
  uint16_t socketed_bit_changed = 0;
  uint8_t f10_prompt_shown = 0;
};

}  // namespace ui
