#include "editors/without_editor.h"

#include "ui/form_flags.h"

namespace editors {

void edit_without_editor() { ui::show_only_mode = 0; }

const TypeEditor without_editor = {.edit = edit_without_editor};

}  // namespace editors
