// Add structure through the main loop: the list of addable types, the new
// structure with the lowest free handle, the AddStructure request a System
// structure becomes, entering it into the inventory, and the refusal of a full
// store.
#include "forms/add_structure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "editors/registry.h"
#include "forms/panels.h"
#include "forms/type_descriptor.h"
#include "smbios/pnp_codes.h"
#include "smbios/smbios_types.h"
#include "support/form_scenario.h"
#include "support/screen_reader.h"
#include "ui/keyboard.h"

namespace {

using support::add_keys;
using support::operator+;
using support::attr_at;
using support::make_structure;
using support::repeated;
using support::run;
using support::screen_text;
using support::ScriptedMachine;
using support::table_bytes;
using support::typed;
namespace key = ui::key;
namespace pnp = platform::pnp;

// Handles 1, 2 and 4 in use.
std::vector<platform::StoredStructure> handles_1_2_4() {
  // The arguments after the type are the handle and then the formatted bytes, so the Enclosure is
  // type 3 with handle 4. That leaves handle 3 as a gap below a used one, which tells "lowest
  // free" apart from "highest plus one": the first addition must get 3 and the next one 5.
  return {support::system_structure(1, "One"), make_structure(2, 2, {1, 2, 3, 4}, {"Two", "B", "C", "D"}),
          make_structure(3, 4, {1, 3, 2, 3, 4}, {"Four", "V", "S", "T"})};
}

// No machine is passed in: the text comes from the screen as the latest run left it. A check must
// therefore follow the run it belongs to, before another machine runs.
std::string handle_shown() { return screen_text(32, 7, 4); }
// Reads a fixed 30 columns, so expected names are padded with blanks to that width. This also
// shows that no tail of a longer name drawn earlier is left behind.
std::string type_shown() { return screen_text(30, 6, 30); }

// Three machines are used because each run starts from a fresh session: one for the list as first
// drawn, one for the wrap upwards and one for the wrap back down.
TEST(AddStructure, TheListOffersSystemToSystemEventLogAndWraps) {
  ScriptedMachine m;
  run(m, {key::Right});
  const char* names[] = {
      "System",        "Base Board",    "Enclosure/Chassis", "Processor",         "Memory Controller",
      "Memory Module", "Cache",         "Port Connector",    "System Slots",      "On Board Devices",
      "OEM Strings",   "System Config", "BIOS Language",     "Group Association", "System Event Log"};
  for (int i = 0; i < 15; ++i) {
    const std::string name = names[i];
    // Repeats the centring of the list, with integer division. "System" has 6 letters, so (6 + 3)
    // / 2 = 4 and it starts at column 9; "Enclosure/Chassis" has 17, so 20 / 2 = 10 and it starts
    // at column 3.
    const int column = 13 - (static_cast<int>(name.size()) + 3) / 2;
    EXPECT_EQ(screen_text(column, 4 + i, static_cast<int>(name.size())), name);
  }
  // Row 19 is the one after the fifteenth entry (4 + 15); blanks there prove that the list ends
  // with the System Event Log.
  EXPECT_EQ(screen_text(2, 19, 19), std::string(19, ' '));
  const auto& types = editors::type_registry().types;
  // Counted from the registry instead of written as a number, so the check still holds when a type
  // without an addable form is registered.
  EXPECT_EQ(m.session().panels.non_addable_count,
            std::count_if(types.begin(), types.end(), [](const auto* d) { return !d->addable; }));
  EXPECT_EQ(type_shown(), "System Information            ");
  EXPECT_EQ(screen_text(32, 4, 33), " ===    Display Component    === ");
  // The first text field of a new structure has no string yet, and the form shows that as "Null".
  EXPECT_EQ(screen_text(45, 8, 4), "Null");

  ScriptedMachine up(ScriptedMachine::sample_table());
  run(up, {key::Right, key::Up});  // Up on the first entry selects the last
  EXPECT_EQ(type_shown(), "System Event Log              ");
  EXPECT_EQ(up.session().panels.add_list.place(), 14);
  // The marker is scaled by the number of entries, not by the last index: 14 * 17 / 15 = 15, so
  // the last of fifteen entries puts it on row 20, short of the bottom of the track.
  EXPECT_EQ(support::char_at(1, 5 + 14 * 17 / 15), 0xFE);

  ScriptedMachine down(ScriptedMachine::sample_table());
  run(down, {key::Right, key::Up, key::Down});  // Down on the last selects the first
  EXPECT_EQ(type_shown(), "System Information            ");
  EXPECT_EQ(down.session().panels.add_list.place(), 0);
  EXPECT_EQ(support::char_at(1, 5), 0xFE);
  // The row the marker stood on after Up must get its track character back, or two markers would
  // be visible.
  EXPECT_EQ(support::char_at(1, 5 + 14 * 17 / 15), 0xB1);
}

TEST(AddStructure, TheFirstFreeHandleIsOfferedAndTheNextOneAfterAnAddition) {
  ScriptedMachine m(table_bytes(handles_1_2_4()));
  run(m, {key::Right});
  EXPECT_EQ(handle_shown(), "0003");

  ScriptedMachine added(table_bytes(handles_1_2_4()));
  // Right goes to the add panel, Enter opens the selected type for editing and F10 sends it. The
  // other tests build on this same sequence.
  run(added, {key::Right, key::Enter, key::F10});
  const auto r = support::requests(added);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::AddStructure);
  EXPECT_EQ(r[0].field_offset, 0);
  EXPECT_EQ(r[0].change_mask, 0x0000FFFFu);
  EXPECT_EQ(r[0].change_value, 0u);
  // A new System with four empty strings: 8 + four single NULs + the final NUL.
  EXPECT_EQ(r[0].data_length, 13);
  // Type 1, length 8 and handle 3 with its low byte first, then the string numbers 1 to 4. The
  // request keeps all four numbers even though each string is empty.
  EXPECT_EQ(r[0].structure, (std::vector<uint8_t>{1, 8, 3, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0}));
  const auto s = support::stored(added, 3);
  EXPECT_EQ(s.type(), 1);
  EXPECT_TRUE(s.strings.empty());
  EXPECT_EQ(added.session().dmi.inventory.structure_count, 4);
  // The inner list is per type: handle 1 was the first System, so the new one takes index 1.
  EXPECT_EQ(added.session().dmi.inventory.handles[1][1], 3);
  EXPECT_TRUE(added.session().dmi.inventory.handle_used.test(3));
  // After the addition 3 is used and 4 was already taken, so the search passes over both and
  // offers 5.
  EXPECT_EQ(handle_shown(), "0005");
  EXPECT_EQ(screen_text(32, 4, 34), " ===      UPDATE SUCCESS      === ");

