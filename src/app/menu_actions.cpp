// The main menu's action table, in menu order. Each module that provides an action
// fills its entry here; an empty entry does nothing.
#include "app/menu.h"

namespace app {

MenuAction menu_actions[kMenuItems] = {
    nullptr,  // "Edit DMI": the structure browser
    nullptr,  // "Add DMI": the add list
    nullptr,  // "Load DMI FILE"
    nullptr,  // "Save DMI FILE"
};

}  // namespace app
