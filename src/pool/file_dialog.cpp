#include "pool/file_dialog.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "pc/equipment.h"
#include "pc/machine.h"
#include "pc/text.h"
#include "pool/name_display.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/list_panel.h"
#include "ui/screen.h"

namespace pool {

namespace {

using Dos = platform::Dos;
using Entry = Dos::DirEntry;

constexpr uint8_t kLabelColumn = 32;
constexpr int kDirectoryWidth = 28;     // columns 44 to 71
constexpr int kFileWidth = 12;          // columns 44 to 55
constexpr uint8_t kLongestInput = 255;  // what the line editor can hold

enum Focus { kDirectoryField = 0, kFileField = 1, kList = 2 };

const char* const kHint[] = {HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "ENTER" HINT_TEXT
                                      "-Update " HINT_KEY "ESC" HINT_TEXT "-Abort " HINT_KEY "TAB" HINT_TEXT
                                      "-Change item " HINT_KEY "CTRL-A.." HINT_TEXT " " HINT_KEY
                                      "PgUp" HINT_TEXT " " HINT_KEY "PgDn" HINT_TEXT "        $"};
const char* const kDirectoryLabel[] = {"\x06"
                                       "8"
                                       "Directory : $"};
const char* const kFileLabel[] = {"\x06"
                                  "8"
                                  "     File : $"};
const char* const kNoEntry[] = {"\x0D\x10"
                                "   !!! No file be found !!!   $"};
const char* const kPathError[] = {"\x07\x03"
                                  "     !!! Path not exist !!!    ",
                                  "   Press any key to continue   $"};

Dos& dos() { return platform::machine().dos; }

using platform::same_ignoring_case;
char upper(char c) { return platform::upper_case(c); }

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_drive(const std::string& text) {
  return text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
}

std::string with_separator(const std::string& directory) {
  return directory.empty() || directory.back() == '\\' ? directory : directory + '\\';
}

void show_path_error(ui::Input& input, uint8_t r) {
  ui::message_box(input, 36, static_cast<uint8_t>(r + 2), kPathError);
}

// What a key or a field of the dialog led to: nothing yet (the dialog goes on), or
// how this run of the dialog ends.
using Outcome = std::optional<DialogEnd>;

class Dialog {
 public:
  Dialog(FileSelection& selection, ui::Input& input, std::string& path, uint8_t r)
      : dialog_path(selection.dialog_path),
        file_pattern(selection.file_pattern),
        input_(input),
        path_(path),
        r_(r),
        list_({.top = static_cast<uint8_t>(r + 4),
               .rows = static_cast<uint8_t>(19 - r),
               .bar_left = kNameColumn,
               .bar_right = kNameColumn + kEntryWidth - 1,
               .scroll = ui::ListPanel::Scroll::ByPage}) {}

  DialogEnd run() {
    start();
    for (;;) {
      const uint16_t k = input_.read_key();
      const auto c = static_cast<uint8_t>(k & 0xFF);
      Outcome outcome;
      switch (k) {
        case ui::key::Up:
        case ui::key::Down:
        case ui::key::PgUp:
        case ui::key::PgDn:
        case ui::key::Home:
        case ui::key::End: move(k); break;
        case ui::key::Tab: set_focus(next_focus(+1)); break;
        case ui::key::ShiftTab: set_focus(next_focus(-1)); break;
        case ui::key::Enter: outcome = enter(); break;
        case ui::key::Esc: return DialogEnd::GivenUp;
        case ui::key::Backspace:
        case ui::key::Left:
        case ui::key::Right: break;
        default:
          if (c >= 0x01 && c <= 0x1A)
            outcome = change_drive(static_cast<char>('A' + c - 1));
          else if (c != 0 && focus_ == kDirectoryField)
            outcome = edit_directory(std::string(1, static_cast<char>(c)));
          else if (c != 0 && focus_ == kFileField)
            outcome = edit_file(std::string(1, static_cast<char>(c)));
          break;
      }
      if (outcome) return finish(*outcome);
    }
  }

 private:
  // ---- start ----