  // The browser lists it the next time it draws its list.
  ScriptedMachine listed(table_bytes(handles_1_2_4()));
  // Left returns to the browser and Down moves to its second row. The new System appears there,
  // ahead of the Base Board with handle 2, so the list is grouped by type and not sorted by
  // handle.
  run(listed, {key::Right, key::Enter, key::F10, key::Left, key::Down});
  EXPECT_EQ(screen_text(2, 5, 19), "       System      ");
  EXPECT_EQ(handle_shown(), "0003");
}

TEST(AddStructure, TheStringsTypedBecomeTheNewStructuresStringSet) {
  ScriptedMachine m(table_bytes(handles_1_2_4()));
  // Each Down moves on one field. The double Down leaves the third field empty, so that the text
  // "7" belongs to the fourth.
  run(m, std::vector<uint16_t>{key::Right, key::Enter} + typed("Acme") + std::vector<uint16_t>{key::Down} +
             typed("Box") + std::vector<uint16_t>{key::Down, key::Down} + typed("7") +
             std::vector<uint16_t>{key::F10});
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  // The formatted area, then "Acme" and "Box" with their NULs, one NUL for the empty third string,
  // "7" with its NUL, and the NUL that ends the set: 21 bytes.
  EXPECT_EQ(r[0].data_length, 8 + 5 + 4 + 1 + 2 + 1);
  const std::vector<uint8_t> expected = {1,   8, 3,   0,   1,   2, 3, 4,   'A', 'c', 'm',
                                         'e', 0, 'B', 'o', 'x', 0, 0, '7', 0,   0};
  EXPECT_EQ(r[0].structure, expected);
  const auto s = support::stored(m, 3);
  EXPECT_EQ(s.strings, (std::vector<std::string>{"Acme", "Box", "7"}));
  // The stored form differs from the request: the empty string is dropped, its reference becomes
  // 0, and the fourth reference is renumbered from 4 to 3 because "7" is now the third string.
  EXPECT_EQ(s.formatted, (std::vector<uint8_t>{1, 8, 3, 0, 1, 2, 0, 3}));
}

