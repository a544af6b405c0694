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

void display_system_event_log(forms::EditSession&) {}
forms::Changes edit_system_event_log(forms::EditSession&) { return {}; }

}  // namespace

const forms::TypeDescriptor system_event_log_type = {.type = 15,
                                                     .form_name = "System Event Log",
                                                     .fields = kFields,
                                                     .display = display_system_event_log,
                                                     .edit = edit_system_event_log};

}  // namespace editors
