#include "editors/system_or_board.h"

#include "editors/editor.h"

namespace editors {

namespace {

// Formatted length 8: the string numbers of the manufacturer, the product name,
// the version and the serial number at 04h to 07h.
constexpr FieldLayout kFields[] = {
    {FieldKind::String, 8, 45, 0x04},
    {FieldKind::String, 9, 40, 0x05},
    {FieldKind::String, 10, 35, 0x06},
    {FieldKind::String, 11, 41, 0x07},
};

constexpr EditorLayout kSystemOrBoard = {
    .fixed_length = 8,
    .fields = kFields,
    .field_count = 4,
};

}  // namespace

void display_system_or_board() { display_structure(kSystemOrBoard); }
void edit_system_or_board() { run_editor(kSystemOrBoard); }

}  // namespace editors
