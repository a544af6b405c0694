// The shared editor pattern with a field table of every kind (strings, packed
// enumerations, hexadecimal and decimal typing, a bit list, a sign-extended byte),
// driven key by key over the scripted machine: the requests F10 sends and their
// order, the structure assembled in add mode, and the show-only rules.
#include "editors/editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/startup.h"
#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "forms/component_form.h"
#include "platform/bytes.h"
#include "platform/keyboard.h"
#include "platform/pnp_codes.h"
#include "support/form_scenario.h"
#include "support/screen_reader.h"
#include "ui/form_flags.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace {

using editors::FieldKind;
using editors::FieldLayout;
using support::screen_text;
using support::operator+;
using support::typed;
namespace key = ui::key;
namespace pnp = platform::pnp;

const char* const kLock[] = {"\x0A" "8" "No$", "\x0A" "8" "Yes$"};
const char* const kKinds[] = {"\x0A" "8" "Short$", "\x0A" "8" "A much longer text$", "\x0A" "8" "Mid text$"};
const char* const kBits[] = {"Zero$", "One$", "$", "Three$", "Four$", "Five$", "Six$", "Seven$", ""};

// A test type over a type-4 structure: all 13 of its fields are editable.
constexpr FieldLayout kFields[] = {
    {FieldKind::String, 8, 45, 0x04},
    {FieldKind::Option, 9, 40, 0x05, 1, 0x80, 0, kLock, 2},
    {FieldKind::Option, 10, 40, 0x05, 1, 0x7F, 0, kKinds, 3},
    {FieldKind::Hex, 11, 40, 0x08, 2, 0, 4},
    {FieldKind::Decimal, 12, 40, 0x0A, 1, 0, 2},
    {FieldKind::BitList, 13, 40, 0x0C, 4, 0, 0, kBits, 0, "Test bits"},
    {FieldKind::String, 14, 45, 0x07},
    {FieldKind::Hex, 15, 40, 0x0B, 1, 0, 2},
};
constexpr editors::StoredValue kValues[] = {{0x05, 1}, {0x08, 2}, {0x0A, 1}, {0x0B, 1, true}, {0x0C, 4}};
constexpr editors::EditorLayout kLayout = {
    .fixed_length = 0x10,
    .fields = kFields,
    .field_count = 8,
    .values = kValues,
    .value_count = 5,
};

std::vector<uint8_t> table() {
  auto s = support::make_structure(4, 5, {1, 0x01, 0, 2, 0x34, 0x12, 7, 0x10, 0x80, 0, 0, 0},
                                   {"Sock", "Other"});
  auto oem = support::make_structure(11, 6, {1}, {"OEM"});
  return support::table_bytes({s, oem});
}

class EditorPattern : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    ASSERT_TRUE(app::initialise_program(status));
    ui::detect_video();
    forms::install_form_hooks();
    bios::inventory.current_type = 4;
    bios::inventory.current_index = 0;
    forms::reload_structure();
    editors::display_structure(kLayout);
  }
  // Runs the editor over `keys`; false when the script ran out inside it.
  bool edit(const std::vector<uint16_t>& keys, const editors::EditorLayout& layout = kLayout) {
    support::add_keys(machine_, keys);
    try {
      editors::run_editor(layout);
      return true;
    } catch (const platform::KeyScriptEnded&) {
      return false;
    }
  }
  support::ScriptedMachine machine_{table()};
};

TEST_F(EditorPattern, DisplayShowsEveryKindOfField) {
  EXPECT_EQ(screen_text(45, 8, 4), "Sock");
  EXPECT_EQ(screen_text(40, 9, 2), "No");
  EXPECT_EQ(screen_text(40, 10, 18), "A much longer text");
  EXPECT_EQ(screen_text(40, 11, 4), "1234");
  EXPECT_EQ(screen_text(40, 12, 2), "07");
  EXPECT_EQ(screen_text(40, 13, 24), "Press [ENTER] for detail");
  EXPECT_EQ(screen_text(45, 14, 5), "Other");
  EXPECT_EQ(screen_text(40, 15, 2), "10");
  EXPECT_EQ(support::attr_at(40, 11), 0x79);
}

