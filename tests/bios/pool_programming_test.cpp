// Programming a pool file as one whole, at a fixed durable cost: a kill after any
// change of the flash or any durable step leaves, at the next start, exactly the
// previous set or the whole new one (and so does one structure replaced by the On
// Board Devices editor); a refusal changes nothing; a structure that stays gives its
// handle to the file's structure that wants it; the journal of an interrupted
// programming that cannot be used is left alone; a transaction makes a list of
// changes all or nothing.
#include "bios/pool_programming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/startup.h"
#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "bios/programming_journal.h"
#include "pc/key_codes.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"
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
          support::system_structure(1, "New maker"), make_structure(2, 22, {1, 0, 0, 0}, {"New board"}),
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

// Where a run stops for good, as a kill would stop it: right after the nth change
// of the flash (a BIOS call) or after the nth durable step (a file of the flash or
// its journal on the disk); `refuse_at` makes that change fail.
struct Stop {
  unsigned change = 0, durable = 0, refuse_at = 0;
};
struct Steps {
  unsigned changes = 0, durable = 0;
};

// Counts the BIOS's changes and the durable steps of the machine's flash and DOS,
// and stops the program where `stop` says.
void watch(ScriptedMachine& m, Steps& n, const Stop& stop) {
  m.bios().after_change = [&n, stop] {
    if (++n.changes == stop.change) throw Killed{};
  };
  auto durable = [&n, stop] {
    if (++n.durable == stop.durable) throw Killed{};
  };
  m.files().after_durable = durable;
  if (stop.refuse_at) m.bios().fail_set_call(stop.refuse_at, platform::pnp::DMI_ADD_STRUCTURE_FAILED);
}

// Programs the file, stopping where `stop` says. Returns the steps made.
Steps program(Files& f, const Stop& stop = {}) {
  ScriptedMachine m(f.flash, 8192);
  Steps n;
  watch(m, n, stop);
  try {
    m.run({f.pool, "P"});
  } catch (const Killed&) {
  }
  return n;
}

// A start of the program on the files (it then waits in the menu); its standard error.
std::string next_start(Files& f, const Stop& stop = {}) {
  ScriptedMachine later(f.flash, 8192);
  Steps n;
  watch(later, n, stop);
  try {
    later.run({});
  } catch (const Killed&) {
  }
  return later.errors();
}

std::vector<std::vector<uint8_t>> flash_set(const Files& f) {
  return as_set(ScriptedMachine(f.flash, 8192).flash());
}

TEST(Replacement, AKillAtAnyMomentLeavesTheOldOrTheNewSetAtTheNextStart) {
  Files reference;
  const Steps total = program(reference);
  ASSERT_FALSE(std::filesystem::exists(reference.journal));
  ASSERT_EQ(total.durable, 3u) << "the journal, the table, the journal's removal";
  const auto new_set = flash_set(reference);
  const auto old_set = as_set(old_table());
  ASSERT_NE(new_set, old_set);

  // Every change of the programming waits in memory for the end: a kill among them
  // leaves the previous table, and nothing for the next start to do.
  for (unsigned kill_at = 1; kill_at <= total.changes; ++kill_at) {
    Files f;
    program(f, {.change = kill_at});
    EXPECT_EQ(next_start(f), "") << "killed after change " << kill_at;
    EXPECT_EQ(flash_set(f), old_set) << "killed after change " << kill_at;
    EXPECT_FALSE(std::filesystem::exists(f.journal)) << kill_at;
  }
  // Then the three durable steps.
  struct Case {
    unsigned durable;
    const char* note;  // what the next start says
  } cases[] = {
      {1, "was finished"},  // the journal is in place, the table is the old one
      {2, "was finished"},  // the new table is in place, the journal still there
      {3, ""},              // done
  };
  for (const auto& c : cases) {
    Files f;
    program(f, {.durable = c.durable});
    ScriptedMachine later(f.flash, 8192);
    later.run({});
    EXPECT_EQ(as_set(later.flash()), new_set) << "killed after durable step " << c.durable;
    if (*c.note) {
      EXPECT_NE(later.errors().find(c.note), std::string::npos) << c.durable << ": " << later.errors();
      // The menus start with a box that says so.
      EXPECT_NE(support::screen_dump().find(c.note), std::string::npos) << c.durable;
    } else {
      EXPECT_EQ(later.errors(), "") << c.durable;
    }
    EXPECT_FALSE(std::filesystem::exists(f.journal)) << c.durable;
  }
  // A kill while the next start finishes the programming (after it wrote the table,
  // after it removed the journal): the start after it finds the new set.
  for (unsigned kill_at = 1; kill_at <= 2; ++kill_at) {
    Files f;
    program(f, {.durable = 1});
    next_start(f, {.durable = kill_at});
    EXPECT_EQ(next_start(f).find("was finished") != std::string::npos, kill_at == 1)
        << "recovery killed after step " << kill_at;
    EXPECT_EQ(flash_set(f), new_set) << "recovery killed after step " << kill_at;
    EXPECT_FALSE(std::filesystem::exists(f.journal)) << kill_at;
  }
}

