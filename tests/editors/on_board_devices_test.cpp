// The On Board Devices editor through the real program: the device window as it
// scrolls and wraps, F3 and F4, stepping types and statuses, and what F10 makes of
// the working lists: nothing without a change, else the old structure deleted and
// the rebuilt one added under its handle, with the old one put back when the BIOS
// refuses the new one. Also new structures from the Add list and the structures at
// the window's edges (no devices, more than 99).
#include "editors/on_board_devices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bios/inventory.h"
#include "forms/component_form.h"
#include "smbios/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/screen_reader.h"
#include "ui/form_flags.h"

namespace {

using support::attr_at;
using support::char_at;
using support::EditorScenario;
using support::Keys;
using support::screen_text;
namespace pnp = platform::pnp;
namespace key = platform::key;

constexpr uint16_t kHandle = 10;
constexpr uint8_t kHighlighted = 0x79 ^ 0x77;  // a value while the cursor is on its line

// An On Board Devices structure: (device byte, string number) per device.
platform::StoredStructure board(const std::vector<std::pair<uint8_t, uint8_t>>& devices,
                                const std::vector<std::string>& strings = {}) {
  platform::StoredStructure s;
  s.formatted = {10, static_cast<uint8_t>(4 + 2 * devices.size()), kHandle, 0};
  for (auto [byte, number] : devices) {
    s.formatted.push_back(byte);
    s.formatted.push_back(number);
  }
  s.strings = strings;
  return s;
}

// n devices, device i an enabled video controller described by "Device i+1".
platform::StoredStructure numbered_board(int n) {
  std::vector<std::pair<uint8_t, uint8_t>> devices;
  std::vector<std::string> strings;
  for (int i = 0; i < n; ++i) {
    devices.emplace_back(0x83, static_cast<uint8_t>(i + 1));
    strings.push_back("Device " + std::to_string(i + 1));
  }
  return board(devices, strings);
}

// A table around the structure: a System structure before it, the end of the table after.
std::vector<platform::StoredStructure> table_with(platform::StoredStructure devices) {
  return {support::system_structure(1, "Maker"), std::move(devices), support::make_structure(127, 0x7F, {})};
}

std::string row_number(int row) { return screen_text(32, row, 2); }
std::vector<uint8_t> image(const platform::StoredStructure& s) {
  std::vector<uint8_t> bytes;
  s.append_to(bytes);
  return bytes;
}

TEST(OnBoardDevices, TheFirstWindowShowsWholeTypeCodesAndDescriptionsByTheirNumbers) {
  // SMBIOS 3.x codes beside the 2.0 ones; string numbers out of device order; a
  // device without a description; a fifth device below the window.
  EditorScenario s(table_with(board({{0x83, 2}, {0x89, 1}, {0x0B, 3}, {0x2A, 0}, {0x85, 0}},
                                    {"Onboard SATA", "Matrox G200 Video", "Intel Wireless"})));
  s.view(kHandle);
  struct Slot {
    const char* status;
    const char* type;
    uint8_t type_colour;
    const char* description;
  };
  const Slot slots[] = {
      {"Device Enabled ", "Video          ", 0x79, "Matrox G200 Video"},
      {"Device Enabled ", "SATA Controller", 0x71, "Onboard SATA     "},
      {"Device Disabled", "Wireless LAN   ", 0x71, "Intel Wireless   "},
      {"Device Disabled", "Unknown (2Ah)  ", 0x71, "Null             "},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const int row = 8 + 4 * i;
    const std::string number = std::string("0") + static_cast<char>('1' + i);
    EXPECT_EQ(screen_text(25, row, 34), "Device " + number + " Status : " + slots[i].status);
    EXPECT_EQ(screen_text(25, row + 1, 32), "Device " + number + " Type : " + slots[i].type);
    EXPECT_EQ(screen_text(25, row + 2, 38), std::string("Description String : ") + slots[i].description);
    EXPECT_EQ(attr_at(32, row), 0x75);
    EXPECT_EQ(attr_at(33, row + 1), 0x75);
    EXPECT_EQ(attr_at(44, row), 0x79);
    EXPECT_EQ(attr_at(42, row + 1), slots[i].type_colour);
  }
  EXPECT_EQ(char_at(23, 22), 0x19);  // the fifth device lies below
  EXPECT_EQ(attr_at(23, 22), 0x7E);
  EXPECT_EQ(char_at(23, 8), ' ');
}

TEST(OnBoardDevices, TheCursorWrapsWithFewDevicesAndScrollsWithMore) {
  struct Case {
    int devices;
    Keys keys;
    int row;           // the cursor line's row
    bool description;  // in the line editor; else a highlighted status
    const char* top;   // the number of the device in the top slot
    uint8_t up_mark, down_mark;
  };
  const Case cases[] = {
      {3, Keys().up(), 18, true, "01", ' ', ' '},     // Up from the first line: the last description
      {3, Keys().down(9), 8, false, "01", ' ', ' '},  // Down past the last description: the first status
      {6, Keys().up(), 8, false, "01", ' ', 0x19},    // more than four: Up at the top stays
      {6, Keys().down(12), 20, false, "02", 0x18,
       0x19},  // Down from the fourth description scrolls one device
      {6, Keys().down(15), 20, false, "03", 0x18, ' '},
      {6, Keys().down(18), 22, true, "03", 0x18, ' '},         // Down on the last description stays
      {6, Keys().down(12).up(10), 10, true, "01", ' ', 0x19},  // Up on the top line scrolls back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.devices) + " devices, cursor on row " + std::to_string(c.row));
    EditorScenario s(table_with(numbered_board(c.devices)));
    s.edit(kHandle, c.keys);
    EXPECT_EQ(row_number(8), c.top);
    EXPECT_EQ(char_at(23, 8), c.up_mark);
    EXPECT_EQ(char_at(23, 22), c.down_mark);
    if (c.description)
      EXPECT_EQ(attr_at(46, c.row), 0x07);  // the line editor's text
    else
      EXPECT_EQ(attr_at(44, c.row), kHighlighted);
    EXPECT_TRUE(s.requests().empty());
  }
}

TEST(OnBoardDevices, F3AddsADeviceAtTheEndAndF4DeletesTheOneUnderTheCursor) {
  struct Case {
    const char* name;
    platform::StoredStructure stored;
    int cursor_row;   // the highlighted status line afterwards
    const char* top;  // the number of the device in the top slot
    // The device on the cursor: its status, type and description.
    const char *status, *type, *description;
    bool third_slot;                     // a device still stands in the window's third slot
    std::vector<uint8_t> devices_after;  // the device bytes stored after F10; empty: nothing sent
    std::vector<std::string> strings_after;
    Keys keys;
  };
  const Case cases[] = {
      {"F3 on four",
       numbered_board(4),
       20,
       "02",
       "Device Disabled",
       "Unknown",
       "Null",
       true,
       {0x83, 1, 0x83, 2, 0x83, 3, 0x83, 4, 0x02, 0},
       {"Device 1", "Device 2", "Device 3", "Device 4"},
       Keys().f3()},
      {"F3 on twenty",
       numbered_board(20),
       8,
       "01",
       "Device Enabled",
       "Video",
       "Device 1",
       true,
       {},
       {},
       Keys().f3()},
      {"F4 on the first of two",
       board({{0x83, 1}, {0x07, 2}}, {"Video", "Sound"}),
       8,
       "01",
       "Device Disabled",
       "Sound",
       "Sound",
       false,
       {0x07, 1},
       {"Sound"},
       Keys().f4()},
      {"F4 on the only one",
       board({{0x85, 1}}, {"LAN"}),
       8,
       "01",
       "Device Disabled",
       "Unknown",
       "Null",
       false,
       {0x02, 0},
       {},
       Keys().f4()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorScenario look(table_with(c.stored));
    look.edit(kHandle, c.keys);
    EXPECT_EQ(row_number(8), c.top);
    EXPECT_EQ(attr_at(44, c.cursor_row), kHighlighted);
    EXPECT_EQ(screen_text(44, c.cursor_row, 16),
              std::string(c.status) + std::string(16 - std::strlen(c.status), ' '));
    EXPECT_EQ(screen_text(42, c.cursor_row + 1, 16),
              std::string(c.type) + std::string(16 - std::strlen(c.type), ' '));
    EXPECT_EQ(screen_text(46, c.cursor_row + 2, 9),
              std::string(c.description) + std::string(9 - std::strlen(c.description), ' '));
    EXPECT_EQ(screen_text(25, 16, 6), c.third_slot ? "Device" : "      ");

    EditorScenario s(table_with(c.stored));
    s.edit(kHandle, Keys(c.keys).f10());
    if (c.devices_after.empty()) {
      EXPECT_TRUE(s.requests().empty());
      EXPECT_TRUE(s.flash_unchanged());
      continue;
    }
    const auto stored = s.stored(kHandle);
    EXPECT_EQ(std::vector<uint8_t>(stored.formatted.begin() + 4, stored.formatted.end()), c.devices_after);
    EXPECT_EQ(stored.formatted[1], 4 + c.devices_after.size());
    EXPECT_EQ(stored.strings, c.strings_after);
  }
}

TEST(OnBoardDevices, PlusAndMinusStepTheTypeThroughItsListAndToggleTheStatus) {
  struct Case {
    uint8_t byte;
    Keys keys;
    const char* shown;  // the value on the cursor line, blanks behind it
    int column;
    uint8_t stored;
  };
  const Case cases[] = {
      {0x80, Keys().down().plus(), "Other          ", 42, 0x81},  // type 0 goes to "Other"
      {0x07, Keys().down().plus(), "Other          ", 42, 0x01},
      {0x01, Keys().down().minus(), "Sound          ", 42, 0x07},
      {0x00, Keys().down().key(key::PadMinus), "Sound          ", 42, 0x07},
      {0x89, Keys().down().plus(), "Other          ", 42, 0x81},  // a later code leaves the path
      {0x89, Keys().down().minus(), "Sound          ", 42, 0x87},
      {0x05, Keys().key(key::PadPlus), "Device Enabled ", 44, 0x85},
      {0x85, Keys().minus(), "Device Disabled", 44, 0x05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EditorScenario s(table_with(board({{c.byte, 1}}, {"Device"})));
    s.edit(kHandle, c.keys);
    const int row = c.column == 42 ? 9 : 8;
    EXPECT_EQ(screen_text(c.column, row, 15), c.shown);
    EXPECT_TRUE(s.requests().empty());

    EditorScenario sent(table_with(board({{c.byte, 1}}, {"Device"})));
    sent.edit(kHandle, Keys(c.keys).f10());
    EXPECT_EQ(sent.stored(kHandle).formatted[4], c.stored);
    EXPECT_EQ(sent.stored(kHandle).strings, std::vector<std::string>{"Device"});
  }
}

TEST(OnBoardDevices, F10ReplacesTheStructureUnderItsHandleAndAnEmptyDescriptionHasNoString) {
  EditorScenario s(table_with(board({{0x83, 1}, {0x87, 2}}, {"Video", "Sound"})));
  // The first description emptied.
  s.edit(kHandle, Keys().down(2).backspace(5).f10());
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].command, pnp::DeleteStructure);
  EXPECT_EQ(r[0].handle, kHandle);
  EXPECT_EQ(r[1].command, pnp::AddStructure);
  EXPECT_EQ(r[1].field_offset, 0);
  EXPECT_EQ(r[1].change_value, 0u);
  EXPECT_EQ(r[1].data_length, 15);
  EXPECT_EQ(r[1].structure,
            (std::vector<uint8_t>{10, 8, kHandle, 0, 0x83, 0, 0x87, 1, 'S', 'o', 'u', 'n', 'd', 0, 0}));
  EXPECT_EQ(r[1].result, pnp::DMI_SUCCESS);
  const auto stored = s.stored(kHandle);
  EXPECT_EQ(stored.formatted, (std::vector<uint8_t>{10, 8, kHandle, 0, 0x83, 0, 0x87, 1}));
  EXPECT_EQ(stored.strings, std::vector<std::string>{"Sound"});
  EXPECT_EQ(s.machine().flash().size(), 3u);
  EXPECT_EQ(screen_text(32, 4, 34), " ===      UPDATE SUCCESS      === ");
  EXPECT_EQ(screen_text(25, 10, 25), "Description String : Null");
}

TEST(OnBoardDevices, NothingIsSentWithoutAChange) {
  const Keys cases[] = {
      Keys().f10(),
      Keys().plus().down().minus().down().text("x").esc(),
      Keys().f3().f4().f10(),      // the added device deleted again
      Keys().plus().plus().f10(),  // the status toggled twice
      Keys().down(2).text("!").backspace().f10(),
  };
  for (const Keys& keys : cases) {
    EditorScenario s(table_with(board({{0x83, 1}, {0x87, 2}}, {"Video", "Sound"})));
    s.edit(kHandle, keys);
    EXPECT_TRUE(s.requests().empty());
    EXPECT_TRUE(s.flash_unchanged());
  }
}

// F10 replaces the structure in one transaction: nothing is deleted when the BIOS
// refuses the deletion or the rebuilt structure does not fit in the old one's
// stead, and a refused addition leaves the original in the flash before the
// problem window is shown (a kill at any step: Replacement tests).
TEST(OnBoardDevices, ARefusedReplacementLeavesTheOriginalBeforeAnyWindow) {
  const auto original = board({{0x83, 1}, {0x87, 2}}, {"Video", "Sound"});
  struct Case {
    std::vector<unsigned> refused;  // the Set DMI Structure calls the BIOS refuses
    uint16_t storage_size;
    size_t requests;
    const char* status;  // after the window's key
  };
  const Case cases[] = {
      {{1}, 8192, 1, " ===    DMI CURRENTLY LOCKED    === "},
      // The rebuilt structure does not fit where the old one was: nothing is deleted.
      {{}, 80, 0, " ===  DMI ADD STRUCTURE FAILED  === "},
      {{2}, 8192, 2, " ===  NOT REPLACED: ORIGINAL PUT BACK  === "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // A new device with a description and F10; the key script ends in the problem window.
    const Keys keys = Keys().f3().down(2).text("Added device, thirty chars").f10();
    EditorScenario s(table_with(original), c.storage_size);
    for (unsigned call : c.refused) s.machine().bios().fail_set_call(call, pnp::DMI_CURRENTLY_LOCKED);
    s.edit(kHandle, keys);
    EXPECT_EQ(screen_text(27, 10, 46), "    *** Updating DMI have some problem ***    ");
    EXPECT_TRUE(s.flash_unchanged());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), c.requests);
    if (c.requests > 0) {
      EXPECT_EQ(r[0].command, pnp::DeleteStructure);
    }
    if (c.requests == 2) {
      EXPECT_EQ(r[1].command, pnp::AddStructure);
    }

    EditorScenario after(table_with(original), c.storage_size);
    for (unsigned call : c.refused) after.machine().bios().fail_set_call(call, pnp::DMI_CURRENTLY_LOCKED);
    after.edit(kHandle, Keys(keys).key(key::Space));
    EXPECT_EQ(screen_text(32, 4, static_cast<int>(std::string(c.status).size())), c.status);
    EXPECT_TRUE(support::has_handle(after.machine(), kHandle));
    EXPECT_TRUE(after.flash_unchanged());
    EXPECT_FALSE(std::filesystem::exists(after.machine().flash_path() + ".journal"));
  }
}

