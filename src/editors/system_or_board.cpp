#include "editors/system_or_board.h"

#include "editors/editor.h"

namespace editors {

namespace {

// Formatted length 8: the string numbers of the manufacturer, the product name,
// the version and the serial number at 04h to 07h.
constexpr Field kFields[] = {
    string_field(0x04, 45),
    string_field(0x05, 40),
    string_field(0x06, 35),
    string_field(0x07, 41),
};

constexpr EditorLayout kSystemOrBoard = {.fixed_length = 8, .fields = kFields};

}  // namespace

void display_system_or_board() { display_structure(kSystemOrBoard); }
void edit_system_or_board() { run_editor(kSystemOrBoard); }

const TypeEditor system_or_board_editor = {
    .display = display_system_or_board, .edit = edit_system_or_board, .layout = &kSystemOrBoard};

}  // namespace editors
