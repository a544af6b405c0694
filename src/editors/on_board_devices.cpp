#include "editors/on_board_devices.h"

#include <algorithm>
#include <cstring>

#include "editors/field_kinds.h"
#include "forms/component_form.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/screen.h"

namespace editors {

namespace {

// Device i: its byte at 04h + 2i (bit 7 enabled, bits 6-0 its type), the string
// number of its description at 05h + 2i. The descriptions follow the devices.
constexpr uint8_t kFirstDevice = 0x04;

// The window: four slots of four rows from row 8 (status, type, description and a
// blank); the cursor line L runs from 0 to 14, slot L / 4, line L mod 4.
constexpr int kSlots = 4;
constexpr int kLinesPerDevice = 4;
constexpr int kLastLine = kSlots * kLinesPerDevice - 2;
constexpr int kStatusLine = 0, kTypeLine = 1, kDescriptionLine = 2;
constexpr uint8_t kTopRow = 8;
constexpr uint8_t kLabelColumn = 25, kNumberColumn = 32, kStatusColumn = 44, kTypeColumn = 42,
                  kDescriptionColumn = 46, kMarkColumn = 23;
constexpr uint8_t kMarkRowUp = 8, kMarkRowDown = 22;
using ui::kFormColour;
constexpr uint8_t kNumberColour = 0x75, kMarkColour = 0x7E;
constexpr size_t kMostAddedDevices = 20;  // F3 adds devices up to this many

// A new structure holds one device: type 1 (Other), not enabled, described by string 1.
constexpr uint8_t kNewDevice[] = {0x01, 0x01};

const char* const kStatusTexts[] = {"Device Disabled", "Device Enabled"};

constexpr Choice kTypeNames[] = {{1, "Other"},    {2, "Unknown"},    {3, "Video"}, {4, "SCSI"},
                                 {5, "Ethernet"}, {6, "Token Ring"}, {7, "Sound"}};
// The device types later SMBIOS versions define.
constexpr Choice kLaterTypes[] = {{8, "PATA Controller"}, {9, "SATA Controller"},  {10, "SAS Controller"},
                                  {11, "Wireless LAN"},   {12, "Bluetooth"},       {13, "WWAN"},
                                  {14, "eMMC"},           {15, "NVMe Controller"}, {16, "UFS Controller"}};
// + and - step 1 to 7 and wrap; a type off that path goes to "Other" with + and to
// "Sound" with -.
constexpr Enumeration kTypes = {.choices = kTypeNames, .other_names = kLaterTypes};
constexpr Choice kStatusNames[] = {{0, "Device Disabled"}, {1, "Device Enabled"}};
constexpr Enumeration kStatus = {.choices = kStatusNames};

// The labels of one device, repeated for each device the window shows.
constexpr Field kFields[] = {
    dmi_own_format(option_field("Device    Status :", kFirstDevice, kStatus, 0x80), "Status"),
    dmi(option_field("Device    Type :", kFirstDevice, kTypes, 0x7F), "Type"),
    dmi(string_field("Description String :", kFirstDevice + 1), "Description"),
};

const char* const hint_device_list[] = {HINT_KEY "\x18 " HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT
                                                 "-Update DMI " HINT_KEY "ESC" HINT_TEXT "-Abort " HINT_KEY
                                                 "+-" HINT_TEXT "-Modify " HINT_KEY "F3" HINT_TEXT
                                                 "/" HINT_KEY "F4" HINT_TEXT "-Add/Del device          $"};
const char* const kNoDevices[] = {FORM_NULL "No devices$"};

uint8_t row_of_line(int line) { return static_cast<uint8_t>(kTopRow + line); }

// The devices of the open structure: as many as its length byte holds, each
// description the string its number names, whole.
DeviceList stored_devices(const forms::OpenStructure& stored) {
  const size_t count = stored.repeated_entries(kFirstDevice, 2);
  DeviceList devices(count);
  for (size_t i = 0; i < count; ++i) {
    OnBoardDevice& d = devices[i];
    const auto at = static_cast<unsigned>(kFirstDevice + 2 * i);
    const uint8_t byte = stored.byte(at);
    d.status = byte >> 7;
    d.type = byte & 0x7F;
    d.description = stored.field_string(at + 1);
    d.stored_length = d.description.size();
    d.dangling = stored.dangling_number(at + 1);
  }
  return devices;
}

bool same_devices(const DeviceList& a, const DeviceList& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.status == y.status && x.type == y.type && x.description == y.description;
  });
}

ShownChoice type_text(uint8_t type) { return describe(kTypes, type); }

