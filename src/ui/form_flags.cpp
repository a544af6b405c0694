/*
 * Keeps form edit flags as namespace-wide variables, which hold their values until
 * reset_form_flags zeroes them.
 */
#include "ui/form_flags.h"

namespace ui {

uint16_t add_mode = 0;
uint16_t show_only_mode = 0;
uint16_t change_pending = 0;
uint16_t value_change_refused = 0;
uint16_t string_read_only = 0;
uint16_t show_only_notice_shown = 0;
uint8_t bit_list_field = 0;

// A flag added above must be cleared here too, or its old value survives the reset.
void reset_form_flags() {
  add_mode = show_only_mode = change_pending = value_change_refused = string_read_only =
      show_only_notice_shown = 0;
  bit_list_field = 0;
}

}  // namespace ui