  void start() {
    if (dialog_path.empty()) {
      const char drive = dos().current_drive();
      dialog_path = std::string(1, drive) + ":\\" + dos().current_directory(drive);
    }
    // The directory part of the name, if it has one, becomes the shown directory.
    size_t separator = path_.find_last_of("\\/");
    if (separator == std::string::npos && has_drive(path_)) separator = 1;
    if (separator != std::string::npos && separator > 0) {
      std::string directory = path_.substr(0, separator);
      if (separator == 1) directory = path_.substr(0, 2);  // "D:name": D:'s current directory
      if (directory.size() == 2 && directory[1] == ':' && separator == 2) directory += '\\';
      std::string entered;
      if (enter_directory(directory, entered)) dialog_path = entered;
      name_ = path_.substr(separator + 1);
    } else {
      name_ = path_;
    }

    show_hint();
    ui::fill_window(kValueColumn, static_cast<uint8_t>(r_ + 1), kLastColumn, static_cast<uint8_t>(r_ + 2),
                    kValueColour);
    ui::show_text(kLabelColumn, static_cast<uint8_t>(r_ + 1), kDirectoryLabel);
    ui::show_text(kLabelColumn, static_cast<uint8_t>(r_ + 2), kFileLabel);
    show_value(static_cast<uint8_t>(r_ + 1), dialog_path, kDirectoryWidth, true);
    show_value(static_cast<uint8_t>(r_ + 2), file_pattern, kFileWidth, false);

    const bool searched = read_entries();
    if (!entries_.empty()) {
      draw_page();
      focus_ = kList;
    } else if (!searched) {
      // A directory that cannot be searched is no empty directory: the path error,
      // then the directory field to go elsewhere.
      focus_ = kDirectoryField;
      ui::fill_window(22, static_cast<uint8_t>(r_ + 4), kLastColumn, 22, kValueColour);
      show_path_error(input_, r_);
    } else {
      focus_ = kFileField;
      ui::fill_window(22, static_cast<uint8_t>(r_ + 4), kLastColumn, 22, kValueColour);
      ui::show_text(36, static_cast<uint8_t>(r_ + 4), kNoEntry);
    }
    show_full_name();
    toggle_highlight(focus_);
  }

  // The entries that match the pattern, directories included: the directories
  // first, then the others, each in the order the search delivers them. A pattern
  // such as "*.*" lists every directory, "." and ".." among them; "*.DMI" lists
  // only what matches it, and a directory is then entered by the directory field.
  // False when the directory could not be searched (as opposed to nothing matching).
  bool read_entries() {
    std::vector<Entry> files;
    Entry e;
    if (dos().find_first(with_separator(dialog_path) + file_pattern, Dos::kDirectory, e)) {
      do (e.attribute == Dos::kDirectory ? entries_ : files).push_back(e);
      while (dos().find_next(e));
    } else if (dos().last_error() != Dos::kNoMoreFiles) {
      return false;
    }
    const size_t directories = entries_.size();
    entries_.insert(entries_.end(), files.begin(), files.end());
    list_.set_count(static_cast<unsigned>(entries_.size()));

    // The file named on entry is selected: as spelled, else without regard to case.
    size_t chosen = entries_.size();
    for (size_t i = directories; i < entries_.size() && chosen == entries_.size(); ++i)
      if (entries_[i].name == name_) chosen = i;
    for (size_t i = directories; i < entries_.size() && chosen == entries_.size(); ++i)
      if (same_ignoring_case(entries_[i].name, name_)) chosen = i;
    if (chosen < entries_.size()) list_.set_place(static_cast<unsigned>(chosen));
    return true;
  }

  // ---- drawing ----

  const Entry& selected() const { return entries_[list_.place()]; }

  void show_hint() const { ui::show_text(1, 25, kHint); }

  void draw_page() {
    ui::fill_window(22, static_cast<uint8_t>(r_ + 4), kLastColumn, 22, kValueColour);
    list_.draw([&](unsigned place, uint8_t row) { show_entry(row, entries_[place]); });
  }

  // The whole name of the selected entry, on the row above the list, while its
  // entry line shows it cut.
  void show_full_name() const {
    const auto row = static_cast<uint8_t>(r_ + 3);
    ui::fill_window(kNameColumn, row, kLastColumn, row, kPanelColour);
    if (entries_.empty()) return;
    show_whole_name(row, selected().name);
  }

  void toggle_highlight(int item) const {
    switch (item) {
      case kDirectoryField:
        ui::invert_area(kValueColumn, static_cast<uint8_t>(r_ + 1), kValueColumn + kDirectoryWidth - 1,
                        static_cast<uint8_t>(r_ + 1));
        break;
      case kFileField:
        ui::invert_area(kValueColumn, static_cast<uint8_t>(r_ + 2), kValueColumn + kFileWidth - 1,
                        static_cast<uint8_t>(r_ + 2));
        break;
      default: list_.toggle_bar(); break;
    }
  }

  // A field drawn again with its value, highlighted while it has the focus.
  void redraw_field(int item) const {
    const auto row = static_cast<uint8_t>(r_ + 1 + item);
    ui::fill_window(kValueColumn, row, kLastColumn, row, kValueColour);
    if (item == kDirectoryField)
      show_value(row, dialog_path, kDirectoryWidth, true);
    else
      show_value(row, file_pattern, kFileWidth, false);
    if (focus_ == item) toggle_highlight(item);
  }

  // ---- keys ----

  int next_focus(int step) const {
    int f = focus_;
    do f = (f + step + 3) % 3;
    while (f == kList && entries_.empty());
    return f;
  }

  void set_focus(int f) {
    toggle_highlight(focus_);
    focus_ = f;
    toggle_highlight(focus_);
  }