TEST(OnBoardDevices, TheAddListBuildsANewStructureWithItsDescriptions) {
  struct Case {
    Keys keys;
    std::vector<uint8_t> formatted;
    std::vector<std::string> strings;
  };
  const Case cases[] = {
      // The new structure as it comes: one disabled "Other" device without a description.
      {Keys().f10(), {10, 6, 0, 0, 0x01, 0}, {}},
      // Enabled Ethernet "On-board LAN", and a second device "Audio" added with F3.
      {Keys().plus().down().plus(4).down().text("On-board LAN").f3().down(2).text("Audio").f10(),
       {10, 8, 0, 0, 0x85, 1, 0x02, 2},
       {"On-board LAN", "Audio"}},
  };
  for (const Case& c : cases) {
    EditorScenario s({support::system_structure(1, "Maker")});
    // The Add list: On Board Devices is its tenth entry; the new structure takes handle 2.
    support::run(s.machine(), Keys().key(key::Right).down(9).enter().then(c.keys));
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, pnp::AddStructure);
    auto formatted = c.formatted;
    formatted[2] = 2;
    const auto stored = s.stored(2);
    EXPECT_EQ(stored.formatted, formatted);
    EXPECT_EQ(stored.strings, c.strings);
    EXPECT_EQ(r[0].data_length, image(stored).size());
  }
}

