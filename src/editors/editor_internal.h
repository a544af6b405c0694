// What the files of the common editor share among themselves: the working copies
// (editor_values.cpp), the view (editor_view.cpp), the requests
// (editor_requests.cpp) and the key loop (editor.cpp). The types' modules use
// editor.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "editors/editor.h"
#include "ui/screen_areas.h"

namespace editors {

// The form's background: what a value's cells go back to when it is erased.
using ui::kFormColour;

using forms::width_mask;
// The largest value a field can hold: its bits of the stored value.
uint64_t field_maximum(const Field& f);
// The string a field shows as stored: the one its number byte (at `offset`) names,
// or its fixed number.
std::string_view stored_string(const forms::OpenStructure& stored, const Field& f, uint8_t offset);
// The operations of a type without any of its own.
const TypeOperations& no_operations();

}  // namespace editors
