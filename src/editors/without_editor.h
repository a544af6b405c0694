// The registry entry of a type whose editor is not written yet: its form shows the
// header and labels, and Enter leaves it at once as Esc would.
#pragma once

#include "editors/registry.h"

namespace editors {

void edit_without_editor();
extern const TypeEditor without_editor;

}  // namespace editors
