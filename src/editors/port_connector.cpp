#include "editors/port_connector.h"

#include "editors/editor.h"

namespace editors {

namespace {

// Connector types: + and - step through 00h to 1Eh, the PC-98 connectors A0h to
// A4h and Other (FFh), in that order.
constexpr Choice kConnectors[] = {
    {0x00, "None"},
    {0x01, "Centronics"},
    {0x02, "Mini Centronics"},
    {0x03, "Proprietary"},
    {0x04, "DB25 pin male"},
    {0x05, "DB25 pin female"},
    {0x06, "DB-15 pin male"},
    {0x07, "DB-15 pin female"},
    {0x08, "DB-9 pin male"},
    {0x09, "DB-9 pin female"},
    {0x0A, "RJ-11"},
    {0x0B, "RJ-45"},
    {0x0C, "50 Pin MiniSCSI"},
    {0x0D, "Mini-DIN"},
    {0x0E, "Micro-DIN"},
    {0x0F, "PS/2"},
    {0x10, "Infrared"},
    {0x11, "HP-HIL"},
    {0x12, "Access Bus"},
    {0x13, "SSA SCSI"},
    {0x14, "Circular DIN-8 male"},
    {0x15, "Circular DIN-8 female"},
    {0x16, "On Board IDE"},
    {0x17, "On Board Floppy"},
    {0x18, "9 Pin Dual Inline (pin 10 cut)"},
    {0x19, "25 Pin Dual Inline (pin 26 cut)"},
    {0x1A, "50 Pin Dual Inline"},
    {0x1B, "68 Pin Dual Inline"},
    {0x1C, "On Board Sound Input from CD_ROM"},
    {0x1D, "Mini-Centronics Type-14"},
    {0x1E, "Mini-Centronics Type-26"},
    {0xA0, "PC-98"},
    {0xA1, "PC-98Hireso"},
    {0xA2, "PC-H98"},
    {0xA3, "PC-98Note"},
    {0xA4, "PC-98Full"},
    {0xFF, "Other"},
};
// Connector types of later SMBIOS versions.
constexpr Choice kLaterConnectors[] = {
    {0x1F, "Mini-jack (headphones)"}, {0x20, "BNC"}, {0x21, "1394"}, {0x22, "SAS/SATA Plug Receptacle"},
    {0x23, "USB Type-C Receptacle"},
};
// A code off the list: + starts the list again at None, - goes to its last code
// below the PC-98 ones.
uint16_t connector_off_path(uint16_t, int direction) { return direction > 0 ? 0x00 : 0x1E; }
constexpr Enumeration kConnector = {
    .choices = kConnectors, .off_path = connector_off_path, .other_names = kLaterConnectors};

// Port types: 00h to 1Bh, the 8251 ports A0h and A1h, and Other (FFh).
constexpr Choice kPorts[] = {
    {0x00, "None"},
    {0x01, "Parallel Port XT/AT Compatible"},
    {0x02, "Parallel Port PS/2"},
    {0x03, "Parallel Port ECP"},
    {0x04, "Parallel Port EPP"},
    {0x05, "Parallel Port ECP/EPP"},
    {0x06, "Serial Port XT/AT Compatible"},
    {0x07, "Serial Port 16450 Compatible"},
    {0x08, "Serial Port 16550 Compatible"},
    {0x09, "Serial Port 16550A Compatible"},
    {0x0A, "SCSI Port"},
    {0x0B, "MIDI Port"},
    {0x0C, "Joy Stick Port"},
    {0x0D, "Keyboard Port"},
    {0x0E, "Mouse Port"},
    {0x0F, "SSA SCSI"},
    {0x10, "USB"},
    {0x11, "FireWire (IEEE P1394)"},
    {0x12, "PCMCIA Type I"},
    {0x13, "PCMCIA Type II"},
    {0x14, "PCMCIA Type III"},
    {0x15, "Cardbus"},
    {0x16, "Access Bus Port"},
    {0x17, "SCSI II"},
    {0x18, "SCSI Wide"},
    {0x19, "PC-98"},
    {0x1A, "PC-98-Hireso"},
    {0x1B, "PC-H98"},
    {0xA0, "8251 Compatible"},
    {0xA1, "8251 FIFO Compatible"},
    {0xFF, "Other"},
};
// Port types of later SMBIOS versions.
constexpr Choice kLaterPorts[] = {
    {0x1C, "Video Port"},
    {0x1D, "Audio Port"},
    {0x1E, "Modem Port"},
    {0x1F, "Network Port"},
    {0x20, "SATA"},
    {0x21, "SAS"},
    {0x22, "MFDP (Multi-Function Display Port)"},
    {0x23, "Thunderbolt"},
};
uint16_t port_off_path(uint16_t, int direction) { return direction > 0 ? 0x00 : 0x1B; }
constexpr Enumeration kPort = {.choices = kPorts, .off_path = port_off_path, .other_names = kLaterPorts};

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
