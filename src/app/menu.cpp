#include "app/menu.h"

#include "bios/inventory.h"
#include "forms/add_structure.h"
#include "forms/raw_view.h"
#include "ui/key_result.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace app {

const uint8_t menu_columns[kMenuItems + 2] = {3, 14, 24, 40, 56, 0};

// Colour escapes: foreground f on background b is the pair f + 1, b + 1.
#define GREY_ON_BLACK "\x08\x01"
#define YELLOW_ON_BLACK "\x0F\x01"
#define BAR "\x08\x07"        // blanks and brackets of the menu bar: 7 on 6
#define BAR_NAME "\x0C\x07"   // item names: 11 on 6
#define FRAME "\x0B\x07"      // the frame: 10 on 6
#define TRACK_END "\x10\x06"  // the scroll track's triangles: 15 on 5
#define TRACK "\x08\x06"      // the scroll track: 7 on 5
#define H19 "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
#define D19 "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
#define S19 "                   "
#define H58 H19 H19 H19 "\xC4"
#define D58 D19 D19 D19 "\xCD"
#define S58 S19 S19 S19 " "
// Columns 2 to 80 of a working row: the list area, the divider, the form area, the
// right edge.
#define FRAME_ROW FRAME S19 "\xB3" S58 "\xBA"

namespace {

// Row 1: the title and version notice; printing stops at column 80.
const char kTitleRow[] = GREY_ON_BLACK "   " YELLOW_ON_BLACK "Tabrix  Version " TABRIX_VERSION
                                       "  DMI structure editor" GREY_ON_BLACK S58 S19;
const char kMenuBarRow[] = BAR " [" BAR_NAME "Edit DMI" BAR "] [" BAR_NAME "Add DMI" BAR "] [" BAR_NAME
                               "Load DMI FILE" BAR "] [" BAR_NAME "Save DMI FILE" BAR "]" S19 "        ";
const char kFrameTopRow[] = FRAME "\xD6" H19 "\xC2" H58 "\xB7";
const char kFirstWorkRow[] = TRACK_END "\x1E" FRAME_ROW;
const char kWorkRow[] = TRACK "\xB1" FRAME_ROW;
const char kLastWorkRow[] = TRACK_END "\x1F" FRAME_ROW;
// No colour change: the frame's colour carries over from row 23.
const char kFrameBottomRow[] = "\xC8" D19 "\xCF" D58 "\xBC$";

}  // namespace

const char* const main_screen_text[] = {
    kTitleRow, kMenuBarRow, kFrameTopRow, kFirstWorkRow, kWorkRow, kWorkRow, kWorkRow,     kWorkRow,
    kWorkRow,  kWorkRow,    kWorkRow,     kWorkRow,      kWorkRow, kWorkRow, kWorkRow,     kWorkRow,
    kWorkRow,  kWorkRow,    kWorkRow,     kWorkRow,      kWorkRow, kWorkRow, kLastWorkRow, kFrameBottomRow};

const char* const quit_prompt[] = {GREY_ON_BLACK S19 "          "
                                                     "\x05\x10"
                                                     "<<<  Quit  (Y/N)?  >>>" GREY_ON_BLACK S19 "      $"};

#undef GREY_ON_BLACK
#undef YELLOW_ON_BLACK
#undef BAR
#undef BAR_NAME
#undef FRAME
#undef TRACK_END
#undef TRACK
#undef H19
#undef D19
#undef S19
#undef H58
#undef D58
#undef S58
#undef FRAME_ROW

namespace {

void highlight_current_item(const Session& session) {
  const int8_t item = session.menu_item;
  ui::invert_area(menu_columns[item], 2, static_cast<uint8_t>(menu_columns[item + 1] - 4), 2);
}

// The hint line after an action handled a key: without Enter and Del where the
// panel offers nothing to act on.
ui::ScreenText hint_after_action(const Session& session) {
  const int8_t menu_item = session.menu_item;
  const bool nothing_to_act_on = menu_item == 2 || menu_item == 3 ||
                                 (menu_item == 1 && forms::nothing_to_add(session.panels)) ||
                                 (menu_item == 0 && session.dmi.inventory.structure_count == 0);
  if (menu_item == 0 && !nothing_to_act_on) return forms::hint_browse;
  return nothing_to_act_on ? forms::hint_menu_no_enter : forms::hint_menu;
}

// The hint line after a move or the quit question. The Load and Save actions print
// theirs themselves when their panel is drawn.
void show_item_hint(const Session& session) {
  const int8_t menu_item = session.menu_item;
  const bool nothing_to_act_on = (menu_item == 1 && forms::nothing_to_add(session.panels)) ||
                                 (menu_item == 0 && session.dmi.inventory.structure_count == 0);
  if (menu_item == 0 && !nothing_to_act_on)
    ui::show_text(1, 25, forms::hint_browse);
  else
    ui::show_text(1, 25, nothing_to_act_on ? forms::hint_menu_no_enter : forms::hint_menu);
}

}  // namespace

ui::KeyResult run_menu_action(Session& session, std::optional<uint16_t> key) {
  forms::Panels& panels = session.panels;
  if (session.previous_menu_item == 0)
    panels.browse_list.erase_marker();
  else if (session.previous_menu_item == 1)
    panels.add_list.erase_marker();
  const MenuAction& action = session.menu_actions[static_cast<size_t>(session.menu_item)];
  if (!key) {
    if (action.draw) action.draw(session);
    return ui::KeyResult::Handled;
  }
  return action.on_key ? action.on_key(session, *key) : ui::KeyResult::Ignored;
}

void run_main_menu(Session& session) {
  ui::Input& input = session.input;
  int8_t& menu_item = session.menu_item;
  highlight_current_item(session);
  run_menu_action(session);  // the first item's panel, its list drawn
  for (;;) {
    const uint16_t k = input.read_key();
    session.previous_menu_item = static_cast<uint8_t>(menu_item);
    switch (k) {
      case ui::key::Esc: {
        highlight_current_item(session);  // no item is highlighted while the question stands
        ui::show_text(1, 25, quit_prompt);
        const bool quit = ui::is_yes(input.read_key());
        show_item_hint(session);
        if (quit) return;
        highlight_current_item(session);
        break;
      }
      case ui::key::Enter:
      case ui::key::Up:
      case ui::key::Down:
      case ui::key::Del:
      case ui::key::PgUp:
      case ui::key::PgDn:
      case ui::key::Home:
      case ui::key::End:
      case forms::kRawViewKey:
        // A cursor move leaves the hint line; after anything else (a form, a box, a
        // dialog) it is written again.
        if (run_menu_action(session, k) != ui::KeyResult::Moved)
          ui::show_text(1, 25, hint_after_action(session));
        break;
      case ui::key::Left:
      case ui::key::Right:
        highlight_current_item(session);
        if (k == ui::key::Left)
          menu_item = static_cast<int8_t>(menu_item == 0 ? kMenuItems - 1 : menu_item - 1);
        else
          menu_item = static_cast<int8_t>(menu_item == kMenuItems - 1 ? 0 : menu_item + 1);
        show_item_hint(session);
        highlight_current_item(session);
        run_menu_action(session);  // the new item's panel, its list drawn
        break;
      default: break;
    }
  }
}

}  // namespace app