// A journal left by an earlier version of the program, which made every change
// durable on its own: it names the whole set of types 0 to 15, and the flash holds
// any mixture of the two sets.
TEST(Replacement, AJournalOfAnEarlierVersionIsFinishedFromAnyMixture) {
  Files reference;
  program(reference);
  const auto new_set = flash_set(reference);
  auto image = [](const StoredStructure& s) {
    std::vector<uint8_t> bytes;
    s.append_to(bytes);
    return bytes;
  };
  // The plan the earlier version journaled: what goes (types 0 to 15, the two that
  // give their handles) and what comes (the file's, then those two renumbered).
  std::vector<std::vector<uint8_t>> old_set, new_set_journal;
  for (const auto& s : old_table())
    if (s.type() <= 15 || s.handle() == 31 || s.handle() == 22) old_set.push_back(image(s));
  for (const auto& s : file_structures()) new_set_journal.push_back(image(s));
  auto moved_memory = make_structure(17, 2, {0xFF, 0xFF}, {"DIMM0"});
  new_set_journal.push_back(image(moved_memory));
  new_set_journal.push_back(image(make_structure(127, 41, {})));
  std::vector<uint8_t> journal = {'T', 'B', 'X', 'J', 1, 0};
  for (const auto* set : {&old_set, &new_set_journal}) {
    journal.push_back(static_cast<uint8_t>(set->size()));
    journal.push_back(0);
  }
  for (const auto* set : {&old_set, &new_set_journal})
    for (const auto& s : *set) {
      journal.push_back(static_cast<uint8_t>(s.size()));
      journal.push_back(static_cast<uint8_t>(s.size() >> 8));
      journal.insert(journal.end(), s.begin(), s.end());
    }
  // Half the old set deleted, two of the new structures added.
  auto mixture = old_table();
  mixture.erase(mixture.begin() + 1, mixture.begin() + 4);
  mixture.insert(mixture.begin() + 1, file_structures()[1]);
  mixture.insert(mixture.end() - 1, file_structures()[4]);
  Files f;
  support::write_file(f.flash, support::table_bytes(mixture));
  support::write_file(f.journal, journal);
  EXPECT_NE(next_start(f).find("was finished"), std::string::npos);
  EXPECT_EQ(flash_set(f), new_set);
  EXPECT_FALSE(std::filesystem::exists(f.journal));
}

