// --get, --set, --set-file and --list-keywords of the real program, on the sample
// machine and on tables shaped like real SMBIOS 2.7 and 3.x machines: --get prints
// what dmidecode prints for the same export, every keyword; --set changes fields
// through the BIOS all or nothing, and dmidecode reads the new values; refused
// keywords, values and fields leave the flash byte-identical with status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "app/field_commands.h"
#include "app/startup.h"
#include "bios/keywords.h"
#include "support/process.h"
#include "support/real_tables.h"
#include "support/scripted_machine.h"

namespace {

using support::Bytes;
using support::operator+;
using support::run_process;
using support::tabrix_binary;

std::string dmidecode_binary() {
  return ::access("/usr/sbin/dmidecode", X_OK) == 0 ? "/usr/sbin/dmidecode" : "/usr/bin/dmidecode";
}

// A flash store in a folder of its own, holding one of the test machines.
struct Store {
  support::TempDir dir;
  std::string flash = dir.file("flash.smbios");
  std::string name;
  std::vector<std::string> options;  // a storage size the table needs

  std::vector<std::string> with(std::vector<std::string> args) const {
    std::vector<std::string> all = {"--flash", flash};
    all.insert(all.end(), options.begin(), options.end());
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }
  support::ProcessResult tabrix(std::vector<std::string> args) const {
    return run_process(tabrix_binary(), with(args));
  }
  // The flash exported as a dump, for dmidecode.
  std::string dump() const {
    const std::string file = dir.file("export.bin");
    auto r = tabrix({"--export", file});
    EXPECT_EQ(r.status, 0) << r.err;
    return file;
  }
  // What dmidecode prints for the keyword on the export: -s, --oem-string, or for
  // the configuration options (which have no keyword) the option's line.
  std::string dmidecode(const std::string& keyword, const std::string& dump_file) const {
    const std::string oem = "oem-string-", option = "system-configuration-option-";
    if (keyword.rfind(oem, 0) == 0)
      return run_process(dmidecode_binary(),
                         {"--from-dump", dump_file, "--oem-string", keyword.substr(oem.size())})
          .out;
    if (keyword.rfind(option, 0) == 0) {
      const std::string n = keyword.substr(option.size());
      const std::string all = run_process(dmidecode_binary(), {"--from-dump", dump_file, "-t", "12"}).out;
      std::string out;
      for (size_t at = all.find("\tOption " + n + ": "); at != std::string::npos;
           at = all.find("\tOption " + n + ": ", at + 1)) {
        const size_t from = at + 10 + n.size();
        out += all.substr(from, all.find('\n', from) + 1 - from);
      }
      return out;
    }
    return run_process(dmidecode_binary(), {"--from-dump", dump_file, "-s", keyword}).out;
  }
};

// The structures a store holds now.
std::vector<platform::StoredStructure> flash_table(const std::string& flash) {
  const Bytes bytes = support::read_file(flash);
  std::string error;
  auto table = platform::parse_table(bytes.data(), bytes.size(), error);
  EXPECT_TRUE(table) << error;
  return table ? *table : std::vector<platform::StoredStructure>{};
}

// A table's structures in handle order, each as its bytes.
std::vector<Bytes> by_handle(const Bytes& table) {
  std::string error;
  auto parsed = platform::parse_table(table.data(), table.size(), error);
  EXPECT_TRUE(parsed) << error;
  std::vector<Bytes> out;
  if (!parsed) return out;
  std::sort(parsed->begin(), parsed->end(), [](auto& a, auto& b) { return a.handle() < b.handle(); });
  for (const auto& s : *parsed) {
    out.emplace_back();
    s.append_to(out.back());
  }
  return out;
}

std::unique_ptr<Store> sample_store() {
  auto s = std::make_unique<Store>();
  s->name = "the sample machine";
  support::write_file(s->flash, support::ScriptedMachine::sample_table());
  return s;
}

std::unique_ptr<Store> imported_store(const std::string& name, const Bytes& dump, uint16_t storage) {
  auto s = std::make_unique<Store>();
  s->name = name;
  s->options = {"--storage-size", std::to_string(storage)};
  support::write_file(s->dir.file("in.bin"), dump);
  auto r = s->tabrix({"--import", s->dir.file("in.bin")});
  EXPECT_EQ(r.status, 0) << r.err;
  return s;
}

std::unique_ptr<Store> desktop27() {
  const auto t = support::desktop27_machine();
  return imported_store("the 2.7 desktop",
                        support::dump_2x(platform::serialize_table(t), 2, 7, static_cast<uint16_t>(t.size())),
                        8192);
}
std::unique_ptr<Store> server3() {
  return imported_store("the 3.x machine",
                        support::dump_3x(platform::serialize_table(support::server3_machine()), 3, 2, 0),
                        16384);
}

std::vector<std::function<std::unique_ptr<Store>()>> machines() { return {sample_store, desktop27, server3}; }

// Every keyword as the command line names it: the numbered ones from 1 to one past
// the strings the test tables hold.
std::vector<std::string> every_keyword() {
  std::vector<std::string> out;
  for (const bios::Keyword& k : bios::keywords()) {
    if (k.kind != bios::FieldKind::NumberedString) {
      out.push_back(k.name);
      continue;
    }
    for (int n = 1; n <= 4; ++n) out.push_back(std::string(k.name) + "-" + std::to_string(n));
  }
  return out;
}

TEST(FieldKeywords, GetPrintsWhatDmidecodePrintsForEveryKeyword) {
  for (const auto& make : machines()) {
    const auto store = make();
    const std::string dump = store->dump();
    for (const std::string& keyword : every_keyword()) {
      const auto got = store->tabrix({"--get", keyword});
      const std::string expected = store->dmidecode(keyword, dump);
      EXPECT_EQ(got.out, expected) << store->name << ", " << keyword << ": " << got.err;
      // Nothing printed: the field is not there, and standard error says why.
      EXPECT_EQ(got.status, expected.empty() ? 1 : 0) << store->name << ", " << keyword;
      if (expected.empty()) {
        EXPECT_NE(got.err, "") << store->name << ", " << keyword;
      }
    }
  }
}

TEST(FieldKeywords, EveryFamilyAndChassisTypeIsNamedAsDmidecodeNamesIt) {
  // A 3.x table with a processor for every family code up to 2FFh (from FEh on in
  // Processor Family 2), the ambiguous BEh under three makers, and a chassis for
  // every type code with and without the lock bit.
  std::vector<platform::StoredStructure> t;
  uint16_t h = 0;
  auto processor = [&](uint16_t code, const std::string& maker) {
    const Bytes fields = Bytes{1, 3, static_cast<uint8_t>(code >= 0xFE ? 0xFE : code), 2} + Bytes(8, 0) +
                         Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x41, 0} + Bytes(6, 0xFF) +
                         Bytes{0, 0, 0, 1, 1, 1, 0, 0} + support::word(code) + Bytes(6, 0);
    t.push_back(support::structure(4, h++, fields, {"Socket", maker}));
  };
  for (uint16_t code = 0; code < 0x300; ++code) processor(code, "Zilog");
  processor(0xBE, "Intel(R) Corporation");
  processor(0xBE, "AMD");
  for (uint16_t code = 0; code < 0x100; ++code)
    t.push_back(support::structure(3, h++, Bytes{1, static_cast<uint8_t>(code), 0, 0, 0}, {"Maker"}));
  t.push_back(support::structure(127, h++, {}));
  const Bytes table = platform::serialize_table(t);
  ASSERT_LE(table.size(), 65535u);
  auto store = imported_store("every code", support::dump_3x(table, 3, 4, 0), 65535);
  const std::string dump = store->dump();
  for (const char* keyword : {"processor-family", "chassis-type"}) {
    const std::string expected = store->dmidecode(keyword, dump);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), keyword[0] == 'p' ? 0x302 : 0x100);
    EXPECT_EQ(store->tabrix({"--get", keyword}).out, expected) << keyword;
  }
}

