// The box-and-line editor: message boxes and questions, one-line text inputs (file
// names, directories) and the string fields of the forms, each a function of its
// own with a typed result. A box saves the screen under it and puts it back when it
// closes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/form_flags.h"
#include "ui/keyboard.h"
#include "ui/screen_text.h"

namespace ui {

// A box with a double-line frame round it, or without one.
enum class BoxFrame : uint8_t { None, Framed };

// A message box: `lines` in a box whose text starts one column right of and one row
// below (column, row) when framed (at it when not), moved back onto the screen where
// it would leave it, until a key; the screen under it is put back. Returns the key.
uint16_t message_box(Input& input, uint8_t column, uint8_t row, ScreenText lines,
                     BoxFrame frame = BoxFrame::Framed);
// A question in such a box: true when the key that answers it is yes (Y or y).
bool ask(Input& input, uint8_t column, uint8_t row, ScreenText lines, BoxFrame frame = BoxFrame::Framed);
// A framed message box left on the screen while the work goes on.
void open_window(uint8_t column, uint8_t row, ScreenText lines);

// Where a one-line input edits its value.
struct InputArea {
  // The area ends at column 79 and a longer value scrolls within it (else it is
  // max_length columns wide).
  bool clip = false;
  // The area stays on the screen when the input ends (else the cells under it are
  // put back).
  bool stays = false;
};

// How a text input ended: Enter and F10 keep what was typed, Esc gives it up.
enum class InputEnd : uint8_t { Enter, F10, Esc };
struct TextInput {
  InputEnd end;
  std::string text;  // the text typed (Enter, F10), or the text given (Esc)
};
// A text input (a file name, a directory) at (column, row) of at most max_length
// characters, starting from `text` (cut to max_length); the hint line of text inputs
// on row 25. Up and Down mean nothing in it.
TextInput input_text(Input& input, uint8_t column, uint8_t row, std::string_view text, uint16_t max_length,
                     InputArea area = {});

// How a form's string field ended: the key (Enter, F10, Esc, Up or Down; F3 and F4
// with device keys) and the text, kept whichever key it was. A read-only string
// (the form's string_read_only) ends at the first key, unchanged.
struct FieldEdit {
  uint16_t key;
  std::string text;
};
// The string field of a form at (column, row), at most max_length characters. form:
// the flags of the form's edit session (its show-only mode chooses the hint line,
// string_read_only keeps the value), or nullptr for a form without them. device_keys:
// F3 and F4 end it too, and the hint line names them.
FieldEdit edit_form_field(Input& input, const FormFlags* form, uint8_t column, uint8_t row,
                          std::string_view text, uint16_t max_length, InputArea area = {.clip = true},
                          bool device_keys = false);

// ---- going away once the structure editors use the functions above ----

// edit_field flags.
inline constexpr uint8_t kFramed = 0x01;
inline constexpr uint8_t kFormField = 0x02;
inline constexpr uint8_t kNoWait = 0x04;
inline constexpr uint8_t kClipValue = 0x20;
inline constexpr uint8_t kDeviceKeys = 0x40;

// The former single entry point, kept for the structure editors (src/editors) until
// they call the functions above: one of them chosen by the flags, the key that
// ended it left in last_key and the text written back into `text`. labels: the
// box's lines, or nullptr for text input. text: at least max_length + 1 bytes, or
// nullptr in a message box (max_length 0). first_key: non-zero lets the key already
// in last_key start a new value. form: for a form field (kFormField), the flags of
// the form's edit session.
void edit_field(Input& input, uint8_t column, uint8_t row, ScreenText labels, char* text, uint16_t max_length,
                uint8_t flags, uint8_t first_key, const FormFlags* form = nullptr);

// Hint lines for row 25.
extern const char* const hint_text_input[];
extern const char* const hint_string_field[];
extern const char* const hint_device_field[];
extern const char* const hint_show_only[];

}  // namespace ui