TEST(Replacement, ProgrammingCostsThreeDurableStepsWhateverTheNumberOfStructures) {
  for (uint16_t count : {5, 60}) {
    std::vector<StoredStructure> pool;
    for (uint16_t h = 0; h < count; ++h) pool.push_back(make_structure(11, h, {1}, {"OEM string"}));
    Files f;
    support::write_file(f.pool, support::pool_bytes(pool));
    ScriptedMachine m(f.flash, 8192);
    ASSERT_EQ(m.run({f.pool, "P"}), 0) << m.errors();
    EXPECT_GT(m.set_calls().size(), count) << "every structure its own BIOS call";
    const auto& files = m.files();
    EXPECT_EQ(files.renames_onto(f.flash), 1u) << count << " structures: the table once";
    EXPECT_EQ(files.renamed_onto(), (std::vector<std::string>{f.journal, f.flash}))
        << count << " structures: the journal in place, then the table";
    EXPECT_EQ(files.unlinks, 1u) << count << " structures: the journal gone";
    EXPECT_EQ(files.fsyncs, 2u) << count << " structures: the journal's data, the table's";
    EXPECT_EQ(files.directory_syncs, 3u) << count << " structures: three durable steps";
  }
}

// Every refusal answers as the flash answered before programming was batched, and
// leaves the flash byte for byte and no journal; lines about structures that gave
// their handles away are printed only for a programming that happened.
TEST(Replacement, ARefusalChangesNothingAndMovesNoHandle) {
  const auto old_size = static_cast<uint16_t>(support::table_bytes(old_table()).size());
  struct Case {
    const char* name;
    uint16_t storage;
    platform::FlashStore::Access access;
    unsigned refuse_at;
    const char* why;
    const char* outcome;
  } cases[] = {
      {"no room", old_size, platform::FlashStore::Access::ReadWrite, 0,
       "the flash is full: the structures need", "; the flash was not changed"},
      {"another instance holds the flash", 8192, platform::FlashStore::Access::Locked, 0,
       "another instance holds the flash", "; the flash was not changed"},
      {"a read-only flash", 8192, platform::FlashStore::Access::ReadOnly, 0, "the flash is read-only",
       "; the flash was not changed"},
      {"a deletion refused part-way", 8192, platform::FlashStore::Access::ReadWrite, 2,
       "a deletion was refused: the flash is full", "; the flash holds its previous structures again"},
      {"an addition refused part-way", 8192, platform::FlashStore::Access::ReadWrite, 9,
       "an addition was refused: the flash is full", "; the flash holds its previous structures again"},
  };
  for (const auto& c : cases) {
    Files f;
    // The file's structures; with no room, an OEM string that makes them ten bytes too many.
    auto pool = file_structures();
    if (c.storage != 8192) pool[3].strings[0] += "0123456789";
    support::write_file(f.pool, support::pool_bytes(pool));
    const auto before = support::read_file(f.flash);
    ScriptedMachine m(f.flash, c.storage, c.access);
    Steps n;
    watch(m, n, {.refuse_at = c.refuse_at});
    EXPECT_EQ(m.run({f.pool, "P"}), 1) << c.name;
    EXPECT_NE(m.errors().find(c.why), std::string::npos) << c.name << ": " << m.errors();
    EXPECT_NE(m.errors().find(c.outcome), std::string::npos) << c.name << ": " << m.errors();
    EXPECT_EQ(m.errors().find("gave its handle"), std::string::npos) << c.name << ": " << m.errors();
    EXPECT_EQ(support::read_file(f.flash), before) << c.name;
    EXPECT_EQ(n.durable, 0u) << c.name;
    EXPECT_FALSE(std::filesystem::exists(f.journal)) << c.name;
    EXPECT_EQ(as_set(m.flash()), as_set(old_table())) << c.name;
  }
}

TEST(Replacement, AJournalThatAKillCutShortIsRemovedAtTheNextStart) {
  for (const auto access : {platform::FlashStore::Access::ReadWrite, platform::FlashStore::Access::Locked}) {
    Files f;
    const std::string fresh = f.journal + ".new";
    support::write_file(fresh, {'T', 'B', 'X', 'J', 2});
    const auto before = support::read_file(f.flash);
    ScriptedMachine later(f.flash, 8192, access);
    later.run({});
    EXPECT_EQ(later.errors(), "");
    EXPECT_EQ(support::read_file(f.flash), before);
    // Only the instance that holds the flash removes it: another may be writing it.
    EXPECT_EQ(std::filesystem::exists(fresh), access == platform::FlashStore::Access::Locked);
  }
}

