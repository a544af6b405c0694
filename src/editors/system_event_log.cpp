#include "editors/system_event_log.h"

#include "editors/editor.h"

namespace editors {

namespace {

// The form shows the labels only; the structure is never changed.
constexpr Field kFields[] = {
    label_only("Log Area Length :"),
    label_only("Log Header Start Offset :"),
    label_only("Log Data Start Offset :"),
    label_only("Access Method :"),
    label_only("Log Status :"),
    label_only("Log Change Token :"),
    label_only("Access Method Address :"),
};

void show_labels_only(forms::EditSession&) {}
forms::Changes change_nothing(forms::EditSession&) { return {}; }
constexpr TypeOperations kLabelsOnly = {.display_form = show_labels_only, .edit_form = change_nothing};

}  // namespace

const forms::TypeDescriptor system_event_log_type = {.type = 15,
                                                     .form_name = "System Event Log",
                                                     .keyword = "system-event-log",
                                                     .fields = kFields,
                                                     .operations = &kLabelsOnly};

}  // namespace editors
