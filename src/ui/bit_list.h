// The pop-up check list with which every bit-flag field of the structure editors
// is viewed and changed: one line per bit with " YES " or " NO  " after it, moved
// over with Up and Down and toggled with + and -.
#pragma once

#include <cstdint>
#include <span>

#include "ui/form_flags.h"
#include "ui/keyboard.h"
#include "ui/screen_text.h"

namespace ui {

// The form a check list is opened from: its edit session's flags and what it says
// about its fields. The component form's edit session is one.
class BitListForm {
 public:
  virtual ~BitListForm() = default;
  virtual FormFlags& flags() = 0;
  // The form's field_editable word for a field index of the open structure's type.
  virtual uint16_t field_editable(uint8_t field) const = 0;
  // The one bit of a field that may still change while the form is show-only; -1
  // when there is none.
  virtual int show_only_bit(uint8_t field) const = 0;
  // The form's show-only notice: waits for a key, redraws the form and sets
  // show_only_notice_shown.
  virtual void show_only_notice() = 0;
};

// items: entry j names bit j, ended by an empty string; an entry whose first
// character is "$" is a bit that is not shown; every shown entry ends in "$".
// `bits` holds the field's bytes, bit j in bit j mod 8 of byte j / 8: the items of
// bits beyond its bytes are not shown (a structure too short to hold them). The
// field is the form's bit_list_field. Up, Down, PgUp, PgDn, Home and End move over
// the items. When the list ends with Enter or F10, `bits` receives the new bits.
// Returns the key that ended it: Enter, F10, Esc, or the key that closed the
// show-only notice after a refused change.
uint16_t edit_bit_list(Input& input, BitListForm& form, uint8_t column, uint8_t row, const char* title,
                       const char* const* items, std::span<uint8_t> bits);

// Hint line while a list that may be changed is open.
extern const char* const hint_bit_list[];

// Form titles the list prints on row 4 (the component form prints the same ones).
extern const char* const title_edit[];
extern const char* const title_show_only[];
extern const char* const title_press_f10[];

}  // namespace ui
