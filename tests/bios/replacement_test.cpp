// Programming a pool file as one whole: a kill after any change of the flash
// leaves, at the next start, exactly the previous set or the whole new one (and so
// does one structure replaced by the On Board Devices editor); a structure that
// stays gives its handle to the file's structure that wants it; the journal of an
// interrupted programming that cannot be used is left alone.
#include "bios/replacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/startup.h"
#include "bios/inventory.h"
#include "platform/key_codes.h"
#include "platform/pnp_codes.h"
#include "support/form_scenario.h"
#include "support/screen_reader.h"
#include "support/scripted_machine.h"

namespace {

using platform::StoredStructure;
using support::make_structure;
using support::ScriptedMachine;

struct Killed {};

std::vector<std::vector<uint8_t>> as_set(std::vector<StoredStructure> table) {
  std::sort(table.begin(), table.end(), [](auto& a, auto& b) { return a.handle() < b.handle(); });
  std::vector<std::vector<uint8_t>> out;
  for (const auto& s : table) {
    out.emplace_back();
    s.append_to(out.back());
  }
  return out;
}

// Five structures of types 0 to 15, and two of later types: one keeps its handle,
// the other (handle 31) must give it to the file's structure, as must the end of
// the table (handle 22).
std::vector<StoredStructure> old_table() {
  return {make_structure(0, 0, {1, 2, 0, 0xE8, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {"Old BIOS", "1", "D"}),
          support::system_structure(1, "Old maker"),
          make_structure(2, 2, {1, 0, 0, 0}, {"Old board"}),
          make_structure(7, 5, {1, 0x80, 1, 0x10, 0, 0x10, 0, 2, 0, 2, 0}, {"L1"}),
          make_structure(11, 6, {1}, {"Old OEM"}),
          make_structure(0xC0, 30, {1, 2, 3}),
          make_structure(17, 31, {0xFF, 0xFF}, {"DIMM0"}),
          make_structure(127, 22, {})};
}

// Five structures, one of them with the end of the table's handle (22), one with 31.
std::vector<StoredStructure> file_structures() {
  return {make_structure(0, 0, {1, 2, 0, 0xF0, 3, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0}, {"V", "1", "D"}),
          support::system_structure(1, "New maker"),
          make_structure(2, 22, {1, 0, 0, 0}, {"New board"}),
          make_structure(11, 31, {1}, {"New OEM"}),
          make_structure(7, 40, {1, 0x80, 1, 0x10, 0, 0x10, 0, 2, 0, 2, 0}, {"L1"})};
}

struct Files {
  support::TempDir dir;
  std::string flash = dir.file("flash.smbios");
  std::string pool = dir.file("NEW.DMI");
  std::string journal = flash + ".journal";
  Files() {
    support::write_file(flash, support::table_bytes(old_table()));
    support::write_file(pool, support::pool_bytes(file_structures()));
  }
};

// Programs the file; with `kill_at`, the program stops for good right after that
// change of the flash, as a kill would stop it; `refuse_at` makes that change fail.
// Returns the number of changes made.
unsigned program(Files& f, unsigned kill_at = 0, unsigned refuse_at = 0) {
  ScriptedMachine m(f.flash, 8192);
  unsigned changes = 0;
  m.machine().bios.after_change = [&] {
    if (++changes == kill_at) throw Killed{};
  };
  if (refuse_at) m.machine().bios.fail_set_call(refuse_at, platform::pnp::DMI_ADD_STRUCTURE_FAILED);
  try {
    m.run({f.pool, "P"});
  } catch (const Killed&) {
  }
  return changes;
}

TEST(Replacement, AKillAfterAnyChangeLeavesTheOldOrTheNewSetAtTheNextStart) {
  Files reference;
  const unsigned total = program(reference);
  ASSERT_FALSE(std::filesystem::exists(reference.journal));
  const auto new_set = as_set(ScriptedMachine(reference.flash, 8192).flash());
  const auto old_set = as_set(old_table());
  ASSERT_NE(new_set, old_set);

  struct Case {
    const char* name;
    unsigned refuse_at;  // 0: every change goes through
    const char* note;    // what the next start says
    bool ends_new;
  } cases[] = {
      {"killed while programming", 0, "was finished", true},
      {"killed while putting the old set back after a refused addition", 9, "was undone", false},
  };
  for (const auto& c : cases) {
    Files probe;
    const unsigned changes = program(probe, 0, c.refuse_at);
    for (unsigned kill_at = c.refuse_at + 1; kill_at <= (c.refuse_at ? changes : total); ++kill_at) {
      Files f;
      program(f, kill_at, c.refuse_at);
      ScriptedMachine later(f.flash, 8192);
      later.run({});  // starts, then waits in the menu
      EXPECT_EQ(as_set(later.flash()), c.ends_new ? new_set : old_set) << c.name << ", killed after change " << kill_at;
      EXPECT_NE(later.errors().find(c.note), std::string::npos) << c.name << ", " << kill_at << ": " << later.errors();
      EXPECT_FALSE(std::filesystem::exists(f.journal)) << c.name << ", " << kill_at;
      // The menus start with a box that says so.
      EXPECT_NE(support::screen_dump().find(c.note), std::string::npos) << c.name << ", " << kill_at;
    }
  }
}

// The On Board Devices editor replaces one structure through the same journal: a
// kill after any change of the flash leaves, at the next start, the old structure or
// the new one, and no other structure is touched.
TEST(Replacement, AKillAfterAnyChangeOfAStructureReplacementLeavesTheOldOrTheNewOne) {
  const std::vector<StoredStructure> table = {
      support::system_structure(1, "Maker"), make_structure(10, 10, {0x83, 1, 0x85, 2}, {"Video", "LAN"}),
      make_structure(0xC0, 30, {1, 2, 3}), make_structure(127, 0x7F, {})};
  // Down to the devices, Enter, F3 adds a device, F10; a key for a problem window.
  const std::vector<uint16_t> keys = {platform::key::Down, platform::key::Enter, platform::key::F3,
                                      platform::key::F10, platform::key::Space};
  support::TempDir dir;
  const std::string flash = dir.file("flash.smbios");
  // Replaces the devices; with `kill_at`, the program stops for good right after that
  // change of the flash; `refuse_at` makes that change fail. Returns the changes made.
  auto replace = [&](unsigned kill_at, unsigned refuse_at) {
    support::write_file(flash, support::table_bytes(table));
    ScriptedMachine m(flash, 8192);
    unsigned changes = 0;
    m.machine().bios.after_change = [&] {
      if (++changes == kill_at) throw Killed{};
    };
    if (refuse_at) m.machine().bios.fail_set_call(refuse_at, platform::pnp::DMI_ADD_STRUCTURE_FAILED);
    support::add_keys(m, keys);
    try {
      m.run({});
    } catch (const Killed&) {
    }
    return changes;
  };
  ASSERT_EQ(replace(0, 0), 2u);  // the deletion and the addition
  const auto new_table = support::read_file(flash);
  const auto old_table = support::table_bytes(table);
  ASSERT_NE(new_table, old_table);

  struct Case {
    unsigned refuse_at, kill_at;
    bool ends_new;
    const char* note;  // what the next start says
  } cases[] = {
      {0, 1, true, "was finished"},  // after the deletion
      {0, 2, true, "was finished"},  // after the addition, before the journal went
      {2, 1, true, "was finished"},
      {2, 2, true, "was finished"},  // the addition refused: the next start adds it
      {2, 3, false, "was undone"},   // the old structure put back, the journal still there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("refused " + std::to_string(c.refuse_at) + ", killed after " + std::to_string(c.kill_at));
    replace(c.kill_at, c.refuse_at);
    ASSERT_TRUE(std::filesystem::exists(flash + ".journal"));
    ScriptedMachine later(flash, 8192);
    later.run({});
    EXPECT_EQ(support::read_file(flash), c.ends_new ? new_table : old_table);
    EXPECT_NE(later.errors().find(c.note), std::string::npos) << later.errors();
    EXPECT_FALSE(std::filesystem::exists(flash + ".journal"));
  }
}

TEST(Replacement, TheFilesHandlesAreKeptAndWhatStaysIsRenumbered) {
  Files f;
  ScriptedMachine m(f.flash, 8192);
  EXPECT_EQ(m.run({f.pool, "P"}), 0);
  std::vector<std::pair<int, uint16_t>> got;
  for (const auto& s : m.flash()) got.emplace_back(s.type(), s.handle());
  // In handle order; the end of the table last, above every other handle.
  EXPECT_EQ(got, (std::vector<std::pair<int, uint16_t>>{
                     {0, 0}, {1, 1}, {17, 2}, {2, 22}, {0xC0, 30}, {11, 31}, {7, 40}, {127, 41}}));
  EXPECT_EQ(m.errors(),
            "tabrix: the Memory Device structure gave its handle 001Fh to the file's structure and now has handle "
            "0002h\n");
}

TEST(Replacement, AJournalThatCannotBeUsedChangesNothing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> journal;
    platform::FlashStore::Access access;
    const char* note;  // "" for none
  } cases[] = {
      {"a damaged journal", {'T', 'B', 'X', 'J', 1, 0, 5, 0}, platform::FlashStore::Access::ReadWrite, "is damaged"},
      {"a journal of another instance's programming", {}, platform::FlashStore::Access::Locked, ""},
      {"a read-only flash", {}, platform::FlashStore::Access::ReadOnly, "could not be completed"},
  };
  for (const auto& c : cases) {
    Files f;
    // A journal as a kill in the middle of programming leaves it.
    if (c.journal.empty()) {
      program(f, 3);
    } else {
      support::write_file(f.journal, c.journal);
    }
    const auto flash = support::read_file(f.flash);
    const auto journal = support::read_file(f.journal);
    ScriptedMachine later(f.flash, 8192);
    later.machine().store->force_access(c.access);
    later.run({});
    EXPECT_EQ(support::read_file(f.flash), flash) << c.name;
    EXPECT_EQ(support::read_file(f.journal), journal) << c.name;
    if (*c.note) {
      EXPECT_NE(later.errors().find(c.note), std::string::npos) << c.name << ": " << later.errors();
    } else {
      EXPECT_EQ(later.errors(), "") << c.name;
    }
  }
}

}  // namespace