TEST_F(EditorPattern, F10SendsTheStringsFirstThenEachChangedValueOnce) {
  ASSERT_TRUE(edit(typed("X") + std::vector<uint16_t>{key::Down, key::Plus, key::Down, key::PadPlus, key::Down} +
                   typed("12345") + std::vector<uint16_t>{key::Down} + typed("789") +
                   std::vector<uint16_t>{key::Down, key::Down, key::Down} + typed("fE") +
                   std::vector<uint16_t>{key::F10}));
  const auto r = support::requests(machine_);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].command, pnp::StringChanged);
  EXPECT_EQ(r[0].field_offset, 0x04);
  EXPECT_EQ(r[0].text(), "SockX");
  // The lock bit and the kind share byte 05h: one ByteChanged carries both.
  EXPECT_EQ(r[1].command, pnp::ByteChanged);
  EXPECT_EQ(r[1].field_offset, 0x05);
  EXPECT_EQ(r[1].change_mask, 0u);
  EXPECT_EQ(r[1].change_value, 0x82u);
  EXPECT_EQ(r[2].command, pnp::WordChanged);  // the fifth digit pushed the 1 out
  EXPECT_EQ(r[2].field_offset, 0x08);
  EXPECT_EQ(r[2].change_value, 0x2345u);
  EXPECT_EQ(r[3].field_offset, 0x0A);
  EXPECT_EQ(r[3].change_value, 89u);  // two decimal digits: 7, 78, 89
  EXPECT_EQ(r[4].field_offset, 0x0B);
  EXPECT_EQ(r[4].change_value, 0xFFFFFFFEu);  // widened with its sign
  const auto s = support::stored(machine_, 5);
  EXPECT_EQ(s.formatted, (std::vector<uint8_t>{4, 0x10, 5, 0, 1, 0x82, 0, 2, 0x45, 0x23, 89, 0xFE, 0x80,
                                               0, 0, 0}));
  EXPECT_EQ(s.strings, (std::vector<std::string>{"SockX", "Other"}));
  EXPECT_EQ(ui::last_key, key::F10);
}

TEST_F(EditorPattern, EnumerationsWrapAndAShorterTextErasesALongerOne) {
  // Each run starts again from the stored value "A much longer text".
  struct Case {
    std::vector<uint16_t> keys;
    int row;
    const char* shown;
  };
  const Case cases[] = {
      {{key::Down, key::Down, key::Plus}, 10, "Mid text          "},
      {{key::Down, key::Down, key::Plus, key::PadPlus}, 10, "Short             "},  // last to first
      {{key::Down, key::Down, key::Minus, key::PadMinus}, 10, "Mid text          "},  // first to last
      {{key::Down, key::Minus}, 9, "Yes"},
      {{key::Down, key::Plus, key::Plus}, 9, "No "},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(edit(c.keys));
    EXPECT_EQ(screen_text(40, c.row, static_cast<int>(std::strlen(c.shown))), c.shown);
  }
  EXPECT_TRUE(machine_.set_calls().empty());
}

TEST_F(EditorPattern, UpOnTheFirstFieldGoesToTheLastAndTypingStartsAfresh) {
  ASSERT_TRUE(edit({key::Up, typed("7")[0], key::Down, key::Up, typed("3")[0], typed("x")[0], key::F10}));
  const auto r = support::requests(machine_);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].field_offset, 0x0B);
  EXPECT_EQ(r[0].change_value, 0x03u);  // back on the field, the first digit replaced the 7
}