TEST(OnBoardDevices, AStructureWithoutDevicesAndOneWithMoreThanNinetyNine) {
  {  // length 4: no devices; F10 alone sends nothing, F3 brings the first
    EditorScenario look(table_with(board({})));
    look.view(kHandle);
    EXPECT_EQ(screen_text(25, 8, 10), "No devices");
    EditorScenario s(table_with(board({})));
    s.edit(kHandle, Keys().f10());
    EXPECT_TRUE(s.requests().empty());
    EXPECT_TRUE(s.flash_unchanged());
  }
  {
    EditorScenario s(table_with(board({})));
    s.edit(kHandle, Keys().f3().down(2).text("Added").f10());
    const auto stored = s.stored(kHandle);
    EXPECT_EQ(stored.formatted, (std::vector<uint8_t>{10, 6, kHandle, 0, 0x02, 1}));
    EXPECT_EQ(stored.strings, std::vector<std::string>{"Added"});
  }
  {  // 101 devices: the window reaches the last, its number shown whole
    EditorScenario s(table_with(numbered_board(101)));
    s.edit(kHandle, Keys().down(400));
    // Three digits take the blank after "Device".
    EXPECT_EQ(screen_text(25, 20, 18), "Device101 Status :");
    EXPECT_EQ(screen_text(25, 21, 16), "Device101 Type :");
    EXPECT_EQ(screen_text(25, 16, 18), "Device100 Status :");
    EXPECT_EQ(screen_text(25, 12, 18), "Device 99 Status :");
    EXPECT_EQ(screen_text(25, 8, 18), "Device 98 Status :");
    EXPECT_EQ(screen_text(46, 22, 10), "Device 101");
    EXPECT_EQ(char_at(23, 22), ' ');
  }
}