// The device number in the blanks of the status and type labels, one blank after
// "Device"; a number above 99 takes that blank too.
void show_device_number(size_t number, uint8_t row) {
  const bool wide = number > 99;
  const auto column = static_cast<uint8_t>(wide ? kNumberColumn - 1 : kNumberColumn);
  const uint8_t format = wide ? 2 : 1;
  ui::show_number(column, row, static_cast<uint32_t>(number), kNumberColour, format);
  ui::show_number(column, static_cast<uint8_t>(row + 1), static_cast<uint32_t>(number), kNumberColour,
                  format);
}

void show_status_value(uint8_t status, uint8_t row) {
  show_value_text(kStatusColumn, row, kStatusNames[status & 1].text, true);
}

void show_type_value(uint8_t type, uint8_t row) {
  const ShownChoice shown = type_text(type);
  show_value_text(kTypeColumn, row, shown.text, shown.listed);
}

void show_description(const OnBoardDevice& d, uint8_t row) {
  show_string_value(kDescriptionColumn, row, d.description, d.dangling);
}

// Draws `devices` from `first_shown_device` (the device in the window's top slot)
// on, with the scroll marks.
void draw_window(const DeviceList& devices, size_t first_shown_device, bool up_mark) {
  ui::fill_window(22, kTopRow, 79, 23, kFormColour);
  if (devices.empty()) {
    ui::show_text(kLabelColumn, kTopRow, kNoDevices);
    return;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    const size_t d = first_shown_device + static_cast<size_t>(slot);
    if (d >= devices.size()) break;
    const uint8_t row = row_of_line(slot * kLinesPerDevice);
    forms::show_labels(kFields, row);
    show_device_number(d + 1, row);
    show_status_value(devices[d].status, row);
    show_type_value(devices[d].type, static_cast<uint8_t>(row + 1));
    show_description(devices[d], static_cast<uint8_t>(row + 2));
  }
  const bool more_below = first_shown_device + static_cast<size_t>(kSlots) < devices.size();
  ui::put_cell(kMarkColumn, kMarkRowDown, more_below ? 0x19 : ' ', kMarkColour);
  if (up_mark) ui::put_cell(kMarkColumn, kMarkRowUp, first_shown_device > 0 ? 0x18 : ' ', kMarkColour);
}

// The cells of the value on a status or type line.
int value_cells(int line, uint8_t status, uint8_t type) {
  if (line % kLinesPerDevice == kStatusLine) return static_cast<int>(std::strlen(kStatusTexts[status & 1]));
  if (line % kLinesPerDevice == kTypeLine) return static_cast<int>(type_text(type).text.size());
  return 0;
}

uint8_t value_column(int line) { return line % kLinesPerDevice == kStatusLine ? kStatusColumn : kTypeColumn; }

void erase_value(int line, uint8_t status, uint8_t type) {
  const int cells = value_cells(line, status, type);
  if (cells <= 0) return;
  const uint8_t column = value_column(line);
  ui::fill_window(column, row_of_line(line), static_cast<uint8_t>(std::min(79, column + cells - 1)),
                  row_of_line(line), kFormColour);
}

// Bytes of the structure `devices` make: the devices, each non-empty description
// with its NUL, and the set's closing NUL (two NULs when there is no string).
size_t built_size(const DeviceList& devices) {
  size_t size = kFirstDevice + 2 * devices.size();
  bool strings = false;
  for (const OnBoardDevice& d : devices) {
    const size_t n = d.description.size();
    if (n > 0) size += n + 1;
    strings = strings || n > 0;
  }
  return size + (strings ? 1 : 2);
}

// F10 on a stored structure: the rebuilt structure is to replace the old one under
// its handle, as one journaled replacement the form has the BIOS carry out. Nothing
// is asked when the new one cannot be built.
forms::Change replacement(const forms::OpenStructure& stored, const DeviceList& devices) {
  std::optional<std::vector<uint8_t>> rebuilt = build_on_board_devices(stored, devices);
  if (!rebuilt) return forms::Change::refused(bios::DMI_ADD_STRUCTURE_FAILED);
  return forms::Change::replace(stored.bytes, std::move(*rebuilt));
}

// One run of the editor.
struct DeviceEditor {
  explicit DeviceEditor(forms::EditSession& session) : form(session) {}

  forms::EditSession& form;
  DeviceList devices;
  DeviceList loaded;               // as the run started: F10 without a change sends nothing
  uint8_t first_shown_device = 0;  // the device in the window's top slot
  int line = 0;
  bool ended = false;
  forms::Changes changes;  // what F10 asked to send