TEST_F(EditorPattern, WhereMovesDoNotRestartTheDigitsTypingOnAFieldAgainAppends) {
  // Field 3 holds 1234h: typing 5, moving away and back and typing 6 gives 0056, as
  // only the first digit of the run clears a value (with the common rule the second
  // visit starts afresh, as the test above shows).
  editors::EditorLayout keeps = kLayout;
  keeps.moves_restart_digits = false;
  ASSERT_TRUE(edit(support::repeated(key::Down, 3) + typed("5") + std::vector<uint16_t>{key::Down, key::Up} +
                       typed("6") + std::vector<uint16_t>{key::F10},
                   keeps));
  const auto r = support::requests(machine_);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].field_offset, 0x08);
  EXPECT_EQ(r[0].change_value, 0x0056u);
}

TEST_F(EditorPattern, LeavingTheBitListWithF10SendsAtOnce) {
  ASSERT_TRUE(edit(support::repeated(key::Down, 5) + std::vector<uint16_t>{key::Enter, key::Plus, key::F10}));
  const auto r = support::requests(machine_);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::DoubleWordChanged);
  EXPECT_EQ(r[0].field_offset, 0x0C);
  EXPECT_EQ(r[0].change_value, 0x81u);
  EXPECT_EQ(ui::bit_list_field, 5);
}

TEST_F(EditorPattern, AddModeAssemblesTheWholeStructureWithoutSending) {
  uint8_t* b = bios::dmi.StructureBuffer;
  std::memset(b, 0, bios::dmi.dmiStorageSize);
  b[0] = 4;
  b[2] = 9;
  ui::add_mode = 1;
  ASSERT_TRUE(edit(typed("Abc") + std::vector<uint16_t>{key::Down, key::Plus, key::Down, key::Down} +
                   typed("a") + std::vector<uint16_t>{key::F10}));
  EXPECT_TRUE(machine_.set_calls().empty());
  const uint8_t* req = bios::dmi.SetRequest;
  EXPECT_EQ(req[pnp::kRequestCommand], pnp::AddStructure);
  EXPECT_EQ(req[pnp::kRequestFieldOffset], 0);
  EXPECT_EQ(platform::get_dword(req + pnp::kRequestChangeMask), 0x0000FFFFu);
  EXPECT_EQ(platform::get_dword(req + pnp::kRequestChangeValue), 0u);
  // 10h + "Abc" and its NUL + the empty second string's NUL + the final NUL.
  EXPECT_EQ(platform::get_word(req + pnp::kRequestDataLength), 0x10 + 4 + 1 + 1);
  const std::vector<uint8_t> expected = {4, 0x10, 9, 0, 1, 0x80, 0, 2, 0x0A, 0, 0, 0, 0, 0, 0, 0,
                                         'A', 'b', 'c', 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(b, b + expected.size()), expected);
}

TEST_F(EditorPattern, ShowOnlyModeChangesNothingAndF10DoesNothing) {
  ui::show_only_mode = 1;
  ASSERT_TRUE(edit(typed("Z") + std::vector<uint16_t>{key::Down, key::Plus, key::Down, key::Down} +
                   typed("5") + std::vector<uint16_t>{key::F10, key::Up, key::Up, key::Up, key::F10, key::Esc}));
  EXPECT_TRUE(machine_.set_calls().empty());
  EXPECT_EQ(ui::show_only_mode, 0);
  EXPECT_EQ(screen_text(45, 8, 5), "Sock ");
  EXPECT_EQ(screen_text(40, 9, 2), "No");
  EXPECT_EQ(screen_text(40, 11, 4), "1234");
}

TEST_F(EditorPattern, AShowOnlyFieldOutsideShowOnlyModeBringsTheNotice) {
  bios::inventory.current_type = 11;  // OEM Strings: only field 0 may change
  EXPECT_FALSE(edit({key::Down, key::Plus}));
  EXPECT_EQ(screen_text(23, 11, 54), "  ********** The DMI Component is Show Only ********* ");
  // After a key the form is drawn again; a typed key on the field brings the notice again.
  ASSERT_TRUE(edit({key::Down, key::Plus, key::Enter, typed("4")[0], key::Enter, key::Esc}));
  EXPECT_EQ(ui::value_change_refused, 1);
  EXPECT_EQ(ui::show_only_notice_shown, 0);
  EXPECT_TRUE(machine_.set_calls().empty());
}

}  // namespace