  // Up and Down within the page, PgUp and PgDn to the page before or after, Home
  // and End to the first and the last entry: the list's keys while it has the focus.
  void move(uint16_t k) {
    if (focus_ != kList) return;
    toggle_highlight(kList);
    list_.on_key(k);
    if (list_.needs_redraw()) draw_page();
    toggle_highlight(kList);
    show_full_name();
  }

  Outcome enter() {
    if (focus_ == kDirectoryField) return edit_directory(dialog_path);
    if (focus_ == kFileField) return edit_file(file_pattern);
    const Entry& e = selected();
    if (e.name == ".") return std::nullopt;
    if (e.name == "..") {
      const size_t cut = dialog_path.find_last_of('\\');
      if (cut != std::string::npos) dialog_path.erase(cut > 0 && dialog_path[cut - 1] == ':' ? cut + 1 : cut);
      name_ = file_pattern;
      return DialogEnd::Again;
    }
    if (e.attribute == Dos::kDirectory) {
      dialog_path = with_separator(dialog_path) + e.name;
      return DialogEnd::Again;
    }
    name_ = e.name;
    return DialogEnd::Chosen;
  }

  // Makes a typed directory current. A text without a drive is taken on the
  // dialog's drive, and one without a leading "\" within the shown directory.
  // On success `entered` is the directory as it now stands: drive, ":\" and path.
  bool enter_directory(const std::string& text, std::string& entered) const {
    if (text.empty()) return false;
    std::string target = text;
    char drive = dos().current_drive();
    if (has_drive(text)) {
      drive = upper(text[0]);
    } else if (has_drive(dialog_path)) {
      drive = upper(dialog_path[0]);
      target = is_separator(text[0]) ? dialog_path.substr(0, 2) + text : with_separator(dialog_path) + text;
    }
    if (!dos().change_directory(target)) return false;
    entered = std::string(1, drive) + ":\\" + dos().current_directory(drive);
    return true;
  }

  Outcome edit_directory(const std::string& start_text) {
    const auto row = static_cast<uint8_t>(r_ + 1);
    std::string text = start_text;
    Outcome result;
    for (;;) {
      // A directory too long for the editor is not offered for editing: the user
      // types another one, relative to it or whole.
      const ui::TextInput typed =
          ui::input_text(input_, kValueColumn, row, text.size() <= kLongestInput ? text : std::string(),
                         kLongestInput, {.clip = true});
      if (typed.end != ui::InputEnd::Enter) break;
      text = typed.text;
      ui::fill_window(kValueColumn, row, kLastColumn, row, kValueColour);
      show_value(row, text, kDirectoryWidth, true);
      std::string entered;
      if (enter_directory(text, entered)) {
        if (!same_ignoring_case(entered, dialog_path)) {
          dialog_path = entered;
          result = DialogEnd::Again;
        }
        break;
      }
      show_path_error(input_, r_);
      redraw_field(kDirectoryField);
    }
    if (!result) redraw_field(kDirectoryField);
    show_hint();
    return result;
  }

  Outcome edit_file(const std::string& start_text) {
    const ui::TextInput typed = ui::input_text(
        input_, kValueColumn, static_cast<uint8_t>(r_ + 2),
        start_text.size() <= kLongestInput ? start_text : std::string(), kLongestInput, {.clip = true});
    if (typed.end == ui::InputEnd::Enter && !typed.text.empty()) {
      name_ = typed.text;
      return DialogEnd::Chosen;
    }
    redraw_field(kFileField);
    show_hint();
    return std::nullopt;
  }

  Outcome change_drive(char drive) {
    // A and B are diskette drives: the equipment list must report them.
    const unsigned k = static_cast<unsigned>(drive - 'A') + 1;
    std::string directory;
    if ((k <= 2 && platform::diskette_drive_count(platform::equipment_list()) < k) ||
        !dos().get_current_directory(drive, directory)) {
      show_path_error(input_, r_);
      return std::nullopt;
    }
    dialog_path = std::string(1, drive) + ":\\" + directory;
    return DialogEnd::Again;
  }

  // ---- end ----

  DialogEnd finish(DialogEnd result) {
    path_ = with_separator(dialog_path) + name_;
    // The pattern is the name without any directory typed before it.
    const size_t separator = name_.find_last_of("\\/");
    file_pattern = separator == std::string::npos ? name_ : name_.substr(separator + 1);
    return result;
  }

  // The selection's directory and pattern, which the dialog changes.
  std::string& dialog_path;
  std::string& file_pattern;
  ui::Input& input_;
  std::string& path_;
  const uint8_t r_;
  // The entries, a page of 19 - r rows from row r + 4.
  ui::ListPanel list_;
  std::string name_;
  std::vector<Entry> entries_;
  int focus_ = kList;
};

}  // namespace

DialogEnd select_file(FileSelection& selection, ui::Input& input, std::string& path, uint8_t r) {
  return Dialog(selection, input, path, r).run();
}

}  // namespace pool
