#include "editors/system_or_board.h"

#include "editors/editor.h"

namespace editors {

namespace {

// Formatted length 8: the string numbers of the manufacturer, the product name,
// the version and the serial number at 04h to 07h.
constexpr Field kFields[] = {
    string_field("Manufacturer Name :", 0x04),
    string_field("Product Name :", 0x05),
    string_field("Version :", 0x06),
    string_field("Serial Number :", 0x07),
};

constexpr EditorLayout kSystemOrBoard = {.fixed_length = 8, .fields = kFields};

void display_system_or_board(forms::EditSession& form) { display_structure(form, kSystemOrBoard); }
forms::Changes edit_system_or_board(forms::EditSession& form) { return run_editor(form, kSystemOrBoard); }

}  // namespace

const forms::TypeDescriptor system_type = {.type = 1,
                                           .form_name = "System Information",
                                           .fields = kFields,
                                           .display = display_system_or_board,
                                           .edit = edit_system_or_board};
const forms::TypeDescriptor base_board_type = {.type = 2,
                                               .form_name = "Base Board Information",
                                               .fields = kFields,
                                               .display = display_system_or_board,
                                               .edit = edit_system_or_board};

}  // namespace editors