TEST(AddStructure, AFullStoreRefusesAndTheSameHandleIsOfferedAgain) {
  const auto table = table_bytes(handles_1_2_4());
  // The store is given exactly the size of its present contents, so not even the smallest addition
  // fits.
  const auto size = static_cast<uint16_t>(table.size());
  {
    ScriptedMachine m(table, size);
    run(m, {key::Right, key::Enter, key::F10});  // ends in the problem window
    EXPECT_EQ(screen_text(32, 4, 36), " ===  DMI ADD STRUCTURE FAILED  === ");
    EXPECT_EQ(screen_text(27, 10, 46), "    *** Updating DMI have some problem ***    ");
  }
  ScriptedMachine m(table, size);
  // The additional Enter answers the problem window, so this run shows the state the program
  // returns to after the refusal.
  run(m, {key::Right, key::Enter, key::F10, key::Enter});
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  // The request does reach the store and is refused there; the form does not hold it back
  // beforehand.
  EXPECT_EQ(r[0].result, pnp::DMI_ADD_STRUCTURE_FAILED);
  EXPECT_EQ(m.flash_bytes(), table);
  EXPECT_EQ(m.session().dmi.inventory.structure_count, 3);
  // The handle must not stay marked as used after a failure, or the next attempt would be offered
  // 5 and 3 would be lost.
  EXPECT_FALSE(m.session().dmi.inventory.handle_used.test(3));
  EXPECT_EQ(handle_shown(), "0003");
  EXPECT_EQ(screen_text(32, 4, 36), " ===  DMI ADD STRUCTURE FAILED  === ");
}

TEST(AddStructure, EscAndTheSystemEventLogSendNothing) {
  ScriptedMachine esc(table_bytes(handles_1_2_4()));
  // Text is typed before Esc to show that an edit in progress is discarded: the field reads "Null"
  // again and handle 3 is still on offer.
  run(esc, std::vector<uint16_t>{key::Right, key::Enter} + typed("Acme") + std::vector<uint16_t>{key::Esc});
  EXPECT_TRUE(esc.set_calls().empty());
  EXPECT_EQ(esc.session().dmi.inventory.structure_count, 3);
  EXPECT_EQ(handle_shown(), "0003");
  EXPECT_EQ(screen_text(45, 8, 4), "Null");

  ScriptedMachine log(table_bytes(handles_1_2_4()));
  // Up from the first entry wraps to the System Event Log. Enter and F10 then have no effect on
  // the table, unlike for the types that can be edited.
  run(log, {key::Right, key::Up, key::Enter, key::F10});
  EXPECT_TRUE(log.set_calls().empty());
  EXPECT_EQ(log.session().dmi.inventory.structure_count, 3);
  EXPECT_EQ(screen_text(25, 14, 23), "Access Method Address :");
}

TEST(AddStructure, ANewOnBoardDevicesStructureStartsWithOneDevice) {
  ScriptedMachine m(table_bytes(handles_1_2_4()));
  run(m, std::vector<uint16_t>{key::Right} + repeated(key::Down, 9));
  EXPECT_EQ(type_shown(), "On Board Devices Information  ");
  // Enter is not pressed here: the form already holds the complete new structure once the cursor
  // rests on its type.
  const auto& s = m.session().panels.form.structure.bytes;
  // Stops the test if the buffer is shorter, since the next line takes iterators up to the eighth
  // byte.
  ASSERT_GE(s.size(), 8u);
  // Length 6 is the four-byte header plus the two bytes of a single device; handle 3 is the free
  // one.
  EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.begin() + 8), (std::vector<uint8_t>{10, 6, 3, 0, 1, 1, 0, 0}));

  ScriptedMachine cache(table_bytes(handles_1_2_4()));
  run(cache, std::vector<uint16_t>{key::Right} + repeated(key::Down, 6));
  EXPECT_EQ(type_shown(), "Cache Information             ");
  const auto& c = cache.session().panels.form.structure.bytes;
  ASSERT_GE(c.size(), 8u);
  // Unlike the On Board Devices structure, a Cache that has not been opened for editing has a
  // length byte of 0, while its type and handle are already filled in.
  EXPECT_EQ(std::vector<uint8_t>(c.begin(), c.begin() + 8), (std::vector<uint8_t>{7, 0, 3, 0, 0, 0, 0, 0}));
}

