#include "editors/bios_language.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "editors/editor.h"

namespace editors {

namespace {

constexpr uint8_t kInstallable = 0x04;  // the number of installable language strings
constexpr uint8_t kCurrent = 0x15;      // the string number of the current language
constexpr uint8_t kFormattedLength = 0x16;

constexpr uint8_t kCountField = 0;
constexpr uint8_t kCurrentField = 1;

// The languages a new structure can hold, in the language|territory|encoding form
// of the SMBIOS standard: the first n of them for n installable languages.
constexpr const char* kLanguageStrings[] = {"en|US|iso8859-1", "fr|CA|iso8859-1", "ja|JP|unicode"};
constexpr int kOffered = static_cast<int>(std::size(kLanguageStrings));

// The count is shown as the number it is.
uint64_t count_number(uint16_t code) { return code; }
constexpr Enumeration kCount = {.number = count_number, .digits = 1};

// Formatted length 16h: the installable languages at 04h, 16 reserved bytes (the
// language format flags since SMBIOS 2.1), the current language at 15h. The count
// changes only in a new structure (it says how many strings the set holds); the
// current language is one of the structure's own strings, shown by its text.
constexpr Field kFields[] = {
    // A stored count only shows.
    dmi(not_editable(option_field("Installable Languages :", kInstallable, kCount)), "Installable Languages"),
    // Shown by show_current.
    dmi(option_field("Current Language :", kCurrent, kCount), "Currently Installed Language",
        "current-language"),
};

int count_of(const Editor& editor) { return static_cast<int>(editor.value(kCountField)); }

// The highest current language + and - reach: never a number above the count, nor
// one that names no string; in a new structure, the languages it will hold.
int highest_current(const Editor& editor) {
  if (editor.form.add_mode != 0) return std::clamp(count_of(editor), 1, kOffered);
  return std::min(count_of(editor), static_cast<int>(editor.stored.strings().size()));
}

// The current language's text: the string its number names (the program's
// language of that place for a new structure); "Null" for none, "<bad string n>"
// for a number past the set.
struct CurrentText {
  std::string text;
  uint8_t dangling = 0;
};
CurrentText current_text(const Editor& editor) {
  const auto number = static_cast<uint32_t>(editor.value(kCurrentField));
  if (editor.form.add_mode != 0)
    return {number >= 1 && number <= static_cast<uint32_t>(kOffered) ? kLanguageStrings[number - 1] : ""};
  CurrentText shown{std::string(editor.stored.string(number))};
  if (shown.text.empty() && number > editor.stored.strings().size())
    shown.dangling = static_cast<uint8_t>(number);
  return shown;
}

bool show_current(const Editor& editor, uint8_t field) {
  if (field != kCurrentField) return false;
  const CurrentText shown = current_text(editor);
  show_string_value(editor.layout_of(field).column, editor.row_of(field), shown.text, shown.dangling);
  return true;
}

int current_cells(const Editor& editor, uint8_t field) {
  if (field != kCurrentField) return -1;
  const CurrentText shown = current_text(editor);
  return string_value_cells(shown.text, shown.dangling);
}

// The count of a stored structure is shown, not changed.
ui::ScreenText language_hint(const Editor& editor, uint8_t field) {
  return field == kCountField && editor.form.add_mode == 0 ? hint_shown_field : nullptr;
}

// A value stepped from 1 to `highest` and around; a value outside that range goes
// to 1 with + and to `highest` with -.
uint32_t stepped(uint32_t now, int highest, int direction) {
  const int n = static_cast<int>(now);
  if (n < 1 || n > highest) return static_cast<uint32_t>(direction > 0 ? 1 : highest);
  if (direction > 0) return static_cast<uint32_t>(n == highest ? 1 : n + 1);
  return static_cast<uint32_t>(n == 1 ? highest : n - 1);
}

void set_shown(Editor& editor, uint8_t field, uint32_t value) {
  erase_field_value(editor, field);
  editor.set_value(field, value);
  show_field_value(editor, field);
}

// + and -: the current language steps through the strings present, up to the
// count; the count steps through the program's languages in a new structure only,
// and the current language follows it down.
bool step_language(Editor& editor, uint8_t field, int direction) {
  if (field == kCountField) {  // add mode: a stored count is show-only
    set_shown(editor, kCountField, stepped(editor.value(kCountField), kOffered, direction));
    if (static_cast<int>(editor.value(kCurrentField)) > count_of(editor))
      set_shown(editor, kCurrentField, static_cast<uint32_t>(count_of(editor)));
    return true;
  }
  const int highest = highest_current(editor);
  if (highest > 0) set_shown(editor, kCurrentField, stepped(editor.value(kCurrentField), highest, direction));
  return true;
}

// Add mode: the languages the count names as the strings, the count matching them
// and the current language one of them.
bool write_languages(const Editor& editor, std::vector<uint8_t>& image) {
  const int count = std::clamp(count_of(editor), 1, kOffered);
  image.resize(kFormattedLength);
  image[kInstallable] = static_cast<uint8_t>(count);
  image[kCurrent] = static_cast<uint8_t>(std::clamp(static_cast<int>(editor.value(kCurrentField)), 1, count));
  for (int i = 0; i < count; ++i) {
    const std::string_view language = kLanguageStrings[i];
    image.insert(image.end(), language.begin(), language.end());
    image.push_back(0);
  }
  image.push_back(0);
  return true;
}

constexpr TypeOperations kLanguageOperations = {
    .show_value = show_current,
    .value_cells = current_cells,
    .hint = language_hint,
    .step = step_language,
    .assemble = write_languages,
};

// A new structure: one installable language, the first current.
constexpr uint8_t kNewLanguage[kCurrent - 4 + 1] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

}  // namespace

const forms::TypeDescriptor bios_language_type = {.type = 13,
                                                  .form_name = "BIOS Language Information",
                                                  .keyword = "bios-language",
                                                  .fields = kFields,
                                                  .fixed_length = kFormattedLength,
                                                  .new_length = kFormattedLength,
                                                  .new_fields = kNewLanguage,
                                                  .check_other_keys = false,
                                                  .operations = &kLanguageOperations};

}  // namespace editors
