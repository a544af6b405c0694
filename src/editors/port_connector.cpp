#include "editors/port_connector.h"

#include "editors/editor.h"

namespace editors {

namespace {

// Connector types: + and - step through the form's own list, 00h to 1Eh, the
// PC-98 connectors A0h to A4h and Other (FFh), in that order; the types of later
// SMBIOS versions show by dmidecode's names. A code off the list: + starts the list
// again at None, - goes to its last code below the PC-98 ones.
uint16_t connector_off_path(uint16_t, int direction) { return direction > 0 ? 0x00 : 0x1E; }
constexpr Enumeration kConnector = {
    .codes = &codes::port_connector_types, .own_texts = true, .off_path = connector_off_path};

// Port types: 00h to 1Bh, the 8251 ports A0h and A1h, and Other (FFh).
uint16_t port_off_path(uint16_t, int direction) { return direction > 0 ? 0x00 : 0x1B; }
constexpr Enumeration kPort = {.codes = &codes::port_types, .own_texts = true, .off_path = port_off_path};

// Formatted length 9: the internal designator's string number at 04h and its
// connector type at 05h, the external designator's at 06h and its type at 07h,
// the port type at 08h.
constexpr Field kFields[] = {
    dmi(string_field("Internal Reference Designator :", 0x04), "Internal Reference Designator"),
    dmi_own_format(option_field("Internal Type :", 0x05, kConnector), "Internal Connector Type"),
    dmi(string_field("External Reference Designator :", 0x06), "External Reference Designator"),
    dmi_own_format(option_field("External Type :", 0x07, kConnector), "External Connector Type"),
    dmi_own_format(option_field("Port Type :", 0x08, kPort), "Port Type"),
};

}  // namespace

const forms::TypeDescriptor port_connector_type = {.type = 8,
                                                   .form_name = "Port Connector Information",
                                                   .keyword = "port-connector",
                                                   .fields = kFields,
                                                   .fixed_length = 9};

}  // namespace editors
