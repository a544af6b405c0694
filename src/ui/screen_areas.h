// The screen's areas and their colours, named once: the menu bar's rows above,
// the list panel on the left (the structure browser, the add list), the form area
// on the right (its title line, then the fields), and the status line below.
// Columns and rows count from 1, as ui::fill_window takes them.
#pragma once

#include <cstdint>

namespace ui {

struct ScreenArea {
  uint8_t left, top, right, bottom;
};

// The list panel: the structure browser's and the add list's rows.
inline constexpr ScreenArea kListArea{2, 4, 20, 23};
// The form area: a form's title line and its fields below it.
inline constexpr ScreenArea kFormArea{22, 4, 79, 23};
inline constexpr ScreenArea kFormTitleLine{22, 4, 79, 4};
inline constexpr ScreenArea kFormFieldsArea{22, 5, 79, 23};

// Background x 16 + foreground.
inline constexpr uint8_t kListColour = 0x37;  // cyan panel, grey text
inline constexpr uint8_t kFormColour = 0x77;  // grey form

}  // namespace ui