TEST(AddStructure, AnAdditionToAnEmptyInventoryBecomesTheCurrentStructure) {
  ScriptedMachine m(std::vector<uint8_t>{});
  // Left goes back to the browser, so the checks below read its list and form and not the add
  // panel, which would offer the next handle.
  run(m, {key::Right, key::Enter, key::F10, key::Left});
  ASSERT_EQ(m.flash().size(), 1u);
  EXPECT_EQ(m.session().dmi.inventory.structure_count, 1);
  // With no structure before it there was no current one; the addition has to set it, or the
  // browser would have nothing to show.
  EXPECT_EQ(m.session().dmi.inventory.current_type, 1);
  EXPECT_EQ(screen_text(2, 4, 19), "       System      ");
  EXPECT_EQ(handle_shown(), "0001");
  EXPECT_EQ(screen_text(32, 4, 33), " ===    Display Component    === ");
}

TEST(AddStructure, AHandleTakenByAStructureTheListDoesNotShowIsNotOffered) {
  // The sample machine's end-of-table structure holds handle 22.
  ScriptedMachine m;
  run(m, {key::Right, key::Enter, key::F10});
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].handle, 23);
  EXPECT_EQ(support::stored(m, 23).type(), 1);
  // The new structure goes in ahead of the end-of-table structure, which must remain the last one
  // although its handle is lower.
  EXPECT_EQ(m.flash().back().type(), platform::kEndOfTableType);
  EXPECT_EQ(m.session().dmi.inventory.handles[1][1], 23);
  EXPECT_EQ(handle_shown(), "0024");
}

TEST(AddStructure, HandlesAbove200AreTakenIntoAccount) {
  // Handles 1 to 300 in use, most of them by one type: 301 is offered and given.
  std::vector<platform::StoredStructure> table;
  // Every seventh handle goes to a Base Board: 42 of them, against 258 Systems. A type's own count
  // therefore says nothing about which handle is free.
  for (uint16_t h = 1; h <= 300; ++h) table.push_back(make_structure(h % 7 == 0 ? 2 : 1, h, {0, 0, 0, 0}));
  ScriptedMachine m(table_bytes(table), 4096);
  // One Down selects the Base Board, the type with the shorter handle list.
  run(m, {key::Right, key::Down, key::Enter, key::F10});
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].handle, 301);
  EXPECT_EQ(support::stored(m, 301).type(), 2);
  EXPECT_EQ(m.session().dmi.inventory.handles[2].back(), 301);
  EXPECT_EQ(handle_shown(), "0302");
}

// More addable types than the list has rows: a bare descriptor (no fields, no
// editor) for each type from 16 to 46 the program has no form for and, after them,
// the program's types.
class ManyTypes {
 public:
  ManyTypes() {
    for (int t = 16; t <= 46; ++t) {
      const auto type = static_cast<uint8_t>(t);
      // Types the program already has are skipped here, because they are appended below and would
      // otherwise be listed twice.
      if (editors::type_registry().find(type)) continue;
      extra_.push_back({.type = type,
                        .form_name = platform::smbios_type(type)->name,
                        .keyword = "",
                        .fields = {},
                        .new_length = 4});
      // Taking the address right away is valid because a deque does not move its elements when
      // more are pushed at the end; with a vector these pointers could dangle.
      types_.push_back(&extra_.back());
    }
    for (const forms::TypeDescriptor* d : editors::type_registry().types) types_.push_back(d);
    // Assigned after both loops, when the list is complete, so that the registry covers all the
    // entries.
    registry_.types = types_;
  }
  const forms::TypeRegistry& registry() const { return registry_; }
  // The addable types' descriptors in list order.
  std::vector<const forms::TypeDescriptor*> addable() const {
    std::vector<const forms::TypeDescriptor*> out;
    for (const forms::TypeDescriptor* d : types_)
      if (d->addable) out.push_back(d);
    return out;
  }

 private:
  // types_ points into this container, so a copy of the object would still refer to the
  // descriptors of the original, and the object must outlive the machines that use its registry.
  std::deque<forms::TypeDescriptor> extra_;  // stays where it is as it grows
  std::vector<const forms::TypeDescriptor*> types_;
  forms::TypeRegistry registry_ = editors::type_registry();  // its engine, with these types
};