TEST(FieldKeywords, SetChangesEveryKeywordThatTheStructureHolds) {
  // Keyword, value given, what dmidecode then prints.
  struct Case {
    const char* keyword;
    const char* value;
    const char* shown;
  } cases[] = {
      {"bios-vendor", "Tabrix Firmware", "Tabrix Firmware"},
      {"bios-version", "2.0.1", "2.0.1"},
      {"bios-release-date", "12/31/2024", "12/31/2024"},
      {"system-manufacturer", "Orbit Systems", "Orbit Systems"},
      {"system-product-name", "Orbit 9", "Orbit 9"},
      {"system-version", "", "Not Specified"},
      {"system-serial-number", "SN-0042", "SN-0042"},
      {"system-uuid", "00112233-4455-6677-8899-AABBCCDDEEFF", "00112233-4455-6677-8899-aabbccddeeff"},
      {"system-sku-number", "SKU-9", "SKU-9"},
      {"system-family", "Orbit", "Orbit"},
      {"baseboard-manufacturer", "Orbit Boards", "Orbit Boards"},
      {"baseboard-product-name", "OB-1", "OB-1"},
      {"baseboard-version", "B2", "B2"},
      {"baseboard-serial-number", "BSN-7", "BSN-7"},
      {"baseboard-asset-tag", "BTAG-7", "BTAG-7"},
      {"chassis-manufacturer", "Orbit Cases", "Orbit Cases"},
      {"chassis-type", "rack mount chassis", "Rack Mount Chassis"},
      {"chassis-version", "C3", "C3"},
      {"chassis-serial-number", "CSN-3", "CSN-3"},
      {"chassis-asset-tag", "LAB-7", "LAB-7"},
      {"processor-family", "0xCD", "Core i5"},
      {"processor-manufacturer", "Orbit Silicon", "Orbit Silicon"},
      // Longer than the forms' 64 columns: kept whole.
      {"processor-version", "Orbit(R) Quantum(TM) 9000 processor with a name longer than sixty-four columns",
       "Orbit(R) Quantum(TM) 9000 processor with a name longer than sixty-four columns"},
      {"processor-frequency", "2400 MHz", "2400 MHz"},
      {"oem-string-1", "Line B", "Line B"},
      {"system-configuration-option-1", "JP2: 1-2", "JP2: 1-2"},
  };
  for (const auto& make : machines()) {
    const auto store = make();
    const std::string before = store->dump();
    std::vector<std::string> args;
    std::vector<const Case*> held;
    for (const Case& c : cases) {
      // A field the structure does not hold is refused on its own, the flash unchanged.
      if (store->dmidecode(c.keyword, before).empty()) {
        const Bytes flash = support::read_file(store->flash);
        const auto r = store->tabrix({"--set", std::string(c.keyword) + "=" + c.value});
        EXPECT_EQ(r.status, 1) << store->name << ", " << c.keyword;
        EXPECT_TRUE(r.err.find("added") != std::string::npos || r.err.find("holds no") != std::string::npos)
            << r.err;
        EXPECT_EQ(support::read_file(store->flash), flash) << store->name << ", " << c.keyword;
        continue;
      }
      args.push_back("--set");
      args.push_back(std::string(c.keyword) + "=" + c.value);
      held.push_back(&c);
    }
    const auto r = store->tabrix(args);
    ASSERT_EQ(r.status, 0) << store->name << ": " << r.err;
    EXPECT_NE(r.out.find(std::to_string(held.size()) + " fields set"), std::string::npos) << r.out;
    const std::string after = store->dump();
    for (const Case* c : held) {
      EXPECT_EQ(store->dmidecode(c->keyword, after), std::string(c->shown) + "\n")
          << store->name << ", " << c->keyword;
      EXPECT_EQ(store->tabrix({"--get", c->keyword}).out, std::string(c->shown) + "\n")
          << store->name << ", " << c->keyword;
    }
    // The same settings again change nothing.
    const Bytes flash = support::read_file(store->flash);
    EXPECT_NE(store->tabrix(args).out.find("held these values already"), std::string::npos) << store->name;
    EXPECT_EQ(support::read_file(store->flash), flash) << store->name;
  }
}

