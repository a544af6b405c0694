// Start-up over the scripted machine: the memory test, the search for the PnP
// installation structure, the choice of mode, and the exact output of automatic
// programming.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "smbios/pnp_codes.h"
#include "support/screen_reader.h"
#include "support/scripted_machine.h"
#include "ui/keyboard.h"

namespace {

using namespace platform::pnp;
using support::make_structure;
using support::ScriptedMachine;

// These three structures have types 1, 2 and 11, all within the range 0 to 15 that programming
// replaces, so as flash content they cost three deletions and as a pool three additions.
// Serialised they take 26, 21 and 10 bytes, 57 together, counting each header, the strings with
// their NULs and the closing NUL. Tests below depend on both the count and the size.
std::vector<platform::StoredStructure> three_structures() {
  return {make_structure(1, 1, {1, 2, 3, 4}, {"Maker", "Box", "v1", "SN1"}),
          make_structure(2, 2, {1, 2, 3, 4}, {"Board", "X", "1", "S"}), make_structure(11, 3, {1}, {"OEM"})};
}

// The structures of a table as bytes, in handle order: the set, whatever the order.
std::vector<std::vector<uint8_t>> as_set(std::vector<platform::StoredStructure> table) {
  // The table is passed by value, so sorting leaves the caller's copy in its own order.
  // Programming may leave structures in another order than the pool had, and that must not count
  // as a difference.
  std::sort(table.begin(), table.end(), [](auto& a, auto& b) { return a.handle() < b.handle(); });
  std::vector<std::vector<uint8_t>> out;
  for (const auto& s : table) {
    // Each structure gets its own byte vector, so a comparison covers the header, the data and the
    // strings, and a shift between neighbouring structures cannot go unnoticed.
    out.emplace_back();
    s.append_to(out.back());
  }
  return out;
}

// This is the whole output when the flash has something to delete. With nothing to delete the
// first line is absent, as the empty flash case below spells out.
const char* const kProgrammed = "Deleting Flash DMI Data .....Success\n"
                                "Programming Flash DMI Data .....Success\n"
                                "Auto Program DMI file is completed\n";

// Each row sets up a flash, a pool file and optionally one refused BIOS call, then checks exit
// status, both output streams and the resulting flash. Whatever fails, the flash must end with
// either the complete old set or the complete new one, not a mixture.
TEST(AutoProgramming, PrintsItsLinesSaysWhyOnStandardErrorAndEndsWithOldOrNewSet) {
  const auto pool = three_structures();
  // Handle 9 and type 4 occur nowhere in three_structures, so the old and the new set cannot be
  // confused when the flash is compared.
  const auto sample_pool = std::vector<platform::StoredStructure>{
      make_structure(4, 9, {1, 3, 0x0B, 2, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 66, 0, 200, 0, 133, 0, 0x41, 4},
                     {"Socket 7", "Intel", "Pentium"})};
  // Type 90h is above 15, so programming leaves this structure in place and its room is not freed.
  // It takes 42 bytes: 4 of header, 36 of data and two NULs. In the case with 90 bytes of storage,
  // 42 plus the 57 of the pool make 99, which does not fit.
  const auto big = make_structure(
      0x90, 0x50,
      std::initializer_list<uint8_t>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                     19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36});
  // The flash holds the old table exactly; the pool's one record fits a pool file
  // and would fit the flash alone, but not beside the structure that stays.
  auto old_and_big = three_structures();
  old_and_big.push_back(big);
  // The storage size is taken from the table itself, so the old set fills it to the last byte: 57
  // + 42 = 99.
  const auto storage = static_cast<uint16_t>(support::table_bytes(old_and_big).size());
  // The record built from this string has 4 header bytes, 1 count byte and 2 NULs around it, which
  // is the 7, so it ends up 10 bytes smaller than the storage. With 99 bytes of storage the string
  // has 82 characters and the record 89 bytes: it fits alone, but 89 + 42 = 131 does not.
  const std::string filler(storage - 10 - 7, 'x');
  const auto gap =
      make_structure(11, 5, {2}, {"", "abc"});  // an empty first string in a set of unknown layout
  struct Case {
    const char* name;
    std::vector<platform::StoredStructure> flash;
    std::vector<platform::StoredStructure> pool;
    // Counts the BIOS's set calls from 1, deletions first. With three structures in the flash, 2
    // refuses the second deletion, when one structure is already gone; 5 refuses the second
    // addition, after three deletions and one addition. Both leave something to be put back.
    unsigned failing_change;  // 0: none
    uint16_t storage;
    const char* output;
    int status;
    const char* why;  // on standard error; "" for none
    bool programmed;  // the flash holds the pool; else it holds what it held
  } cases[] = {
      {"replaces a full flash", three_structures(), sample_pool, 0, 8192, kProgrammed, 0, "", true},
      {"empty flash: nothing to delete",
       {},
       pool,
       0,
       8192,
       "Programming Flash DMI Data .....Success\nAuto Program DMI file is completed\n",
       0,
       "",
       true},
      {"a refused deletion puts back what went", three_structures(), sample_pool, 2, 8192,
       "Deleting Flash DMI Data .....Fail\n", 1,
       "a deletion was refused: another instance holds the flash (91h); the flash holds its previous "
       "structures again",
       false},
      {"a refused addition puts back the previous set", three_structures(), pool, 5, 8192,
       "Deleting Flash DMI Data .....Success\nProgramming Flash DMI Data .....Fail\n"
       "Auto Program DMI file is completed\n",
       1,
       "an addition was refused: another instance holds the flash (91h); the flash holds its previous "
       "structures",
       false},
      {"a pool that does not fit is refused before anything is deleted",
       old_and_big,
       {make_structure(11, 7, {1}, {filler.c_str()})},
       0,
       storage,
       "Deleting Flash DMI Data .....Fail\n",
       1,
       "the flash is full: the structures need",
       false},
      {"a full store with nothing to delete",
       {big},
       pool,
       0,
       90,
       "Programming Flash DMI Data .....Fail\nAuto Program DMI file is completed\n",
       1,
       "the flash is full",
       false},
      {"a record without room for its count",
       three_structures(),
       {make_structure(12, 5, {})},
       0,
       8192,
       "Deleting Flash DMI Data .....Fail\n",
       1,
       "record 1 (type 12, handle 0005h): its length byte leaves no room for its count; the flash was not "
       "changed",
       false},
      {"a record the BIOS refuses",
       three_structures(),
       {gap},
       0,
       8192,
       "Deleting Flash DMI Data .....Fail\n",
       1,
       "record 1 (type 11, handle 0005h) is refused: not a structure the BIOS accepts (84h)",
       false},
  };
  for (const auto& c : cases) {
    // Every case gets a machine of its own, so neither flash content nor recorded calls carry over
    // to the next row.
    ScriptedMachine m(support::table_bytes(c.flash), c.storage);
    support::write_file(m.dir().file("pool.dmi"), support::pool_bytes(c.pool));
    if (c.failing_change) m.bios().fail_set_call(c.failing_change, DMI_CURRENTLY_LOCKED);
    EXPECT_EQ(m.run({m.dir().file("pool.dmi"), "P"}), c.status) << c.name;
    EXPECT_EQ(m.output(), c.output) << c.name;
    // No keys are scripted here, so an attempt to read one would run the script out and show up as
    // its end.
    EXPECT_FALSE(m.script_ended()) << c.name << ": automatic programming never reads a key";
    // Only a part of the message is looked for, because some messages go on with sizes that the
    // table does not repeat.
    if (*c.why) {
      EXPECT_NE(m.errors().find(c.why), std::string::npos) << c.name << ": " << m.errors();
    } else {
      EXPECT_EQ(m.errors(), "") << c.name;
    }
    // A successful run leaves the pool plus the old structures of types above 15; a failed one
    // leaves the old flash, whatever its types.
    std::vector<platform::StoredStructure> expected = c.programmed ? c.pool : c.flash;
    for (const auto& s : c.flash)
      if (c.programmed && s.type() > 15) expected.push_back(s);
    EXPECT_EQ(as_set(m.flash()), as_set(expected)) << c.name;
    // Equal flash content could also come from deleting and restoring. The empty call list proves
    // that these refusals were decided beforehand. The rows with an injected failure are left out
    // because they must have made calls.
    if (c.status != 0 && !c.failing_change) {
      EXPECT_TRUE(m.set_calls().empty()) << c.name << ": refused before any change";
    }
  }
}

