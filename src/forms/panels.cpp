#include "forms/panels.h"

#include "forms/browser.h"
#include "forms/component_form.h"
#include "ui/colours.h"
#include "ui/line_editor.h"

namespace forms {

Panels::Panels(bios::Dmi& d, ui::Input& i, const TypeRegistry& r)
    : dmi(d), input(i), registry(r), form(*this) {}

namespace {

const char* const kDeleteAllBox[] = {"\x05"
                                     "8   *** Delete all DMI structure progressing ***  ",
                                     "\x0F"
                                     "\x10"
                                     "            === Please Wait a moment ===         $"};
const char* const kTransferBox[] = {"\x0A"
                                    "8 *** Transfer DMI file to DMI pool progressing *** ",
                                    "\x0F"
                                    "\x10"
                                    "             === Please Wait a moment ===          $"};

}  // namespace

void Panels::deleting_all() { ui::open_window(26, 9, kDeleteAllBox); }
void Panels::transferring() { ui::open_window(25, 9, kTransferBox); }

void Panels::show_status() { forms::show_status(*this); }

void Panels::structure_deleted() { forms::structure_deleted(*this); }

// Key names in foreground 15 on background 0, the rest in foreground 7.

const char* const hint_menu[] = {HINT_KEY "\x18\x19\x1B\x1A" HINT_TEXT "-Move cursor " HINT_KEY
                                          "ENTER" HINT_TEXT "-Accept " HINT_KEY "DEL" HINT_TEXT
                                          "-Delete " HINT_KEY "ESC" HINT_TEXT "-Abort&Exit"
                                          "                         $"};
const char* const hint_browse[] = {HINT_KEY "\x18\x19\x1B\x1A" HINT_TEXT "-Move cursor " HINT_KEY
                                            "ENTER" HINT_TEXT "-Accept " HINT_KEY "DEL" HINT_TEXT
                                            "-Delete " HINT_KEY "ESC" HINT_TEXT "-Abort&Exit  " HINT_KEY
                                            "F2" HINT_TEXT "-Raw view"
                                            "            $"};
const char* const hint_menu_no_enter[] = {HINT_KEY "\x1B\x1A" HINT_TEXT "-Move cursor " HINT_KEY
                                                   "ESC" HINT_TEXT "-Abort"
                                                   "                                                $"};

}  // namespace forms
