// The per-type tables of the component form, indexed by structure type 0 to 15:
// how each type is named, labelled, shown, edited, added and protected.
#pragma once

#include <cstdint>

#include "ui/screen_text.h"

namespace forms {

inline constexpr int kFormTypes = 16;
inline constexpr int kEditableFields = 13;

// One-string ScreenText lists: the short name in the browser and the add list
// (foreground 4 on background 3), the long name in the form header (foreground 6
// on background 7).
extern const ui::ScreenText type_short_names[kFormTypes];
extern const ui::ScreenText type_long_names[kFormTypes];
// The short names as plain text (their widths centre them in the list area).
extern const char* const type_short_name_text[kFormTypes];

// Per type the field labels, printed at column 25 from row 8 down; a field's index
// is its position in this list.
extern const ui::ScreenText type_labels[kFormTypes];

// 1: the type is offered by the add list.
extern const uint8_t type_addable[kFormTypes];
// 0: structures of the type open show-only and cannot be deleted.
extern const uint8_t type_editable[kFormTypes];
// Rows for types 0 to 14 (type 15's editor never asks): 1 = the field may change.
extern const uint16_t field_editable[kFormTypes - 1][kEditableFields];

// The field_editable word for (type, field); 0 where the table has no entry.
uint16_t field_editable_word(uint8_t type, uint8_t field);

// The display and edit operations of each type, its new-structure bytes and its
// special rules are the editor registry's (editors/registry.h).

}  // namespace forms