TEST(AutoProgramming, RecordsAreTakenTheSmbiosWayWhateverStringCountTheirWriterUsed) {
  // As a writer that counts a fixed number of strings per type cuts them: one device
  // of two strings' room (bytes after the double NUL), OEM strings cut after the
  // first string and one byte of the second, a Memory Controller without any
  // string-set byte.
  const std::vector<std::vector<uint8_t>> records = {
      {10, 6, 4, 0, 0x83, 1, 'V', 'G', 'A', 0, 0, 0},
      {11, 5, 5, 0, 2, 'o', 'n', 'e', 0, 't'},
      {5, 0x0F, 6, 0, 3, 4, 3, 3, 5, 0, 0, 0, 0, 1, 0},
  };
  ScriptedMachine m;
  support::write_file(m.dir().file("fixed.dmi"), support::pool_of_records(records));
  EXPECT_EQ(m.run({m.dir().file("fixed.dmi"), "P"}), 0) << m.errors();
  EXPECT_EQ(m.output(), kProgrammed);
  auto flash = m.flash();
  // The end marker of the sample table is type 127, above 15, so it survives programming and has
  // to be taken off before the comparison with the three records.
  flash.pop_back();  // the end of the table
  // What each record becomes: the first loses its surplus NUL after the string set; in the second
  // the lone byte "t" counts as the second string and gets its terminator; the third, whose 15
  // bytes are all formatted area, gains an empty string set.
  EXPECT_EQ(as_set(flash),
            as_set({make_structure(10, 4, {0x83, 1}, {"VGA"}), make_structure(11, 5, {2}, {"one", "t"}),
                    make_structure(5, 6, {3, 4, 3, 3, 5, 0, 0, 0, 0, 1, 0})}));
}

