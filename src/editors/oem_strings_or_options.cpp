#include "editors/oem_strings_or_options.h"

#include "editors/editor.h"
#include "forms/component_form.h"
#include "ui/keyboard.h"

namespace editors {

namespace {

constexpr uint8_t kCountOffset = 0x04;

// Formatted length 5: the count of strings at 04h, the strings behind it. The one
// field is string 1, named by its own number: the count byte is not a string
// number (the BIOS reads a StringChanged at offset 4 of these types as string 1).
constexpr Field kFields[] = {
    keyword(fixed_string(string_field("Count :", kCountOffset), 1), "string-1"),
};

const char* const kOthersFollow[] = {"\x10"
                                     "\x09"
                                     " ===  NOT EMPTIED: OTHER STRINGS FOLLOW  === $"};

// The strings are known by their places: emptying the first while others follow
// would drop it and move every other string to the place before. F10 then says so
// on the status line and the editor goes on; emptying the only string drops it and
// the count with it.
bool refuse_renumbering(Editor& editor) {
  const forms::EditSession& form = editor.form;
  if (form.input.last_key != ui::key::F10 || form.add_mode != 0 || form.show_only_mode == 1) return false;
  if (!editor.strings[0].empty() || editor.stored.strings().size() < 2) return false;
  editor.form.panels.status_note = kOthersFollow;
  forms::show_last_status(editor.form.panels);
  return true;
}

// Add mode: the count says how many strings the new structure holds, so an empty
// text gives count 0 and an empty string-set (its two NULs).
bool count_the_string(const Editor& editor, std::vector<uint8_t>& image) {
  image[kCountOffset] = editor.strings[0].empty() ? 0 : 1;
  return true;
}

constexpr TypeOperations kStringList = {.key = refuse_renumbering, .assemble = count_the_string};

}  // namespace

const forms::TypeDescriptor oem_strings_type = {.type = 11,
                                                .form_name = "OEM Strings",
                                                .keyword = "oem-strings",
                                                .fields = kFields,
                                                .fixed_length = 5,
                                                .new_length = 5,
                                                .operations = &kStringList};
const forms::TypeDescriptor configuration_options_type = {.type = 12,
                                                          .form_name = "System Configuration Options",
                                                          .keyword = "system-configuration-options",
                                                          .fields = kFields,
                                                          .fixed_length = 5,
                                                          .new_length = 5,
                                                          .operations = &kStringList};

}  // namespace editors
