// A firmware engineer's round trip with tables as real machines carry them (an
// SMBIOS 2.7 desktop of 60 structures, a 3.x machine of 96 with handles from 0100h
// to FEFFh): the dmidecode dump imported, every structure listed, a Memory Device
// viewed, the System's version edited, an OEM structure deleted, the pool saved
// and programmed back, the flash exported. dmidecode reads the export exactly as
// it read the original but for the two intended changes; the saved pool programmed
// into a fresh store keeps every handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "bios/inventory.h"
#include "pc/keyboard.h"
#include "support/form_scenario.h"
#include "support/probe_keys.h"
#include "support/process.h"
#include "support/real_tables.h"
#include "support/screen_reader.h"
#include "ui/keyboard.h"

namespace {

using platform::StoredStructure;
using support::Bytes;
using support::operator+;
using support::repeated;
using support::run_process;
using support::tabrix_binary;
using support::typed;
namespace key = ui::key;

constexpr uint16_t kCtrlD = 0x2004;
constexpr uint16_t kF2 = 0x3C00;
constexpr uint16_t kStorage = 16384;

const char* const kProgrammed = "Deleting Flash DMI Data .....Success\n"
                                "Programming Flash DMI Data .....Success\n"
                                "Auto Program DMI file is completed\n";

std::string line_with(const std::string& text, const std::string& start) {
  const size_t at = text.find(start);
  return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

// The key of a structure's block in dmidecode's reading.
std::string handle_line(uint16_t handle) {
  char text[16];
  std::snprintf(text, sizeof text, "Handle 0x%04X", handle);
  return text;
}

TEST(RealTables, ARoundTripChangesOnlyWhatTheEngineerChanged) {
  struct Case {
    const char* name;
    std::vector<StoredStructure> table;
    Bytes dump;
  } cases[] = {
      {"SMBIOS 2.7 desktop", support::desktop27_machine(),
       support::dump_2x(platform::serialize_table(support::desktop27_machine()), 2, 7, 60)},
      {"SMBIOS 3.x machine", support::server3_machine(),
       support::dump_3x(platform::serialize_table(support::server3_machine()), 3, 2, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    const std::string flash = dir.file("flash.smbios");
    const std::string storage = std::to_string(kStorage);
    support::write_file(dir.file("machine.bin"), c.dump);
    ASSERT_EQ(run_process(tabrix_binary(),
                          {"--flash", flash, "--storage-size", storage, "--import", dir.file("machine.bin")})
                  .status,
              0);

    // In the menus: the Memory Device in the raw view, the System's version, the
    // last OEM structure deleted, the pool saved as D:\REAL.DMI.
    const auto memory_ordinal =
        std::count_if(c.table.begin(), c.table.end(), [](auto& s) { return s.type() < 17; });
    const StoredStructure* last_oem = nullptr;
    for (const auto& s : c.table)
      if (s.type() == 221) last_oem = &s;
    ASSERT_TRUE(last_oem);
    const std::vector<uint16_t> view =
        repeated(key::Down, static_cast<int>(memory_ordinal)) + std::vector<uint16_t>{kF2};
    const auto& system = c.table[1];
    ASSERT_EQ(system.type(), 1);
    const int version_length = static_cast<int>(system.strings[system.formatted[6] - 1].size());
    const std::vector<uint16_t> keys =
        view + std::vector<uint16_t>{key::Esc, key::Home, key::Down, key::Enter, key::Down, key::Down} +
        repeated(key::Backspace, version_length) + typed("Rev X9 real") +
        std::vector<uint16_t>{key::F10,  key::End,   key::Up, key::Del, key::y,
                              key::Left, key::Enter, kCtrlD,  key::Tab, key::Tab} +
        typed("REAL.DMI") + std::vector<uint16_t>{key::Enter};
    std::string raw_view;
    unsigned listed = 0;
    {
      support::ScriptedMachine m(flash, kStorage);
      m.machine().dos.map_drive('D', dir.path());
      support::ProbeKeys::install(keys, [&](size_t i) {
        if (i == 0) listed = m.session().dmi.inventory.structure_count;
        if (i == view.size()) raw_view = support::screen_dump();
      });
      m.run({});
      ASSERT_TRUE(m.script_ended());
    }
    EXPECT_EQ(listed, c.table.size());
    EXPECT_NE(raw_view.find("Type : Memory Device"), std::string::npos) << raw_view;
    EXPECT_NE(raw_view.find("   1 : "), std::string::npos) << raw_view;
    EXPECT_NE(raw_view.find("Nebula Memory"), std::string::npos) << raw_view;

    // Programmed back from the command line, then exported.
    auto program = run_process(tabrix_binary(),
                               {"--flash", flash, "--storage-size", storage, dir.file("REAL.DMI"), "P"});
    EXPECT_EQ(program.status, 0) << program.err;
    EXPECT_EQ(program.out, kProgrammed);
    EXPECT_EQ(program.err, "");
    ASSERT_EQ(run_process(tabrix_binary(), {"--flash", flash, "--export", dir.file("after.bin")}).status, 0);

    const std::string before = support::dmidecode_reading(dir.file("machine.bin"));
    const std::string after = support::dmidecode_reading(dir.file("after.bin"));
    EXPECT_EQ(line_with(after, "SMBIOS "), line_with(before, "SMBIOS "));
    auto expected = support::dmidecode_blocks(before);
    ASSERT_EQ(expected.erase(handle_line(last_oem->handle())), 1u);
    std::string& system_block = expected[handle_line(system.handle())];
    const std::string version = line_with(system_block, "\tVersion: ");
    ASSERT_FALSE(version.empty()) << system_block;
    system_block.replace(system_block.find(version), version.size(), "\tVersion: Rev X9 real");
    EXPECT_EQ(support::dmidecode_blocks(after), expected);

    // The saved pool into a fresh store (the sample machine): every structure of
    // types 0 to 15 with its own handle, as dmidecode read it above.
    const std::string fresh = dir.file("fresh.smbios");
    auto into_fresh = run_process(tabrix_binary(),
                                  {"--flash", fresh, "--storage-size", storage, dir.file("REAL.DMI"), "P"});
    EXPECT_EQ(into_fresh.status, 0) << into_fresh.err;
    ASSERT_EQ(run_process(tabrix_binary(), {"--flash", fresh, "--export", dir.file("fresh.bin")}).status, 0);
    const auto fresh_blocks = support::dmidecode_blocks(support::dmidecode_reading(dir.file("fresh.bin")));
    const auto after_blocks = support::dmidecode_blocks(after);
    for (const auto& s : c.table) {
      if (s.type() > 15) continue;
      const std::string handle = handle_line(s.handle());
      ASSERT_TRUE(fresh_blocks.count(handle)) << handle;
      EXPECT_EQ(fresh_blocks.at(handle), after_blocks.at(handle));
    }
  }
}

}  // namespace