TEST(AutoProgramming, AFileOfTheWrongKindChangesNothing) {
  // Each damaged variant below starts from this valid file and changes one thing, so a refusal can
  // be put down to that change.
  const std::vector<uint8_t> good = support::pool_bytes(three_structures());
  auto lower_magic = good;
  lower_magic[0] = 'i';
  auto count_too_high = good;
  // Byte 4 holds the record count, 3 in the valid file. Both 4 and 2 must be refused, so the count
  // has to match the records exactly rather than serve as an upper limit.
  count_too_high[4] = 4;
  auto count_too_low = good;
  count_too_low[4] = 2;
  auto record_past_signature = good;
  record_past_signature[8] = 0xF0;
  std::vector<uint8_t> random(300);
  // A fixed formula instead of a random generator keeps the bytes the same in every run: 11, 48,
  // 85, 122 and so on, modulo 256.
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<uint8_t>(i * 37 + 11);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // Tells a missing file from an empty one, since both rows have no bytes: when false, the file
    // is not written at all.
    bool present;
  } cases[] = {
      {"missing", {}, false},
      {"empty", {}, true},
      {"random", random, true},
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 40), true},
      {"magic in lower case", lower_magic, true},
      {"count past the records", count_too_high, true},
      {"count short of the records", count_too_low, true},
      {"record running into the signature", record_past_signature, true},
  };
  for (const auto& c : cases) {
    ScriptedMachine m;
    const auto before = m.flash_bytes();
    const std::string file = m.dir().file("pool.dmi");
    if (c.present) support::write_file(file, c.bytes);
    EXPECT_EQ(m.run({file, "p"}), 1);
    EXPECT_EQ(m.output(), "The " + file + " file is not Korve DMI file !!! \n") << c.name;
    EXPECT_NE(m.errors().find("not a DMI pool file"), std::string::npos) << c.name;
    EXPECT_TRUE(m.set_calls().empty()) << c.name;
    EXPECT_EQ(m.flash_bytes(), before) << c.name;
  }
}

// A pool file refused only because it is larger than the storage size allows says
// so, with both sizes, after the wrong-file line.
TEST(AutoProgramming, APoolLargerThanTheStorageSizeAllowsSaysSo) {
  const std::vector<uint8_t> good = support::pool_bytes(three_structures());
  // The flash holds a single structure of 11 bytes, well within the 40 bytes of storage, so the
  // pool file is the one thing that is too large.
  ScriptedMachine m(support::table_bytes({make_structure(1, 1, {1, 0, 0, 0}, {"M"})}), 40);
  const auto before = m.flash_bytes();
  const std::string file = m.dir().file("pool.dmi");
  support::write_file(file, good);
  // Guards the premise of the test: the records alone take 57 bytes. The limit of 52 is the
  // storage size of 40 plus 12, so a change to three_structures that made the file smaller would
  // stop the test here.
  ASSERT_GT(good.size(), 52u);
  EXPECT_EQ(m.run({file, "p"}), 1);
  EXPECT_EQ(m.output(),
            "The " + file + " file is not Korve DMI file !!! \nThe pool file has " +
                std::to_string(good.size()) +
                " bytes; with a DMI storage size of 40 bytes a pool file may have at most 52 bytes.\n");
  EXPECT_EQ(m.flash_bytes(), before);
}