TEST(OnBoardDevices, ADescriptionLongerThanSixtyFourCharactersIsKeptAndEditedWhole) {
  const std::string longer(70, 'L');
  struct Case {
    Keys keys;
    std::string written;
  };
  const Case cases[] = {
      {Keys().down(3).minus(), longer},  // the second device disabled
      {Keys().down(2).key(key::End).text("-2"), longer + "-2"},
  };
  for (const Case& c : cases) {
    EditorScenario s(table_with(board({{0x83, 1}, {0x87, 2}}, {longer, "Sound"})));
    s.edit(kHandle, Keys(c.keys).f10());
    const auto stored = s.stored(kHandle);
    EXPECT_EQ(stored.strings, (std::vector<std::string>{c.written, "Sound"}));
  }
}

// A description number past the string-set shows as such, and stays past the set
// when the structure is rebuilt, whatever the other descriptions become.
TEST(OnBoardDevices, ADescriptionNumberPastTheSetStaysPastIt) {
  struct Case {
    Keys keys;
    std::vector<uint8_t> numbers;  // the description numbers afterwards
    std::vector<std::string> strings;
  };
  const Case cases[] = {
      {Keys().down(3).minus(), {1, 3}, {"Video"}},                         // its own number still past
      {Keys().f3().down(2).text("Added"), {1, 3, 2}, {"Video", "Added"}},  // 2 now names "Added"
      {Keys().f3().down(2).text("A").f3().down(2).text("B"), {1, 4, 2, 3}, {"Video", "A", "B"}},
  };
  for (const Case& c : cases) {
    EditorScenario look(table_with(board({{0x83, 1}, {0x87, 3}}, {"Video"})));
    look.view(kHandle);
    support::expect_shown({46, 14, "<bad string 3>", 0x71});
    EditorScenario s(table_with(board({{0x83, 1}, {0x87, 3}}, {"Video"})));
    s.edit(kHandle, Keys(c.keys).f10());
    const auto stored = s.stored(kHandle);
    std::vector<uint8_t> numbers;
    for (size_t i = 5; i < stored.formatted.size(); i += 2) numbers.push_back(stored.formatted[i]);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(stored.strings, c.strings);
  }
}