  size_t count() const { return devices.size(); }
  size_t device_on_line() const { return first_shown_device + static_cast<size_t>(line / kLinesPerDevice); }
  OnBoardDevice& current() { return devices[device_on_line()]; }
  void redraw() const { draw_window(devices, first_shown_device, true); }
};

void move_up(DeviceEditor& e) {
  if (e.line > 0) {
    --e.line;
    if (e.line % kLinesPerDevice == 3) --e.line;
  } else if (e.first_shown_device > 0) {
    --e.first_shown_device;
    e.line = kDescriptionLine;
    e.redraw();
  } else if (e.count() <= static_cast<size_t>(kSlots)) {
    e.line = kLinesPerDevice * static_cast<int>(e.count()) - 2;
  }
}

void move_down(DeviceEditor& e) {
  if (e.line == kLastLine) {
    if (e.first_shown_device + static_cast<size_t>(kSlots) < e.count()) {
      ++e.first_shown_device;
      e.line = kLastLine - 2;
      e.redraw();
    } else if (e.first_shown_device == 0) {
      e.line = 0;
    }
    return;
  }
  ++e.line;
  if (e.line == kLinesPerDevice * static_cast<int>(e.count()) - 1) e.line = 0;
  if (e.line % kLinesPerDevice == 3) ++e.line;
}

void step_value(DeviceEditor& e, int direction) {
  forms::check_value_change(e.form, static_cast<uint8_t>(e.line % kLinesPerDevice));
  if (e.form.value_change_refused == 1) return;
  OnBoardDevice& d = e.current();
  const int kind = e.line % kLinesPerDevice;
  if (kind != kStatusLine && kind != kTypeLine) return;
  erase_value(e.line, d.status, d.type);
  if (kind == kStatusLine)
    d.status ^= 1;
  else
    d.type = static_cast<uint8_t>(step_choice(kTypes, d.type, direction));
  const uint8_t row = row_of_line(e.line);
  if (kind == kStatusLine)
    show_status_value(d.status, row);
  else
    show_type_value(d.type, row);
}

void add_device(DeviceEditor& e) {
  if (e.count() >= kMostAddedDevices) return;
  e.devices.emplace_back();
  const int n = static_cast<int>(e.count());
  if (n > kSlots) {
    e.first_shown_device = static_cast<uint8_t>(n - kSlots);
    e.line = kLastLine - 2;
  } else {
    e.line = kLinesPerDevice * (n - 1);
  }
  e.redraw();
}

void delete_device(DeviceEditor& e) {
  if (e.count() == 0) return;
  if (e.count() == 1) {
    e.devices[0] = OnBoardDevice{};
    e.redraw();
    return;
  }
  e.devices.erase(e.devices.begin() + static_cast<std::ptrdiff_t>(e.device_on_line()));
  const size_t n = e.count();
  if (e.first_shown_device + static_cast<size_t>(kSlots) <= n) {
    // the window is still full
  } else if (e.first_shown_device > 0) {
    --e.first_shown_device;
  } else if (static_cast<size_t>(e.line / kLinesPerDevice) >= n) {
    e.line -= kLinesPerDevice;
  }
  e.redraw();
}

void press_f10(DeviceEditor& e) {
  forms::EditSession& form = e.form;
  if (form.show_only_mode == 1) return;
  if (form.add_mode != 0) {
    if (std::optional<std::vector<uint8_t>> added = build_on_board_devices(form.structure, e.devices)) {
      e.changes = {forms::Change::add(*added, 0x0000FFFF)};
    } else {
      e.changes = {forms::Change::refused(bios::DMI_ADD_STRUCTURE_FAILED)};
      form.input.last_key = ui::key::Esc;  // nothing to send
    }
  } else if (!same_devices(e.devices, e.loaded)) {
    e.changes = {replacement(form.structure, e.devices)};
  }
  form.show_only_mode = 0;
  e.ended = true;
}

// Waits for the key on the cursor line: a status or type line highlighted, a
// description in the line editor (which also ends on F3 and F4).
void read_line_key(DeviceEditor& e) {
  if (e.count() == 0) {
    ui::show_text(1, 25, hint_device_list);
    e.form.input.read_key();
    return;
  }
  OnBoardDevice& d = e.current();
  if (e.line % kLinesPerDevice == kDescriptionLine) {
    forms::check_string_change(e.form, kDescriptionLine);
    const uint8_t row = row_of_line(e.line);
    edit_string(e.form, kDescriptionColumn, row, d.description, d.stored_length,
                ui::kFormField | ui::kClipValue | ui::kDeviceKeys);
    ui::fill_window(kDescriptionColumn, row, 79, row, kFormColour);
    show_description(d, row);
    return;
  }
  ui::show_text(1, 25, hint_device_list);
  highlight_device_line(static_cast<uint8_t>(e.line), d.status, d.type);
  e.form.input.read_key();
  highlight_device_line(static_cast<uint8_t>(e.line), d.status, d.type);
}