// Programming needs exactly two arguments, the second beginning with P in either case; a single
// argument leads to the question; any other count or letter does neither and leaves the flash as
// it was.
TEST(StartUp, TheSecondArgumentsFirstLetterChoosesTheMode) {
  struct Case {
    std::vector<std::string> arguments;
    bool programs;
    bool asks;
  } cases[] = {
      {{"POOL", "P"}, true, false},     {{"POOL", "p"}, true, false},
      {{"POOL", "print"}, true, false}, {{"POOL", "Programm"}, true, false},
      {{"POOL"}, false, true},          {{}, false, false},
      {{"POOL", "x"}, false, false},    {{"POOL", "P", "more"}, false, false},
      {{"POOL", ""}, false, false},
  };
  for (const auto& c : cases) {
    ScriptedMachine m;
    const std::string file = m.dir().file("pool.dmi");
    support::write_file(file, support::pool_bytes(three_structures()));
    std::vector<std::string> arguments = c.arguments;
    // The first argument in the table is a placeholder, because the path of the pool file is known
    // only once the machine and its directory exist.
    if (!arguments.empty()) arguments[0] = file;
    // A BIOS keystroke word: scan code 31h in the high byte, the ASCII letter in the low one.
    m.keys({0x316E});  // "n" to the question
    m.run(arguments);
    const std::string out = m.output();
    const std::string label = c.arguments.empty() ? "(none)" : c.arguments.back();
    EXPECT_EQ(out.find("Programming Flash DMI Data") != std::string::npos, c.programs) << label;
    EXPECT_EQ(out.find("Do you want to load the DMI file ? (Y/N) N\b") != std::string::npos, c.asks) << label;
    if (!c.programs) {
      EXPECT_EQ(m.flash_bytes(), ScriptedMachine::sample_table()) << label;
    }
  }
}

TEST(StartUp, TheQuestionIsAskedOnlyWhenTheFlashHoldsStructures) {
  ScriptedMachine empty(std::vector<uint8_t>{});
  const std::string file = empty.dir().file("pool.dmi");
  support::write_file(file, support::pool_bytes(three_structures()));
  // No key is scripted for this run, so the load cannot depend on an answer.
  empty.run({file});
  EXPECT_EQ(empty.output().find("Caution"), std::string::npos);
  EXPECT_EQ(empty.flash().size(), three_structures().size());  // loaded without a question

  ScriptedMachine full;
  support::write_file(full.dir().file("pool.dmi"), support::pool_bytes(three_structures()));
  full.keys({0x316E});
  full.run({full.dir().file("pool.dmi")});
  // Searching backwards from position 0 can match only at the very start, so the result 0 means
  // that the output begins with the question and nothing was printed before it.
  EXPECT_EQ(
      full.output().rfind("Caution : Load DMI file will destroy all current DMI structure (in flash rom)\n"
                          "          Do you want to load the DMI file ? (Y/N) N\b",
                          0),
      0u)
      << full.output();
  EXPECT_TRUE(full.set_calls().empty());  // "n": nothing was changed
}

