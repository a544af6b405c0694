// Every field the forms know, from the command line and as JSON, on tables shaped
// like real SMBIOS 2.7 and 3.x machines: TYPE.FIELD keywords of every kind set with
// --set and read back by dmidecode and by --get; --export-json carries every value
// dmidecode prints for the structures of the registered types (driven by the
// registry's descriptors); refused keywords, values and fields leave the flash
// byte-identical with status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/field_access.h"
#include "editors/registry.h"
#include "support/process.h"
#include "support/real_tables.h"
#include "support/scripted_machine.h"

namespace {

using support::run_process;
using support::tabrix_binary;

// A flash store in a folder of its own, holding `table`.
struct Store {
  explicit Store(const std::vector<platform::StoredStructure>& table) {
    support::write_file(flash, platform::serialize_table(table));
  }
  support::TempDir dir;
  std::string flash = dir.file("flash.smbios");

  support::ProcessResult tabrix(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--flash", flash, "--storage-size", "16384"});
    return run_process(tabrix_binary(), args);
  }
  // dmidecode's reading of the flash, by structure ("Handle 0x0400, ...").
  std::map<std::string, std::string> dmidecode_blocks() const {
    const std::string dump = dir.file("export.bin");
    const auto r = tabrix({"--export", dump});
    EXPECT_EQ(r.status, 0) << r.err;
    return support::dmidecode_blocks(support::dmidecode_reading(dump));
  }
};

std::string block_key(uint16_t handle) {
  char key[32];
  std::snprintf(key, sizeof key, "Handle 0x%04X", handle);
  return key;
}

// The value of dmidecode's line `name` in a structure's block (its `n`th, from 0);
// "" when the block has no such line.
std::string dmidecode_line(const std::string& block, const std::string& name, int n = 0) {
  size_t at = block.find("\n\t" + name + ": ");
  for (; n > 0 && at != std::string::npos; --n) at = block.find("\n\t" + name + ": ", at + 1);
  if (at == std::string::npos) return "";
  const size_t from = at + 3 + name.size() + 1;
  return block.substr(from, block.find('\n', from) - from);
}

// The handle of the `ordinal`th structure (from 1) of `type` in the store.
uint16_t handle_of(const std::string& flash, uint8_t type, int ordinal) {
  const auto bytes = support::read_file(flash);
  std::string error;
  const auto table = platform::parse_table(bytes.data(), bytes.size(), error);
  for (const auto& s : table.value_or(std::vector<platform::StoredStructure>{}))
    if (s.type() == type && --ordinal == 0) return s.handle();
  ADD_FAILURE() << "no structure of type " << int{type};
  return 0;
}

// One field of each kind, on the 3.x machine: the keyword, the value given, and the
// line dmidecode then prints for the structure (with its value, which --get prints
// too where the form shows the value as dmidecode does).
TEST(EveryField, SetGivesEachKindOfFieldItsValueAsDmidecodeReadsIt) {
  struct Case {
    const char* keyword;
    uint8_t type;
    int ordinal;
    const char* value;
    const char* line;  // dmidecode's line
    const char* read;  // its value
    const char* got;   // what --get prints
  } cases[] = {
      {"memory-device.part-number:1", 17, 1, "PN-0042-X", "Part Number", "PN-0042-X", "PN-0042-X"},  // string
      {"memory-device.size:2", 17, 2, "32 GB", "Size", "32 GB", "32 GB"},     // text kind
      {"memory-device.size:3", 17, 3, "65536 GB", "Size", "64 TB", "64 TB"},  // in its extended size
      {"chassis.type", 3, 1, "rack mount chassis", "Type", "Rack Mount Chassis", "Rack Mount Chassis"},
      {"processor.max-speed", 4, 1, "4100 MHz", "Max Speed", "4100 MHz", "4100"},  // typed, own format
      {"processor.l2-cache-handle", 4, 1, "0x0701", "L2 Cache Handle", "0x0701", "0x0701"},
      {"processor.core-count", 4, 1, "300", "Core Count", "300", "300"},  // the byte and its word
      {"processor.thread-count", 4, 1, "16", "Thread Count", "16", "16"},
      {"processor.family", 4, 1, "ARMv8", "Family", "ARMv8", "ARMv8"},  // FEh and the word
      {"system.uuid", 1, 1, "00112233-4455-6677-8899-AABBCCDDEEFF", "UUID",
       "00112233-4455-6677-8899-aabbccddeeff", "00112233-4455-6677-8899-aabbccddeeff"},
      {"onboard-device.type.1", 10, 1, "Video", "Type", "Video", "Video"},  // an item of a group
      {"onboard-device.description", 10, 1, "Onboard VGA", "Description", "Onboard VGA", "Onboard VGA"},
      {"bios-revision", 0, 1, "5.17", "BIOS Revision", "5.17", "5.17"},  // dmidecode's keyword
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    Store store(support::server3_machine());
    const auto r = store.tabrix({"--set", std::string(c.keyword) + "=" + c.value});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto blocks = store.dmidecode_blocks();
    const std::string key = block_key(handle_of(store.flash, c.type, c.ordinal));
    ASSERT_EQ(blocks.count(key), 1u) << key;
    EXPECT_EQ(dmidecode_line(blocks.at(key), c.line), c.read) << blocks.at(key);
    EXPECT_EQ(store.tabrix({"--get", c.keyword}).out, std::string(c.got) + "\n");
  }
}

// Several fields of one structure in one run, two of them in one byte (the
// chassis lock and type), and of several structures: all reach the flash at once.
TEST(EveryField, OneRunChangesFieldsThatShareAByteTogether) {
  Store store(support::desktop27_machine());
  const auto r = store.tabrix({"--set", "chassis.lock=Yes", "--set", "chassis.type=Tower", "--set",
                               "chassis.serial-number=CSN-9", "--set", "system.family=Orbit"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto blocks = store.dmidecode_blocks();
  const std::string chassis = blocks.at(block_key(handle_of(store.flash, 3, 1)));
  EXPECT_EQ(dmidecode_line(chassis, "Lock"), "Present");
  EXPECT_EQ(dmidecode_line(chassis, "Type"), "Tower");
  EXPECT_EQ(dmidecode_line(chassis, "Serial Number"), "CSN-9");
  EXPECT_EQ(dmidecode_line(blocks.at(block_key(handle_of(store.flash, 1, 1))), "Family"), "Orbit");
}

TEST(EveryField, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    std::vector<platform::StoredStructure> table;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"an unknown field",
       support::server3_machine(),
       {"--set", "processor.colour=blue"},
       "unknown keyword 'processor.colour'"},
      {"a field the structure's length does not hold",
       support::smbios27_table(),
       {"--set", "processor.core-count=300", "--set", "system.family=F"},
       "too large"},
      {"a field of a later version on a 2.0-length structure",
       {support::structure(4, 0x0400, support::Bytes(0x16, 0)), support::structure(127, 0x7F00, {})},
       {"--set", "processor.part-number=X"},
       "does not hold processor.part-number"},
      {"a name no value has",
       support::server3_machine(),
       {"--set", "chassis.type=Igloo"},
       "not a value this field takes"},
      {"a number too large",
       support::server3_machine(),
       {"--set", "processor.max-speed=70000"},
       "at most 65535"},
      {"an item past the group",
       support::server3_machine(),
       {"--set", "onboard-device.type.4=Video"},
       "there is no item 4"},
      {"a field the form only shows", support::server3_machine(), {"--set", "processor.id=1"}, "shown only"},
      {"one bad among good ones",
       support::server3_machine(),
       {"--set", "memory-device.part-number:1=PN", "--set", "memory-device.size:1=12 parsecs"},
       "memory-device.size:1=12 parsecs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store store(c.table);
    const auto before = support::read_file(store.flash);
    const auto r = store.tabrix(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(support::read_file(store.flash), before);
  }
}

// The JSON carries every value dmidecode prints for the fields of the registered
// types that show their value as dmidecode does: the descriptors say which fields
// (and which dmidecode line each is), nothing here names a type.
TEST(EveryField, TheJsonHoldsEveryValueDmidecodePrints) {
  std::map<uint8_t, unsigned> compared;
  for (const auto& table : {support::desktop27_machine(), support::server3_machine()}) {
    Store store(table);
    const auto r = store.tabrix({"--export-json", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["schema_version"], 1);
    EXPECT_TRUE(json["smbios_version"].is_string());
    const auto blocks = store.dmidecode_blocks();
    ASSERT_EQ(json["structures"].size(), table.size());
    for (const auto& s : json["structures"]) {
      EXPECT_TRUE(s["bytes"].is_string());
      EXPECT_EQ(s["bytes"].get<std::string>().size(), 2 * s["length"].get<size_t>());
      for (const auto& f : s["fields"])
        if (f.contains("raw") && f["raw"].is_number()) {
          EXPECT_LE(f["raw"].get<uint64_t>(), (1ull << 53) - 1);  // wider ones go as hexadecimal text
        }
      const uint8_t type = s["type"];
      if (!editors::type_registry().find(type)) continue;
      const std::string key = block_key(s["handle"]);
      ASSERT_EQ(blocks.count(key), 1u) << key;
      const std::string& block = blocks.at(key);
      std::map<std::string, std::string> values;  // keyword: value
      for (const auto& f : s["fields"]) values[f["keyword"]] = f["value"];
      for (const app::FieldKeyword& k : app::field_keywords()) {
        const forms::Field& field = k.type->fields[k.field];
        if (k.type->type != type || !field.dmidecode || field.own_format) continue;
        // A later field the structure is too short for: dmidecode's line (the BIOS's
        // "ROM Size") then comes from another field.
        if (!k.grouped && field.offset + forms::field_bytes(field) > s["length"].get<unsigned>()) continue;
        for (int item = 1; item <= (k.grouped ? 255 : 1); ++item) {
          const std::string read = dmidecode_line(block, field.dmidecode, item - 1);
          if (read.empty()) break;
          const std::string keyword = k.grouped ? k.name + "." + std::to_string(item) : k.name;
          SCOPED_TRACE(key + ": " + keyword);
          ASSERT_EQ(values.count(keyword), 1u) << block;
          EXPECT_EQ(values[keyword], read) << block;
          ++compared[type];
        }
      }
    }
  }
  for (const forms::TypeDescriptor* type : editors::type_registry().types) {
    const bool comparable = std::any_of(type->fields.begin(), type->fields.end(),
                                        [](const forms::Field& f) { return f.dmidecode && !f.own_format; });
    if (comparable) {
      EXPECT_GT(compared[type->type], 0u) << "type " << int{type->type} << " compared nowhere";
    }
  }
}

// Values wider than 53 bits are hexadecimal text in the JSON, so that jq reads them
// exactly: a Physical Memory Array's extended capacity of 2^60 bytes.
TEST(EveryField, WideValuesAreHexadecimalInTheJson) {
  Store store(support::server3_machine());
  ASSERT_EQ(store.tabrix({"--set", "physical-memory-array.maximum-capacity=1024 PB"}).status, 0);
  const auto json = nlohmann::json::parse(store.tabrix({"--export-json", "-"}).out);
  bool found = false;
  for (const auto& s : json["structures"])
    for (const auto& f : s["fields"])
      if (f["keyword"] == "physical-memory-array.maximum-capacity") {
        EXPECT_EQ(f["value"], "1 EB");  // as dmidecode prints 2^60 bytes
        found = true;
      }
  EXPECT_TRUE(found);
  const auto r = store.tabrix({"--export-json", store.dir.file("t.json")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("as JSON"), std::string::npos);
}

TEST(EveryField, ListKeywordsNamesEveryFieldOfAType) {
  const auto all = run_process(tabrix_binary(), {"--list-keywords"});
  EXPECT_NE(all.out.find("bios-vendor\n"), std::string::npos);
  EXPECT_NE(all.out.find("memory-device.part-number\n"), std::string::npos);
  EXPECT_NE(all.out.find("onboard-device.description.N\n"), std::string::npos);
  const auto one = run_process(tabrix_binary(), {"--list-keywords", "processor"});
  EXPECT_EQ(one.status, 0);
  EXPECT_NE(one.out.find("processor.core-count\n"), std::string::npos);
  EXPECT_EQ(one.out.find("core-count-2"), std::string::npos);  // the twin is the same keyword
  EXPECT_EQ(one.out.find("bios-vendor"), std::string::npos);
  EXPECT_EQ(run_process(tabrix_binary(), {"--list-keywords", "nonsense"}).status, 2);
}

}  // namespace
