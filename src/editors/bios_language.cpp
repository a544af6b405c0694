#include "editors/bios_language.h"

#include <algorithm>
#include <cstring>

#include "bios/dmi_services.h"
#include "editors/editor.h"
#include "editors/structure_strings.h"

namespace editors {

namespace {

constexpr uint8_t kInstallable = 0x04;  // the number of installable language strings
constexpr uint8_t kCurrent = 0x15;      // the string number of the current language
constexpr uint8_t kFormattedLength = 0x16;

// The languages the form names: value n stands for string n of the set, and a new
// structure holds the first languages of this list as its strings, in the
// language|territory|encoding form of the SMBIOS standard.
constexpr Choice kLanguageNames[] = {{1, "US English"}, {2, "French Canadian"}, {3, "Japanese"}};
constexpr Enumeration kLanguages = {.choices = kLanguageNames};
constexpr const char* kLanguageStrings[] = {"en|US|iso8859-1", "fr|CA|iso8859-1", "ja|JP|unicode"};
constexpr int kListed = static_cast<int>(std::size(kLanguageNames));

// Formatted length 16h: the installable languages at 04h, 16 reserved bytes (the
// language format flags since SMBIOS 2.1), the current language at 15h.
constexpr Field kFields[] = {
    option_field("Installable Languages :", kInstallable, kLanguages),
    option_field("Current Language :", kCurrent, kLanguages),
};

// The highest value + and - reach: a value is a string number (or a count of
// strings), so it never goes past the strings the structure holds; a new
// structure gets the strings its values name.
int highest_value(const Editor& editor) {
  if (editor.form.add_mode != 0) return kListed;
  return std::min<int>(kListed, static_cast<int>(structure_strings().size()));
}

// + and - step 1 to the highest value and wrap; a value outside that range (0 or
// past the strings) goes to 1 with + and to the highest with -. Without strings
// there is nothing to step to.
bool step_language(Editor& editor, uint8_t field, int direction) {
  const int highest = highest_value(editor);
  if (highest == 0) return true;
  const int now = static_cast<int>(editor.value(field));
  int next;
  if (now < 1 || now > highest)
    next = direction > 0 ? 1 : highest;
  else if (direction > 0)
    next = now == highest ? 1 : now + 1;
  else
    next = now == 1 ? highest : now - 1;
  erase_field_value(editor, field);
  editor.set_value(field, static_cast<uint32_t>(next));
  show_field_value(editor, field);
  return true;
}

// Add mode: the strings of the languages up to the higher of the two values, and
// that number as the count, so the current language names a string present.
size_t write_languages(Editor& editor, size_t) {
  const int shown = static_cast<int>(std::max(editor.value(0), editor.value(1)));
  const int count = std::clamp(shown, 1, kListed);
  uint8_t* s = bios::StructureBuffer();
  size_t at = kFormattedLength;
  for (int i = 0; i < count; ++i) at += std::strlen(kLanguageStrings[i]) + 1;
  if (at + 1 > bios::structure_buffer_size()) return 0;
  s[kInstallable] = static_cast<uint8_t>(count);
  at = kFormattedLength;
  for (int i = 0; i < count; ++i) {
    const size_t n = std::strlen(kLanguageStrings[i]);
    std::memcpy(s + at, kLanguageStrings[i], n + 1);
    at += n + 1;
  }
  s[at++] = 0;
  return at;
}

constexpr EditorLayout kBiosLanguage = {
    .fixed_length = kFormattedLength,
    .fields = kFields,
    .check_other_keys = false,
    .step = step_language,
    .assemble = write_languages,
};

// A new structure: one installable language, US English current.
constexpr uint8_t kNewLanguage[kCurrent - 4 + 1] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

void display_bios_language(forms::EditSession& form) { display_structure(form, kBiosLanguage); }
forms::Changes edit_bios_language(forms::EditSession& form) { return run_editor(form, kBiosLanguage); }

}  // namespace

const forms::TypeDescriptor bios_language_type = {.type = 13,
                                                  .form_name = "BIOS Language Information",
                                                  .fields = kFields,
                                                  .display = display_bios_language,
                                                  .edit = edit_bios_language,
                                                  .new_length = kFormattedLength,
                                                  .new_fields = kNewLanguage};

}  // namespace editors