TEST(StartUp, FindsTheInstallationStructureInF000hBeforeE000hLowestOffsetFirst) {
  using platform::FarPtr;
  // The scripted BIOS answers at this entry. A structure that names the other address is found but
  // leads to no working BIOS, so the outcome reveals which structure the search picked.
  const FarPtr bios = platform::PnpBios::kEntry;
  const FarPtr nowhere{0xF000, 0x1000};
  struct Case {
    const char* name;
    // The offsets include 4321h and 0003h, so the search must not assume that structures lie on
    // 16-byte boundaries.
    std::vector<std::pair<FarPtr, FarPtr>> structures;  // where, and the entry it names
    bool supported;
  } cases[] = {
      {"none anywhere", {}, false},
      {"only in E000h", {{{0xE000, 0x4321}, bios}}, true},
      {"F000h wins over a lower offset in E000h",
       {{{0xF000, 0x9000}, bios}, {{0xE000, 0x0010}, nowhere}},
       true},
      {"the lowest offset in F000h wins, unchecked",
       {{{0xF000, 0x0003}, nowhere}, {{0xF000, 0x8000}, bios}},
       false},
      {"at the very end of F000h", {{{0xF000, 0xFFDE}, bios}}, true},
  };
  for (const auto& c : cases) {
    ScriptedMachine m;
    // Removes the structure the machine comes with, which would otherwise be found in addition to
    // those of the case.
    m.machine().rom.clear();
    for (const auto& [where, entry] : c.structures)
      m.machine().rom.put_installation_structure(where.segment, where.offset, entry, 0x40);
    // Starting from -1 shows that the call itself sets the status. It is 0 even when the BIOS is
    // unsupported: the program stops, but not with an error code.
    int status = -1;
    EXPECT_EQ(app::initialise_program(m.session(), status), c.supported) << c.name;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(m.output(), c.supported ? "" : "This BIOS not support DMI function...") << c.name;
    if (c.supported) {
      EXPECT_EQ(m.session().dmi.inventory.structure_count, 23) << c.name;  // the end of the table among them
    }
  }
  // Here the installation structure is found but the BIOS refuses the information call; the user
  // sees the same message and the exit status is again 0.
  ScriptedMachine refused;
  refused.bios().fail_information(DMI_FUNCTION_NOT_SUPPORTED);
  EXPECT_EQ(refused.run({}), 0);
  EXPECT_EQ(refused.output(), "This BIOS not support DMI function...");
}

// The limit is inclusive: 81920 bytes, or 80 KB, are enough and one byte less is not.
TEST(StartUp, NeedsExactly81920FreeBytes) {
  ScriptedMachine enough;
  enough.leave_free_memory(81920);
  int status = -1;
  EXPECT_TRUE(app::initialise_program(enough.session(), status));
  EXPECT_TRUE(enough.machine().speaker.tones.empty());

  ScriptedMachine short_by_one;
  short_by_one.leave_free_memory(81919);
  EXPECT_EQ(short_by_one.run({"pool.dmi", "P"}), 0);
  // The memory test comes before any contact with the BIOS, so a machine that is short of memory
  // records no calls, even though programming was asked for.
  EXPECT_TRUE(short_by_one.bios().calls.empty());
  using Tone = platform::Speaker::Tone;
  EXPECT_EQ(short_by_one.machine().speaker.tones, (std::vector<Tone>{{300, 200}, {0, 100}, {100, 400}}));
  EXPECT_EQ(short_by_one.output().find("Programming"), std::string::npos);
}

TEST(StartUp, TheCurrentPositionIsTheFirstStructureOfTheLowestType) {
  ScriptedMachine m(
      support::table_bytes({make_structure(11, 7, {1}, {"a"}), make_structure(2, 8, {0, 0, 0, 0}),
                            make_structure(2, 9, {0, 0, 0, 0})}));
  int status = 0;
  ASSERT_TRUE(app::initialise_program(m.session(), status));
  // Type 11 comes first in the table, yet the position is on type 2, so the choice goes by type
  // number and not by table order.
  EXPECT_EQ(m.session().dmi.inventory.current_type, 2);
  EXPECT_EQ(m.session().dmi.inventory.current_index, 0);
  ScriptedMachine empty(std::vector<uint8_t>{});
  ASSERT_TRUE(app::initialise_program(empty.session(), status));
  EXPECT_EQ(empty.session().dmi.inventory.current_type, 0);
  // Type 0 is also a valid structure type, so an empty flash is recognised by the index and not by
  // the type.
  EXPECT_EQ(empty.session().dmi.inventory.current_index, bios::kNoSlot);
}

}  // namespace

namespace {

// A table larger than the storage size: the program starts, says so on standard
// error and in a box before the menus, and every change is refused.
TEST(StartUp, AStoreOpenForViewingOnlySaysSoFirst) {
  ScriptedMachine m(ScriptedMachine::sample_table(), 512);
  // With no keys scripted the run ends at the first wait for one, so the box is still on the
  // screen when it is read below.
  m.run({});
  EXPECT_NE(m.errors().find("more than the storage size of 512 bytes: it is open for viewing only"),
            std::string::npos)
      << m.errors();
  const std::string screen = support::screen_dump();
  EXPECT_NE(screen.find("!!! DMI flash !!!"), std::string::npos) << screen;
  EXPECT_NE(screen.find("more than the storage size of 512"), std::string::npos) << screen;
  EXPECT_EQ(m.machine().store->access(), platform::FlashStore::Access::ReadOnly);
}

}  // namespace
