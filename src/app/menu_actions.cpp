// The main menu's action table, in menu order. Each module that provides an action
// fills its entry here; an empty entry does nothing.
#include "app/menu.h"
#include "forms/add_structure.h"
#include "forms/browser.h"
#include "pool/save_load.h"

namespace app {

MenuAction menu_actions[kMenuItems] = {
    forms::edit_dmi_action,  // "Edit DMI": the structure browser
    forms::add_dmi_action,   // "Add DMI": the add list
    pool::load_dmi_file_action,  // "Load DMI FILE"
    pool::save_dmi_file_action,  // "Save DMI FILE"
};

}  // namespace app