// The row of the cursor bar (its background inverted from 3 to 4), 0 for none.
int bar_row() {
  // Becomes -1 once a second row matches and stays so, which makes a bar left behind by scrolling
  // fail the comparison. The mask keeps the background half of the attribute, so the text colour
  // does not matter.
  int found = 0;
  for (int r = 4; r <= 23; ++r)
    if ((attr_at(2, r) & 0xF0) == 0x40) found = found ? -1 : r;
  return found;
}

TEST(AddStructure, AListOfMoreTypesThanRowsScrollsAndWrapsAtBothEnds) {
  const ManyTypes many;
  const std::vector<const forms::TypeDescriptor*> types = many.addable();
  const int n = static_cast<int>(types.size());
  // The cases need more than two full pages of twenty: after End and PgUp the first entry shown is
  // n - 40, which must be above 0 to prove a whole page back and not a stop at the top.
  ASSERT_GT(n, 40);
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int place, first;
  } cases[] = {
      {"the first page", {}, 0, 0},
      {"Down to the last row", repeated(key::Down, 19), 19, 0},
      {"Down on the last row scrolls by one", repeated(key::Down, 21), 21, 2},
      {"Up on the first wraps to the last", {key::Up}, n - 1, n - 20},
      {"Down on the last wraps to the first", {key::Up, key::Down}, 0, 0},
      {"Up within a scrolled list", {key::Up, key::Up, key::Up}, n - 3, n - 20},
      {"PgDn: a page on", {key::Down, key::PgDn}, 21, 20},
      {"End", {key::End}, n - 1, n - 20},
      {"End, then PgUp", {key::End, key::PgUp}, n - 21, n - 40},
      {"End, then Home", {key::End, key::Home}, 0, 0},
  };
  for (const auto& c : cases) {
    ScriptedMachine m;
    // The larger registry has to be in place before the keys are run, since the add list is built
    // from it.
    m.new_run(many.registry());
    run(m, std::vector<uint16_t>{key::Right} + c.keys);
    const ui::ListPanel& list = m.session().panels.add_list;
    EXPECT_EQ(static_cast<int>(list.place()), c.place) << c.name;
    EXPECT_EQ(static_cast<int>(list.first()), c.first) << c.name;
    // The twenty rows show the names from the first one shown on.
    for (int row = 0; row < 20; ++row) {
      const std::string name = types[static_cast<size_t>(c.first + row)]->short_name();
      const int column = 13 - (static_cast<int>(name.size()) + 3) / 2;
      EXPECT_EQ(screen_text(column, 4 + row, static_cast<int>(name.size())), name)
          << c.name << ", row " << row;
    }
    // The bar's row follows from both positions: at place 21 with entry 2 shown first it is 4 + 21
    // - 2 = 23, the last row.
    EXPECT_EQ(bar_row(), 4 + c.place - c.first) << c.name;
    // The form of the type under the cursor, and the marker scaled to the list.
    const std::string form_name = types[static_cast<size_t>(c.place)]->form_name;
    EXPECT_EQ(screen_text(30, 6, static_cast<int>(form_name.size())), form_name) << c.name;
    EXPECT_EQ(support::char_at(1, 5 + c.place * 17 / n), 0xFE) << c.name;
  }

  // Enter opens the new structure of the type scrolled to in its editor, and F10
  // adds it: the System, 15 entries from the end.
  ScriptedMachine m(table_bytes(handles_1_2_4()));
  m.new_run(many.registry());
  // End stands on n - 1 and fourteen Ups lead to n - 15. That is still within the last page, so
  // the list does not scroll and its first entry stays n - 20.
  run(m, std::vector<uint16_t>{key::Right, key::End} + repeated(key::Up, 14) +
             std::vector<uint16_t>{key::Enter, key::F10});
  // Guards the key count above: if the program gained or lost an addable type, the cursor would
  // stand on something other than the System.
  ASSERT_EQ(types[static_cast<size_t>(n - 15)]->type, 1);
  EXPECT_EQ(m.session().panels.add_list.first(), static_cast<unsigned>(n - 20));
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::AddStructure);
  EXPECT_EQ(support::stored(m, 3).type(), 1);
}

}  // namespace
