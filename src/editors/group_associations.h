// Group Associations (type 14).
#pragma once

#include "editors/registry.h"

namespace editors {

void display_group_associations();
void edit_group_associations();

extern const TypeEditor group_associations_editor;

}  // namespace editors
