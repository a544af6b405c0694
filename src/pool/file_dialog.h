// The file selection dialog of the Save and Load commands: the directory field, the
// file field and a list of the directory's entries, fifteen to a page, switched
// with Tab; Ctrl and a letter change the drive. It draws into columns 22 to 79 of
// rows r + 1 to 22 and the hint line, and restores nothing.
//
// Host names need not be 8.3: a name that does not fit the entry line's eight and
// three columns is shown in the twelve columns of both, cut to eleven characters
// and a continuation mark when longer, and the whole name stands on the row above
// the list while that entry is selected. Every listed name can be chosen, and the
// fields take names and directories of up to 255 characters, scrolling within
// columns 44 to 79 while edited. A directory longer than the directory field shows
// its last characters behind a lead mark.
#pragma once

#include <cstdint>
#include <string>

#include "ui/keyboard.h"

namespace pool {

inline constexpr char kPoolPattern[] = "*.DMI";
inline constexpr uint8_t kDialogRow = 4;  // the top row every caller passes

// What the dialog keeps between dialogs and commands over a program run.
struct FileSelection {
  // The directory the dialog shows: drive letter, ":\" and the directory, e.g.
  // "C:\" for a root or "C:\HOME\TECH". Set at start; empty: the current one.
  std::string dialog_path;
  // The name the commands hand to the dialog: a pattern or a name, with or without a
  // directory. When the dialog ends with a result it holds dialog_path, "\" and the
  // name.
  std::string file_path = kPoolPattern;
  // The name or pattern in the file field and the listing's pattern.
  std::string file_pattern = kPoolPattern;
};

// How one run of the dialog ended.
enum class DialogEnd : uint8_t {
  Again,    // the directory or the drive was changed: the dialog must be called again
  Chosen,   // a name was chosen or typed: `path` names the file
  GivenUp,  // Esc
};

// One run of the dialog over `path` (the selection's file_path) with its top row r.
DialogEnd select_file(FileSelection& selection, ui::Input& input, std::string& path, uint8_t r);

}  // namespace pool
