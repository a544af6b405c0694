// The flags the component form, the structure editors and the value editors share
// (16-bit words, all 0 at load).
#pragma once

#include <cstdint>

namespace ui {

extern uint16_t add_mode;                // the form builds a new structure
extern uint16_t show_only_mode;          // the open structure may only be viewed
extern uint16_t change_pending;          // a filled-in SetRequest waits to be sent
extern uint16_t value_change_refused;    // result of check_value_change
extern uint16_t string_read_only;        // result of check_string_change
extern uint16_t show_only_notice_shown;  // the show-only notice was shown and the form redrawn
extern uint8_t bit_list_field;           // the field index whose bit list is open

void reset_form_flags();

}  // namespace ui