TEST(FieldKeywords, AUuidIsStoredInTheByteOrderOfTheTablesVersionAndAFamilyBeyondFFhInItsWord) {
  const std::string uuid = "4C4C4544-0054-1080-8035-B1C04F503253",
                    shown = "4c4c4544-0054-1080-8035-b1c04f503253";
  struct Case {
    std::function<std::unique_ptr<Store>()> make;
    uint16_t system_handle;
    Bytes stored;  // the 16 bytes at 08h
  } cases[] = {
      // SMBIOS 2.6 and later: the first three fields little-endian.
      {desktop27,
       0x0001,
       {0x44, 0x45, 0x4C, 0x4C, 0x54, 0x00, 0x80, 0x10, 0x80, 0x35, 0xB1, 0xC0, 0x4F, 0x50, 0x32, 0x53}},
      {server3,
       0x0100,
       {0x44, 0x45, 0x4C, 0x4C, 0x54, 0x00, 0x80, 0x10, 0x80, 0x35, 0xB1, 0xC0, 0x4F, 0x50, 0x32, 0x53}},
  };
  for (const auto& c : cases) {
    const auto store = c.make();
    ASSERT_EQ(store->tabrix({"--set", "system-uuid=" + uuid}).status, 0);
    for (const auto& s : flash_table(store->flash)) {
      if (s.handle() == c.system_handle) {
        EXPECT_EQ(Bytes(s.formatted.begin() + 8, s.formatted.begin() + 24), c.stored) << store->name;
      }
    }
    EXPECT_EQ(store->dmidecode("system-uuid", store->dump()), shown + "\n") << store->name;
  }
  // Before SMBIOS 2.6 the UUID is stored as written: a 2.1-length System structure
  // in a flash without a version of its own (the layouts imply 2.4 at most).
  Store old;
  old.name = "a 2.4 table";
  support::write_file(
      old.flash,
      platform::serialize_table(std::vector<platform::StoredStructure>{
          support::structure(1, 0x0001, Bytes{1, 0, 0, 0} + Bytes(16, 0) + Bytes{6, 0, 0}, {"Old"}),
          support::structure(127, 0x0002, {}),
      }));
  ASSERT_EQ(old.tabrix({"--set", "system-uuid=" + uuid}).status, 0);
  const Bytes flash = support::read_file(old.flash);
  EXPECT_EQ(Bytes(flash.begin() + 8, flash.begin() + 24),
            (Bytes{0x4C, 0x4C, 0x45, 0x44, 0x00, 0x54, 0x10, 0x80, 0x80, 0x35, 0xB1, 0xC0, 0x4F, 0x50, 0x32,
                   0x53}));
  EXPECT_EQ(old.dmidecode("system-uuid", old.dump()), shown + "\n");

  // A family from 100h on goes into Processor Family 2 with FEh in the byte; a
  // family below it keeps the two in agreement.
  const auto store = server3();
  for (const auto& [value, name, byte, word] :
       std::vector<std::tuple<std::string, std::string, uint8_t, uint16_t>>{
           {"ARMv8", "ARMv8", 0xFE, 0x101}, {"Pentium", "Pentium", 0x0B, 0x0B}}) {
    ASSERT_EQ(store->tabrix({"--set", "processor-family=" + value}).status, 0) << value;
    EXPECT_EQ(store->dmidecode("processor-family", store->dump()), name + "\n");
    for (const auto& s : flash_table(store->flash))
      if (s.type() == 4) {
        EXPECT_EQ(s.formatted[6], byte) << value;
        EXPECT_EQ(s.formatted[0x28] | s.formatted[0x29] << 8, word) << value;
      }
  }
  // The sample machine's processor has no such word: a family from 100h on is refused.
  const auto sample = sample_store();
  const auto r = sample->tabrix({"--set", "processor-family=ARMv8"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("SMBIOS 2.6"), std::string::npos) << r.err;
  EXPECT_EQ(support::read_file(sample->flash), support::ScriptedMachine::sample_table());
}

TEST(FieldKeywords, RefusalsLeaveTheFlashByteIdentical) {
  // A 3.x machine with a second processor, and a storage size with little room.
  auto t = support::server3_machine();
  auto second = t[3];
  second.set_handle(0x0401);
  t.insert(t.begin() + 4, second);
  const Bytes table = platform::serialize_table(t);
  const std::string room = std::to_string(table.size() + 40);
  auto store = imported_store("two processors", support::dump_3x(table, 3, 2, 0),
                              static_cast<uint16_t>(table.size() + 40));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {"an unknown keyword", {"--set", "system-colour=blue"}, "unknown keyword 'system-colour'"},
      {"no KEYWORD=VALUE", {"--set", "system-version"}, "is not KEYWORD=VALUE"},
      {"a bad UUID", {"--set", "system-uuid=1234"}, "not a UUID"},
      {"a bad chassis type", {"--set", "chassis-type=Igloo"}, "not a chassis type"},
      {"a bad frequency", {"--set", "processor-frequency:1=fast"}, "not a frequency"},
      {"an ambiguous type",
       {"--set", "processor-version=X"},
       "2 Processor Information structures; name one as processor-version:1 (handle 0400h) or "
       "processor-version:2 (handle 0401h)"},
      {"a structure picked past the others",
       {"--set", "processor-version:3=X"},
       "holds 2 Processor Information structures"},
      {"a handle of another type",
       {"--set", "processor-version:0100h=X"},
       "no Processor Information structure has handle 0100h"},
      {"a type the flash lacks", {"--set", "baseboard-version=X"}, "no Base Board Information structure"},
      {"an OEM string past the count",
       {"--set", "oem-string-3=X"},
       "holds 2 strings: there is no oem-string-3"},
      {"an OEM string emptied before another", {"--set", "oem-string-1="}, "numbered by their place"},
      {"a control character", {"--set", std::string("system-version=a\tb")}, "control characters"},
      {"a value too long for the storage size",
       {"--set", "system-version=" + std::string(60, 'v')},
       "the flash is full"},
      // The first change fits; the second does not: neither reaches the flash.
      {"a refusal part-way",
       {"--set", "system-manufacturer=Tabrix Co", "--set", "processor-version:1=" + std::string(90, 'p')},
       "the flash is full (87h); the flash was not changed"},
      {"one refused among good ones",
       {"--set", "system-serial-number=SN1", "--set", "chassis-type=Igloo", "--set", "system-family=F"},
       "not a chassis type"},
  };
  const Bytes original = support::read_file(store->flash);
  for (const auto& c : cases) {
    const auto r = store->tabrix(c.args);
    EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(support::read_file(store->flash), original) << c.name;
    EXPECT_FALSE(std::filesystem::exists(store->flash + ".journal")) << c.name;
  }
  // A picked structure is changed alone.
  ASSERT_EQ(store->tabrix({"--set", "processor-version:0401h=Second"}).status, 0);
  EXPECT_EQ(store->tabrix({"--get", "processor-version"}).out,
            "Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz\nSecond\n");
  EXPECT_EQ(store->tabrix({"--get", "processor-version:2"}).out, "Second\n");
}

