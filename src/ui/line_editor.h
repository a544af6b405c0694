// The one box-and-line editor: message and question boxes, file-name inputs and
// the string fields of the structure forms. It saves the screen under its box,
// puts it back when it closes, and leaves the key that ended it in the run's
// last_key.
#pragma once

#include <cstdint>

#include "ui/form_flags.h"
#include "ui/keyboard.h"
#include "ui/screen_text.h"

namespace ui {

// edit_field flags.
inline constexpr uint8_t kFramed = 0x01;
inline constexpr uint8_t kFormField = 0x02;
inline constexpr uint8_t kNoWait = 0x04;
inline constexpr uint8_t kClipValue = 0x20;
inline constexpr uint8_t kDeviceKeys = 0x40;

// labels: the box's lines, or nullptr for text input. text: at least max_length + 1
// bytes, or nullptr in a message box (max_length 0). A value longer than its area
// scrolls within it. first_key: non-zero lets the key already in last_key start a
// new value. form: for a form field (kFormField), the flags of the form's edit
// session: its show-only mode chooses the hint line, and a read-only string
// (string_read_only) ends at the first key, unchanged.
void edit_field(Input& input, uint8_t column, uint8_t row, ScreenText labels, char* text, uint16_t max_length,
                uint8_t flags, uint8_t first_key, const FormFlags* form = nullptr);

// A framed message box left on the screen while the work goes on: edit_field as a
// message box (flags 05h: framed, no key awaited).
void open_window(uint8_t column, uint8_t row, ScreenText lines);

// Hint lines for row 25.
extern const char* const hint_text_input[];
extern const char* const hint_string_field[];
extern const char* const hint_device_field[];
extern const char* const hint_show_only[];

}  // namespace ui