// A list of Set DMI Structure calls in one transaction, as a change of several
// fields makes them: all of them or none, across a refusal and a kill.
TEST(Replacement, ATransactionMakesAListOfChangesAllOrNothing) {
  using namespace bios;
  auto changes = [](Dmi& dmi) {
    // The board's maker, the cache's maximum size, and a deletion, each for the
    // structure with `handle` (the header's other bytes as the buffer holds them).
    auto for_handle = [](uint16_t handle) {
      std::vector<uint8_t> header(StructureBuffer(), StructureBuffer() + 4);
      platform::put_word(header.data() + 2, handle);
      return header;
    };
    const std::string text = "New board";
    DmiRequest string{.Command = StringChanged,
                      .FieldOffset = 4,
                      .DataLength = static_cast<uint16_t>(text.size() + 1),
                      .data = for_handle(2)};
    string.data.insert(string.data.end(), text.c_str(), text.c_str() + text.size() + 1);
    if (const uint16_t code = set_dmi_structure(dmi, string); code != DMI_SUCCESS) return code;
    const DmiRequest byte{
        .Command = ByteChanged, .FieldOffset = 7, .ChangeValue = 0x20, .data = for_handle(5)};
    if (const uint16_t code = set_dmi_structure(dmi, byte); code != DMI_SUCCESS) return code;
    platform::put_word(StructureBuffer() + 2, 6);
    return delete_dmi_structure(dmi);
  };
  auto changed_table = [] {
    auto t = old_table();
    t[2].strings = {"New board"};
    t[3].formatted[7] = 0x20;
    t.erase(t.begin() + 4);
    return as_set(t);
  };
  struct Case {
    const char* name;
    Stop stop;
    bool commits;  // the transaction reaches its commit
    bool changed;  // the next start finds the changes
    const char* note;
  } cases[] = {
      {"all accepted", {}, true, true, ""},
      {"the last refused", {.refuse_at = 3}, false, false, ""},
      {"killed before the commit", {.change = 2}, false, false, ""},
      {"killed with the journal in place", {.durable = 1}, true, true, "was finished"},
      {"killed with the table in place", {.durable = 2}, true, true, "was finished"},
  };
  for (const auto& c : cases) {
    Files f;
    const auto before = support::read_file(f.flash);
    {
      ScriptedMachine m(f.flash, 8192);
      int status = 0;
      ASSERT_TRUE(app::initialise_program(m.session(), status));
      Steps n;
      watch(m, n, c.stop);
      try {
        FlashTransaction transaction;
        ASSERT_TRUE(transaction.open());
        const uint16_t code = changes(m.session().dmi);
        EXPECT_EQ(code == DMI_SUCCESS, c.commits) << c.name;
        std::string reason;
        if (code == DMI_SUCCESS) {
          EXPECT_TRUE(transaction.commit(reason)) << c.name << ": " << reason;
        }
        EXPECT_EQ(n.durable, code == DMI_SUCCESS ? 3u : 0u) << c.name;
      } catch (const Killed&) {
      }
    }
    if (!c.commits) {
      EXPECT_EQ(support::read_file(f.flash), before) << c.name;
    }
    const std::string errors = next_start(f);
    EXPECT_EQ(flash_set(f), c.changed ? changed_table() : as_set(old_table())) << c.name;
    if (*c.note) {
      EXPECT_NE(errors.find(c.note), std::string::npos) << c.name << ": " << errors;
    } else {
      EXPECT_EQ(errors, "") << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(f.journal)) << c.name;
  }
}