TEST(FieldKeywords, ASetFileHoldsOneMachinesValues) {
  const auto store = desktop27();
  const std::string file = store->dir.file("machine-0042.txt");
  const std::string text = "# machine 0042\n"
                           "\n"
                           "system-serial-number=SN0042\n"
                           "  chassis-asset-tag = LAB-7  \n"
                           "oem-string-2=Line B\n"
                           "oem-string-3=\n"
                           "system-serial-number=SN0043\n";
  support::write_file(file, Bytes(text.begin(), text.end()));
  // The command line's --set comes after the file's lines.
  const auto r = store->tabrix({"--set-file", file, "--set", "oem-string-1=First"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string dump = store->dump();
  EXPECT_EQ(store->dmidecode("system-serial-number", dump), "SN0043\n");
  EXPECT_EQ(store->dmidecode("chassis-asset-tag", dump), " LAB-7  \n");
  EXPECT_EQ(store->dmidecode("oem-string-1", dump), "First\n");
  EXPECT_EQ(store->dmidecode("oem-string-2", dump), "Line B\n");
  EXPECT_EQ(store->dmidecode("oem-string-3", dump), "");  // the last string emptied: the count drops
  // The System's version shared its string with the serial number and the SKU: it keeps its text.
  EXPECT_EQ(store->dmidecode("system-version", dump), "Rev A02\n");
  EXPECT_EQ(store->dmidecode("system-sku-number", dump), "Rev A02\n");

  const Bytes flash = support::read_file(store->flash);
  const std::string bad = "system-version=ok\nthis line has no equals sign\n";
  support::write_file(file, Bytes(bad.begin(), bad.end()));
  const auto refused = store->tabrix({"--set-file", file});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(file + ":2: 'this line has no equals sign' is not KEYWORD=VALUE"),
            std::string::npos)
      << refused.err;
  const auto missing = store->tabrix({"--set-file", store->dir.file("none.txt")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot be read"), std::string::npos);
  EXPECT_EQ(support::read_file(store->flash), flash);
}

TEST(FieldKeywords, ChangesGoThroughSetDmiStructure) {
  // In the program itself: the calls the BIOS receives.
  support::ScriptedMachine m(platform::serialize_table(support::desktop27_machine()));
  int status = 0;
  ASSERT_TRUE(app::initialise_program(m.session(), status));
  EXPECT_EQ(
      app::apply_settings(
          m.session().dmi,
          {{"system-serial-number", "SN9", ""}, {"chassis-type", "Tower", ""}, {"oem-string-2", "Two", ""}},
          true),
      0)
      << m.errors();
  const auto calls = m.set_calls();
  ASSERT_EQ(calls.size(), 4u);
  const uint8_t expected[][2] = {
      {0x05, 0x07}, {0x00, 0x05}, {0x04, 0x00}, {0x03, 0x00}};  // command, field offset
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].request[0], expected[i][0]) << i;
    EXPECT_EQ(calls[i].request[1], expected[i][1]) << i;
  }
  EXPECT_EQ(m.check_calls().size(), 4u);  // each one checked before the first change
  EXPECT_FALSE(std::filesystem::exists(m.flash_path() + ".journal"));
}

