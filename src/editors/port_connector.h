// Port Connector Information (type 8): the internal and external reference
// designators, the two connector types and the port type.
#pragma once

#include "editors/registry.h"

namespace editors {

void display_port_connector();
void edit_port_connector();
extern const TypeEditor port_connector_editor;

}  // namespace editors
