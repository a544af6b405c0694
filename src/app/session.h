// One program run: everything its parts share from start-up to the end, handed down
// to each part as the piece it works on. A run owns the keyboard as the program
// reads it, the BIOS access with the structure inventory, the main menu and its
// panels (with the component form's edit session and the registry of structure
// types), the file dialog's directory and names, and the command line's pool image.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bios/dmi.h"
#include "forms/panels.h"
#include "pool/file_dialog.h"
#include "pool/pool_file.h"
#include "ui/key_result.h"
#include "ui/keyboard.h"

namespace app {

struct Session;

inline constexpr int kMenuItems = 4;
// The panel of a main-menu item, as the main loop uses it: drawn whole when the
// item becomes current, and handed the keys the loop does not handle itself, to
// which it answers what it did (a cursor move leaves the hint line as it is; after
// anything else the loop writes it again). An entry without functions does nothing.
struct MenuAction {
  void (*draw)(Session& session) = nullptr;
  ui::KeyResult (*on_key)(Session& session, uint16_t key) = nullptr;
};
// The action of each item in menu order ("Edit DMI", "Add DMI", "Load DMI FILE",
// "Save DMI FILE"), as the program is built. Defined in menu_actions.cpp.
extern const std::array<MenuAction, kMenuItems> built_in_menu_actions;

struct Session {
  // A run of the program with the structure types it is built with, or with
  // `registry`'s.
  Session();
  explicit Session(const forms::TypeRegistry& registry);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  ui::Input input;
  bios::Dmi dmi;
  forms::Panels panels;
  pool::FileSelection files;
  // The command line's pool image, allocated by start-up when a file is named.
  pool::PoolImage pool_image;

  int8_t menu_item = 0;            // the current item, 0 to 3
  uint8_t previous_menu_item = 0;  // the item that was current when the last key was read
  std::array<MenuAction, kMenuItems> menu_actions = built_in_menu_actions;

  // What start-up found that the user should know before anything else: a store open
  // for viewing only, what it did about a programming that a kill interrupted; one
  // line each, "" when nothing.
  std::string recovery_note;
  // The directory that was current when the screen was set up; it is current again
  // when the program ends.
  std::string start_directory;
};

}  // namespace app
