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

// A table's handles in its order.
std::vector<uint16_t> handles_of(const Bytes& table) {
  std::string error;
  auto parsed = platform::parse_table(table.data(), table.size(), error);
  EXPECT_TRUE(parsed) << error;
  std::vector<uint16_t> out;
  for (const auto& s : parsed ? *parsed : std::vector<platform::StoredStructure>{}) out.push_back(s.handle());
  return out;
}

// The 2.7 desktop with its OEM Strings structure (handle 000Fh) second, out of
// handle order, as some firmware lays its tables out.
std::vector<platform::StoredStructure> oem_strings_second() {
  auto t = support::desktop27_machine();
  const auto oem = std::find_if(t.begin(), t.end(), [](auto& s) { return s.type() == 11; });
  std::rotate(t.begin() + 1, oem, oem + 1);
  return t;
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

// A table whose layouts imply SMBIOS 2.4 at most, without a version of its own: a
// System structure of the 2.1 length.
std::unique_ptr<Store> old_system_store() {
  auto s = std::make_unique<Store>();
  s->name = "a 2.4 table";
  support::write_file(
      s->flash, platform::serialize_table(std::vector<platform::StoredStructure>{
                    support::structure(1, 0x0001, Bytes{1, 0, 0, 0} + Bytes(16, 0) + Bytes{6, 0, 0}, {"Old"}),
                    support::structure(127, 0x0002, {}),
                }));
  return s;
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
      {"bios-revision", "2.7", "2.7"},
      {"firmware-revision", "1.10", "1.10"},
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
      // A field the structure does not hold is refused on its own, the flash unchanged
      // (a revision of FFh, "not used", is held: dmidecode prints nothing for it; and
      // the first string of a missing OEM Strings or Configuration Options structure
      // adds the structure).
      const bool numbered = std::string(c.keyword).back() == '1';
      if (store->dmidecode(c.keyword, before).empty() && !numbered &&
          store->tabrix({"--get", c.keyword}).err.find("not used") == std::string::npos) {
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
  const auto old_store = old_system_store();
  const Store& old = *old_store;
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
      {"an OEM string past the one that appends",
       {"--set", "oem-string-4=X"},
       "holds 2 strings: there is no oem-string-4; oem-string-3 adds one"},
      {"a bad revision", {"--set", "bios-revision=5.255"}, "not a revision"},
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
  // The OEM Strings structure, written back whole, stands out of handle order.
  const Bytes old_table = platform::serialize_table(oem_strings_second());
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
  EXPECT_EQ(handles_of(new_table), handles_of(old_table));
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
    // The structures come back whole, each where it stood.
    const Bytes now = support::read_file(flash);
    EXPECT_TRUE(now == old_table || now == new_table) << "killed after change " << kill_at;
    EXPECT_FALSE(std::filesystem::exists(flash + ".journal")) << kill_at;
  }
}

// dmidecode prints a revision only where the BIOS structure is long enough to hold
// it and neither of its bytes is FFh: BIOS Information structures of every length
// from the 2.0 layout on, and of such bytes.
TEST(FieldKeywords, RevisionsArePrintedAsDmidecodePrintsThemOnEveryShapeOfBiosStructure) {
  struct Shape {
    uint8_t length, bios_major, bios_minor, firmware_major, firmware_minor;
  } shapes[] = {{0x12, 5, 17, 1, 2},      {0x14, 5, 17, 1, 2}, {0x15, 5, 17, 1, 2},
                {0x16, 5, 17, 1, 2},      {0x17, 5, 17, 1, 2}, {0x18, 5, 17, 1, 2},
                {0x18, 0xFF, 3, 2, 0xFF}, {0x18, 0, 0, 0, 0},  {0x1A, 254, 254, 0x80, 1}};
  struct Case {
    const char* name;
    std::vector<Shape> bios;
  } cases[] = {{"one table with every shape", {std::begin(shapes), std::end(shapes)}},
               {"the 2.0 layout alone", {shapes[0]}},
               {"FFh bytes alone", {shapes[6]}}};
  for (const auto& c : cases) {
    std::vector<platform::StoredStructure> t;
    uint16_t h = 0;
    for (const Shape& b : c.bios) {
      Bytes fields(b.length - 4, 0);
      const Bytes head = {1, 2, 0x00, 0xE0, 3, 0x0F, 0x80, 0x98, 0x0B, 0x00, 0, 0, 0, 0};
      std::copy(head.begin(), head.end(), fields.begin());
      const uint8_t tail[] = {b.bios_major, b.bios_minor, b.firmware_major, b.firmware_minor};
      for (size_t i = 0; i < 4 && 0x10 + i < fields.size(); ++i) fields[0x10 + i] = tail[i];
      t.push_back(support::structure(0, h++, fields, {"Vendor", "1.0", "01/01/2020"}));
    }
    t.push_back(support::structure(127, h++, {}));
    auto store = imported_store(c.name, support::dump_3x(platform::serialize_table(t), 3, 0, 0), 8192);
    const std::string dump = store->dump();
    for (const char* keyword : {"bios-revision", "firmware-revision"}) {
      const std::string expected = store->dmidecode(keyword, dump);
      const auto got = store->tabrix({"--get", keyword});
      EXPECT_EQ(got.out, expected) << c.name << ", " << keyword;
      EXPECT_EQ(got.status, expected.empty() ? 1 : 0) << c.name << ", " << keyword;
      if (expected.empty()) {
        EXPECT_NE(got.err, "") << c.name << ", " << keyword;
      }
    }
  }
}

// Hosts pass data into VMs as OEM strings (systemd reads credentials from them): a
// string one past the count is appended, several in any order; a table without
// the structure gets one with a free handle.
TEST(FieldKeywords, NumberedStringsAreAppendedInAnyOrderAndTheirStructureAddedWhereMissing) {
  const auto store = desktop27();  // three OEM strings, one configuration option
  auto r = store->tabrix({"--set", "oem-string-5=Five", "--set", "system-configuration-option-2=JP2: 2-3",
                          "--set", "oem-string-4=io.systemd.credential:tabrix.line=B"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string dump = store->dump();
  for (const auto& [keyword, shown] : std::vector<std::pair<std::string, std::string>>{
           {"oem-string-3", "OEM-3: tag\n"},
           {"oem-string-4", "io.systemd.credential:tabrix.line=B\n"},
           {"oem-string-5", "Five\n"},
           {"system-configuration-option-1", "Jumper JP1: 1-2 clear CMOS\n"},
           {"system-configuration-option-2", "JP2: 2-3\n"}}) {
    EXPECT_EQ(store->dmidecode(keyword, dump), shown) << keyword;
    EXPECT_EQ(store->tabrix({"--get", keyword}).out, shown) << keyword;
  }
  // A gap is refused, naming the string that appends; the last strings may go.
  const Bytes flash = support::read_file(store->flash);
  r = store->tabrix({"--set", "oem-string-7=Seven"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("holds 5 strings: there is no oem-string-7; oem-string-6 adds one"), std::string::npos)
      << r.err;
  r = store->tabrix({"--set", "oem-string-5=", "--set", "oem-string-2="});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(
      r.err.find("oem-string-2=: these strings are numbered by their place: emptying string 2 of 5 would "
                 "renumber the others"),
      std::string::npos)
      << r.err;
  EXPECT_EQ(support::read_file(store->flash), flash);
  ASSERT_EQ(store->tabrix({"--set", "oem-string-4=", "--set", "oem-string-5="}).status, 0);
  dump = store->dump();
  EXPECT_EQ(store->dmidecode("oem-string-3", dump), "OEM-3: tag\n");
  EXPECT_EQ(store->dmidecode("oem-string-4", dump), "");

  // Without the two structures, their strings (given in any order) bring them back:
  // under the free handles they had, where they stood, byte for byte.
  auto without = support::desktop27_machine();
  std::erase_if(without, [](auto& s) { return s.type() == 11 || s.type() == 12; });
  const Bytes dump_without =
      support::dump_2x(platform::serialize_table(without), 2, 7, static_cast<uint16_t>(without.size()));
  const auto bare = imported_store("without OEM strings", dump_without, 8192);
  r = bare->tabrix({"--set", "oem-string-2=OEM-2: line B", "--set",
                    "system-configuration-option-1=Jumper JP1: 1-2 clear CMOS", "--set",
                    "oem-string-3=OEM-3: tag", "--set", "oem-string-1=OEM-1: build 42"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "tabrix: added an OEM Strings structure (type 11) with handle 000Fh for oem-string-2\n"
                   "tabrix: added a System Configuration Options structure (type 12) with handle 0010h for "
                   "system-configuration-option-1\n");
  EXPECT_EQ(support::read_file(bare->flash), platform::serialize_table(support::desktop27_machine()));
  // Only string 1 on adds the structure.
  const auto other = imported_store("without OEM strings", dump_without, 8192);
  r = other->tabrix({"--set", "oem-string-2=X"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the flash holds no OEM Strings structure; oem-string-1 adds one"), std::string::npos)
      << r.err;
}

// Whole-structure replacements keep the structure where it stood, in a table whose
// structures are not in handle order.
TEST(FieldKeywords, AStructureWrittenBackWholeStaysWhereItStood) {
  const auto t = oem_strings_second();
  const Bytes table = platform::serialize_table(t);
  auto store = imported_store("OEM strings second",
                              support::dump_2x(table, 2, 7, static_cast<uint16_t>(t.size())), 8192);
  ASSERT_EQ(store->tabrix({"--set", "oem-string-4=Four", "--set", "oem-string-1=One"}).status, 0);
  EXPECT_EQ(handles_of(support::read_file(store->flash)), handles_of(table));
  EXPECT_EQ(store->dmidecode("oem-string-4", store->dump()), "Four\n");
}

// Nothing changes unless every keyword and value of the run is good: the import of
// the same run waits for them, and for the fields on the table it brings.
TEST(FieldKeywords, AnImportWithARefusedSettingChangesNothing) {
  support::TempDir dir;
  const std::string table = dir.file("server.bin");
  support::write_file(table,
                      support::dump_3x(platform::serialize_table(support::server3_machine()), 3, 2, 0));
  const std::string flash = dir.file("flash.smbios");
  const std::string lines = "system-version=1\nsystem-colour=blue\n";
  support::write_file(dir.file("settings.txt"), Bytes(lines.begin(), lines.end()));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {"an unknown keyword", {"--set", "no-such=1"}, "unknown keyword 'no-such'"},
      {"a bad value",
       {"--set", "system-serial-number=ok", "--set", "chassis-type=Igloo"},
       "not a chassis type"},
      {"a bad keyword in a file",
       {"--set-file", dir.file("settings.txt")},
       "settings.txt:2: unknown keyword"},
      {"an unknown keyword to get",
       {"--set", "system-version=1", "--get", "system-colour"},
       "unknown keyword"},
      {"a type the new table lacks", {"--set", "baseboard-version=X"}, "no Base Board Information structure"},
  };
  for (const bool existing : {false, true}) {
    if (existing) support::write_file(flash, support::ScriptedMachine::sample_table());
    for (const auto& c : cases) {
      std::vector<std::string> args = {"--flash", flash, "--import", table};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const auto r = run_process(tabrix_binary(), args);
      EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
      EXPECT_NE(r.err.find("the flash was not changed"), std::string::npos) << c.name << ": " << r.err;
      EXPECT_EQ(r.out, "") << c.name;
      EXPECT_EQ(std::filesystem::exists(flash), existing) << c.name;
      if (existing) {
        EXPECT_EQ(support::read_file(flash), support::ScriptedMachine::sample_table()) << c.name;
      }
      EXPECT_FALSE(std::filesystem::exists(flash + ".version")) << c.name;
    }
  }
}

// What the user gave reaches the terminal escaped, however it was refused: control
// characters in values, keywords and file names, and a long value cut, its length said.
TEST(FieldKeywords, RefusalsShowControlCharactersEscapedAndLongValuesCut) {
  const auto store = sample_store();
  const std::string long_value(70000, 'v');
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {"a value with ESC and BEL",
       {"--set", "system-version=a\x1b[31mred\a"},
       "system-version=a\\x1B[31mred\\x07: a string may not hold control characters"},
      {"a keyword with a carriage return", {"--set", "no\rsuch=1"}, "unknown keyword 'no\\rsuch'"},
      {"a C1 control in UTF-8",
       {"--set", "chassis-type=\xc2\x9b"
                 "2J"},
       "chassis-type=\\xC2\\x9B2J: not a chassis type"},
      {"a file name",
       {"--set-file", store->dir.file("ma\x1b]0;x\a.txt")},
       "ma\\x1B]0;x\\x07.txt: cannot be read"},
      {"no KEYWORD=VALUE", {"--set", "\x1b[2J"}, "'\\x1B[2J' is not KEYWORD=VALUE"},
      {"a long value the field does not take",
       {"--set", "chassis-type=" + long_value},
       "chassis-type=" + long_value.substr(0, 60) + "... (70000 bytes): not a chassis type"},
      {"a long value the flash has no room for",
       {"--set", "system-version=" + long_value},
       "system-version=" + long_value.substr(0, 60) + "... (70000 bytes): the flash refuses it"},
  };
  for (const auto& c : cases) {
    const auto r = store->tabrix(c.args);
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << c.name << ": " << r.err.substr(0, 400);
    EXPECT_LT(r.err.size(), 400u) << c.name;
    EXPECT_TRUE(std::none_of(r.err.begin(), r.err.end(), [](char ch) {
      return (static_cast<unsigned char>(ch) < 0x20 && ch != '\n') || ch == 0x7F;
    })) << c.name;
    EXPECT_EQ(r.err.find("\xc2\x9b"), std::string::npos) << c.name;
    EXPECT_EQ(support::read_file(store->flash), support::ScriptedMachine::sample_table()) << c.name;
  }
}

// A table of an SMBIOS version before 2.6 keeps its UUID in big-endian order; QEMU's
// guests read every table by the later rules: --export-raw says what they will see.
TEST(FieldKeywords, ARawExportSaysWhenAGuestReadsTheUuidInAnotherByteOrder) {
  const std::string uuid = "4C4C4544-0054-1080-8035-B1C04F503253";
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Store>()> make;
    std::string value;
    std::string warning;  // "" for none
  } cases[] = {
      {"SMBIOS 2.4 with a UUID", old_system_store, uuid,
       "tabrix: warning: the UUID of the System Information structure (handle 0001h), "
       "4c4c4544-0054-1080-8035-b1c04f503253, is stored in the byte order of the table's SMBIOS 2.4; a guest "
       "that QEMU boots with the table reads it by the rules of SMBIOS 2.6 and later, as "
       "44454c4c-5400-8010-8035-b1c04f503253 (see the README's section on VMs)\n"},
      {"SMBIOS 2.4 without one", old_system_store, "Not Settable", ""},
      {"SMBIOS 2.7", desktop27, uuid, ""},
  };
  for (const auto& c : cases) {
    const auto store = c.make();
    ASSERT_EQ(store->tabrix({"--set", "system-uuid=" + c.value}).status, 0) << c.name;
    const auto r = store->tabrix({"--export-raw", store->dir.file("vm.smbios")});
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, c.warning) << c.name;
    EXPECT_NE(r.out.find("exported the table"), std::string::npos) << c.name;
  }
}

// A --set-file saved by an editor that writes a UTF-8 byte order mark.
TEST(FieldKeywords, ASetFileMayBeginWithAByteOrderMark) {
  const auto store = sample_store();
  const std::string file = store->dir.file("bom.txt");
  const std::string text = "\xEF\xBB\xBFsystem-serial-number=SN-BOM\r\nchassis-asset-tag=TAG-BOM\r\n";
  support::write_file(file, Bytes(text.begin(), text.end()));
  const auto r = store->tabrix({"--set-file", file});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string dump = store->dump();
  EXPECT_EQ(store->dmidecode("system-serial-number", dump), "SN-BOM\n");
  EXPECT_EQ(store->dmidecode("chassis-asset-tag", dump), "TAG-BOM\n");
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