TEST(FieldKeywords, AKillAfterAnyChangeLeavesTheOldOrTheNewFieldsAtTheNextStart) {
  struct Killed {};
  const std::vector<app::Setting> settings = {
      {"system-serial-number", "SN-KILL", ""}, {"chassis-type", "Tower", ""}, {"oem-string-2", "Two", ""}};
  support::TempDir dir;
  const std::string flash = dir.file("flash.smbios");
  const Bytes old_table = platform::serialize_table(support::desktop27_machine());
  // The table with every change made, and the number of changes that takes.
  support::write_file(flash, old_table);
  unsigned changes = 0;
  {
    support::ScriptedMachine m(flash, 8192);
    int status = 0;
    ASSERT_TRUE(app::initialise_program(m.session(), status));
    ASSERT_EQ(app::apply_settings(m.session().dmi, settings, true), 0) << m.errors();
    changes = m.bios().set_calls();
  }
  const Bytes new_table = support::read_file(flash);
  ASSERT_NE(new_table, old_table);
  for (unsigned kill_at = 1; kill_at <= changes; ++kill_at) {
    support::write_file(flash, old_table);
    {
      support::ScriptedMachine m(flash, 8192);
      unsigned seen = 0;
      m.bios().after_change = [&] {
        if (++seen == kill_at) throw Killed{};
      };
      int status = 0;
      ASSERT_TRUE(app::initialise_program(m.session(), status));
      EXPECT_THROW(app::apply_settings(m.session().dmi, settings, true), Killed) << kill_at;
    }
    support::ScriptedMachine next(flash, 8192);  // the next start finishes the work of the journal
    int status = 0;
    ASSERT_TRUE(app::initialise_program(next.session(), status));
    // The structures come back whole; the BIOS adds them in handle order, so a table
    // whose structures were not in that order holds them in it now.
    const auto now = by_handle(support::read_file(flash));
    EXPECT_TRUE(now == by_handle(old_table) || now == by_handle(new_table))
        << "killed after change " << kill_at;
    EXPECT_FALSE(std::filesystem::exists(flash + ".journal")) << kill_at;
  }
}

TEST(FieldKeywords, TheKeywordsAreListed) {
  const auto r = run_process(tabrix_binary(), {"--list-keywords"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("bios-vendor\nbios-version\nbios-release-date\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\nprocessor-frequency\noem-string-N\nsystem-configuration-option-N\n"),
            std::string::npos)
      << r.out;
}

}  // namespace
