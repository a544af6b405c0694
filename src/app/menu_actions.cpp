// The main menu's action table, in menu order: each item's panel, drawn and handed
// keys. Each module that provides a panel fills its entry here; an empty entry does
// nothing.
#include "app/session.h"
#include "forms/add_structure.h"
#include "forms/browser.h"
#include "pool/save_load.h"

namespace app {

const std::array<MenuAction, kMenuItems> built_in_menu_actions = {
    // "Edit DMI": the structure browser
    MenuAction{[](Session& s) { forms::edit_dmi_action(s.panels); },
               [](Session& s, uint16_t key) { return forms::edit_dmi_key(s.panels, key); }},
    // "Add DMI": the add list
    MenuAction{[](Session& s) { forms::add_dmi_action(s.panels); },
               [](Session& s, uint16_t key) { return forms::add_dmi_key(s.panels, key); }},
    // "Load DMI FILE"
    MenuAction{[](Session& s) { pool::load_dmi_file_action(s.panels, s.files); },
               [](Session& s, uint16_t key) { return pool::load_dmi_file_key(s.panels, s.files, key); }},
    // "Save DMI FILE"
    MenuAction{[](Session& s) { pool::save_dmi_file_action(s.panels, s.files); },
               [](Session& s, uint16_t key) { return pool::save_dmi_file_key(s.panels, s.files, key); }},
};

}  // namespace app