bool is_plus(uint16_t k) { return k == ui::key::Plus || k == ui::key::PadPlus; }
bool is_minus(uint16_t k) { return k == ui::key::Minus || k == ui::key::PadMinus; }

}  // namespace

void display_on_board_devices(forms::EditSession& form) {
  draw_window(stored_devices(form.structure), 0, false);
}

void highlight_device_line(uint8_t line, uint8_t status, uint8_t type) {
  const int cells = value_cells(line, status, type);
  if (cells <= 0) return;
  const uint8_t column = value_column(line);
  ui::invert_area(column, row_of_line(line), static_cast<uint8_t>(std::min(79, column + cells - 1)),
                  row_of_line(line));
}

std::optional<std::vector<uint8_t>> build_on_board_devices(const forms::OpenStructure& structure,
                                                           const DeviceList& devices) {
  const size_t length = built_size(devices);
  if (structure.largest != 0 && length > structure.largest) return std::nullopt;
  if (kFirstDevice + 2 * devices.size() > 0xFF) return std::nullopt;  // the length byte cannot say it
  std::vector<uint8_t> image(length, 0);
  uint8_t* s = image.data();
  for (size_t b = 0; b < 4 && b < structure.bytes.size(); ++b) s[b] = structure.bytes[b];
  size_t at = kFirstDevice + 2 * devices.size();
  s[1] = static_cast<uint8_t>(at);
  uint8_t number = 0;
  for (size_t i = 0; i < devices.size(); ++i) {
    const OnBoardDevice& d = devices[i];
    s[kFirstDevice + 2 * i] = static_cast<uint8_t>((d.status & 1) << 7 | (d.type & 0x7F));
    // An empty description has no string: number 0 and no bytes in the set.
    const std::string& text = d.description;
    if (text.empty()) {
      s[kFirstDevice + 2 * i + 1] = 0;
      continue;
    }
    s[kFirstDevice + 2 * i + 1] = ++number;
    std::memcpy(s + at, text.data(), text.size());
    at += text.size();
    s[at++] = 0;
  }
  // An empty description whose number pointed past the old string-set points past
  // the new one: its own number where that still does, else the first past the set.
  for (size_t i = 0; i < devices.size(); ++i)
    if (devices[i].dangling != 0 && devices[i].description.empty())
      s[kFirstDevice + 2 * i + 1] = std::max<uint8_t>(devices[i].dangling, static_cast<uint8_t>(number + 1));
  if (number == 0) s[at++] = 0;
  s[at++] = 0;
  image.resize(at);
  return image;
}

forms::Changes edit_on_board_devices(forms::EditSession& form) {
  DeviceEditor e(form);
  e.devices = stored_devices(form.structure);
  e.loaded = e.devices;
  e.redraw();
  while (!e.ended) {
    read_line_key(e);
    const uint16_t k = form.input.last_key;
    const bool on_device = e.count() > 0;
    if (k == ui::key::Up) {
      if (on_device) move_up(e);
    } else if (k == ui::key::Down) {
      if (on_device) move_down(e);
    } else if (is_plus(k) || is_minus(k)) {
      if (on_device) step_value(e, is_plus(k) ? 1 : -1);
    } else if (k == ui::key::F3) {
      add_device(e);
    } else if (k == ui::key::F4) {
      delete_device(e);
    } else if (k == ui::key::Enter) {
      // nothing
    } else if (k == ui::key::Esc) {
      form.show_only_mode = 0;
      e.ended = true;
    } else if (k == ui::key::F10) {
      press_f10(e);
    } else if (on_device) {
      forms::check_value_change(form, static_cast<uint8_t>(e.line % kLinesPerDevice));
    }
  }
  return std::move(e.changes);
}

namespace {
constexpr TypeOperations kDeviceForm = {.display_form = display_on_board_devices,
                                        .edit_form = edit_on_board_devices};
}  // namespace

const forms::TypeDescriptor on_board_devices_type = {.type = 10,
                                                     .form_name = "On Board Devices Information",
                                                     .keyword = "onboard-device",
                                                     .fields = kFields,
                                                     .fixed_length = 6,
                                                     .new_length = 6,
                                                     .new_fields = kNewDevice,
                                                     .operations = &kDeviceForm};

}  // namespace editors
