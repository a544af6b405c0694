// The main menu's action table, in menu order. Each module that provides an action
// fills its entry here; an empty entry does nothing.
#include "app/session.h"
#include "forms/add_structure.h"
#include "forms/browser.h"
#include "pool/save_load.h"

namespace app {

const std::array<MenuAction, kMenuItems> built_in_menu_actions = {
    [](Session& s) { forms::edit_dmi_action(s.panels); },               // "Edit DMI": the structure browser
    [](Session& s) { forms::add_dmi_action(s.panels); },                // "Add DMI": the add list
    [](Session& s) { pool::load_dmi_file_action(s.panels, s.files); },  // "Load DMI FILE"
    [](Session& s) { pool::save_dmi_file_action(s.panels, s.files); },  // "Save DMI FILE"
};

}  // namespace app
