#include "editors/oem_strings_or_options.h"

#include "bios/dmi_services.h"
#include "editors/editor.h"

namespace editors {

namespace {

constexpr uint8_t kCountOffset = 0x04;

// Formatted length 5: the count of strings at 04h, the strings behind it. The one
// field is string 1, named by its own number: the count byte is not a string
// number (the BIOS reads a StringChanged at offset 4 of these types as string 1).
constexpr Field kFields[] = {
    fixed_string(string_field("Count :", kCountOffset), 1),
};

// Add mode: the count says how many strings the new structure holds, so an empty
// text gives count 0 and an empty string-set (its two NULs).
size_t count_the_string(Editor& editor, size_t length) {
  bios::StructureBuffer()[kCountOffset] = editor.strings[0][0] != '\0' ? 1 : 0;
  return length;
}

constexpr EditorLayout kStringList = {
    .fixed_length = 5,
    .fields = kFields,
    .assemble = count_the_string,
};

void display_string_list(forms::EditSession& form) { display_structure(form, kStringList); }
forms::Changes edit_string_list(forms::EditSession& form) { return run_editor(form, kStringList); }

}  // namespace

const forms::TypeDescriptor oem_strings_type = {.type = 11,
                                                .form_name = "OEM Strings",
                                                .fields = kFields,
                                                .display = display_string_list,
                                                .edit = edit_string_list,
                                                .new_length = 5};
const forms::TypeDescriptor configuration_options_type = {.type = 12,
                                                          .form_name = "System Configuration Options",
                                                          .fields = kFields,
                                                          .display = display_string_list,
                                                          .edit = edit_string_list,
                                                          .new_length = 5};

}  // namespace editors