// The On Board Devices editor replaces one structure in one transaction: a kill at
// any step leaves, at the next start, the old structure or the new one where it
// stood (here out of handle order), no other structure touched and no journal
// behind.
TEST(Replacement, AKillAtAnyStepOfAStructureReplacementLeavesTheOldOrTheNewOne) {
  const std::vector<StoredStructure> table = {
      make_structure(10, 10, {0x83, 1, 0x85, 2}, {"Video", "LAN"}), support::system_structure(1, "Maker"),
      make_structure(0xC0, 30, {1, 2, 3}), make_structure(127, 0x7F, {})};
  // Down to the devices, Enter, F3 adds a device, F10; a key for a problem window.
  const std::vector<uint16_t> keys = {platform::key::Down, platform::key::Enter, platform::key::F3,
                                      platform::key::F10, platform::key::Space};
  support::TempDir dir;
  const std::string flash = dir.file("flash.smbios");
  // Replaces the devices, stopping where `stop` says. Returns the steps made.
  auto replace = [&](const Stop& stop) {
    support::write_file(flash, support::table_bytes(table));
    ScriptedMachine m(flash, 8192);
    Steps n;
    watch(m, n, stop);
    support::add_keys(m, keys);
    try {
      m.run({});
    } catch (const Killed&) {
    }
    return n;
  };
  const Steps all = replace({});
  // The deletion and the addition in memory; the journal, the table and the
  // journal's removal made durable.
  ASSERT_EQ(all.changes, 2u);
  ASSERT_EQ(all.durable, 3u);
  const auto new_table = support::read_file(flash);
  const auto old_table = support::table_bytes(table);
  ASSERT_NE(new_table, old_table);
  std::string fault;
  const auto parsed = platform::parse_table(new_table.data(), new_table.size(), fault);
  ASSERT_TRUE(parsed) << fault;
  std::vector<uint16_t> handles;
  for (const auto& s : *parsed) handles.push_back(s.handle());
  EXPECT_EQ(handles, (std::vector<uint16_t>{10, 1, 30, 0x7F}));

  struct Case {
    const char* name;
    Stop stop;
    bool ends_new;
    const char* note;  // what the next start says
  } cases[] = {
      {"killed after the deletion", {.change = 1}, false, ""},
      {"killed after the addition", {.change = 2}, false, ""},
      {"the addition refused", {.refuse_at = 2}, false, ""},
      {"killed with the journal in place", {.durable = 1}, true, "was finished: it holds the new structure"},
      {"killed with the table in place", {.durable = 2}, true, "was finished: it holds the new structure"},
      {"killed after the journal went", {.durable = 3}, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    replace(c.stop);
    ScriptedMachine later(flash, 8192);
    later.run({});
    EXPECT_EQ(support::read_file(flash), c.ends_new ? new_table : old_table);
    if (*c.note) {
      EXPECT_NE(later.errors().find("an interrupted change of the structure with handle 000Ah " +
                                    std::string(c.note)),
                std::string::npos)
          << later.errors();
    } else {
      EXPECT_EQ(later.errors(), "");
    }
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
  EXPECT_EQ(
      m.errors(),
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
      {"a damaged journal",
       {'T', 'B', 'X', 'J', 1, 0, 5, 0},
       platform::FlashStore::Access::ReadWrite,
       "is damaged"},
      {"a journal of another instance's programming", {}, platform::FlashStore::Access::Locked, ""},
      {"a read-only flash", {}, platform::FlashStore::Access::ReadOnly, "could not be completed"},
  };
  for (const auto& c : cases) {
    Files f;
    // A journal as a kill in the middle of programming leaves it.
    if (c.journal.empty()) {
      program(f, {.durable = 1});
    } else {
      support::write_file(f.journal, c.journal);
    }
    const auto flash = support::read_file(f.flash);
    const auto journal = support::read_file(f.journal);
    ScriptedMachine later(f.flash, 8192, c.access);
    later.run({});
    EXPECT_EQ(support::read_file(f.flash), flash) << c.name;
    // A damaged journal is kept aside, under a name of its own; any other stays.
    const bool damaged = !c.journal.empty();
    EXPECT_EQ(std::filesystem::exists(f.journal), !damaged) << c.name;
    EXPECT_EQ(support::read_file(damaged ? f.journal + ".damaged" : f.journal), journal) << c.name;
    if (*c.note) {
      EXPECT_NE(later.errors().find(c.note), std::string::npos) << c.name << ": " << later.errors();
    } else {
      EXPECT_EQ(later.errors(), "") << c.name;
    }
  }
}

}  // namespace