// A structure opened with show_only_mode set (the shipped tables never do it for
// this type): F3 and F4 change the window, + and - nothing, and neither F10 nor Esc
// writes anything.
TEST(OnBoardDevices, AShowOnlyFormChangesTheWindowButWritesNothing) {
  support::ScriptedMachine machine(support::table_bytes({board({{0x83, 1}, {0x87, 2}}, {"Video", "Sound"})}));
  ASSERT_TRUE(support::start_without_menu(machine));
  support::open_first_of_type(machine, 10);
  forms::EditSession& form = machine.session().panels.form;
  form.show_only_mode = 1;
  const Keys keys = Keys().plus().down().minus().f3().f10();
  EXPECT_FALSE(support::with_keys(machine, keys, [&] { forms::commit_change(form); }));  // F10 did not end it
  EXPECT_EQ(screen_text(25, 16, 34), "Device 03 Status : Device Disabled");
  EXPECT_EQ(screen_text(44, 8, 15), "Device Enabled ");
  EXPECT_EQ(screen_text(42, 9, 5), "Video");
  EXPECT_EQ(screen_text(1, 25, 80),
            "\x18 -Move cursor F10-Update DMI ESC-Abort +--Modify F3/F4-Add/Del device          ");
  EXPECT_EQ(attr_at(2, 25), 0x0F);
  EXPECT_EQ(attr_at(3, 25), 0x07);
  EXPECT_TRUE(support::with_keys(machine, Keys().f4().esc(), [&] { forms::commit_change(form); }));
  EXPECT_EQ(form.show_only_mode, 0);
  EXPECT_TRUE(machine.set_calls().empty());
}

}  // namespace
