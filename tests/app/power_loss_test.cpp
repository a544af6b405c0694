// Power loss during programming, proven from what the program does to the disk:
// the file operations of a programming (`FILE P`, a --set of five fields, an
// --import) are recorded through the store's file layer, every state the disk may
// hold after a power loss at any moment of them is built (see
// support/power_loss.h), and the program is started on each: after its start the
// flash must hold the old table with its version file or the new one with its own,
// and no journal. With fsync made a no-op the same check must find torn stores.
//
// CI checks a sample of the states of each programming (TABRIX_POWER_LOSS_STATES,
// default 150); TABRIX_POWER_LOSS_STATES=all checks every state, with the last
// pending write of a file cut at every 512 bytes too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "app/field_commands.h"
#include "app/session.h"
#include "app/startup.h"
#include "pc/flash_transfer.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "smbios/sample_machine.h"
#include "smbios/smbios_dump.h"
#include "support/power_loss.h"
#include "support/real_tables.h"
#include "support/scripted_machine.h"

namespace {

using support::make_structure;
using support::PowerLossRecorder;

// How many states of each programming are checked, and how finely writes are cut.
struct Budget {
  size_t states;
  size_t sector;
};

Budget budget() {
  const char* given = std::getenv("TABRIX_POWER_LOSS_STATES");
  if (given && std::string(given) == "all") return {SIZE_MAX, 512};
  if (given && *given) return {std::strtoul(given, nullptr, 10), 0};
  return {150, 0};
}

struct Expected {
  std::vector<uint8_t> old_table, new_table;
  std::string version_file;              // the version file beside the old table; "" for none
  std::string old_version, new_version;  // as the program reads them at its start
};

// The table and version a start of the program finds in the store.
std::string version_at_start(const std::string& flash) {
  support::ScriptedMachine m(flash, 8192);
  return m.machine().store->version().text();
}

struct Tally {
  size_t states = 0, checked = 0, old_ones = 0, new_ones = 0;
  std::vector<std::string> torn;
};

// Runs `work` on a machine whose flash store is `flash`, recording its file
// operations from the start of the work. Returns the recorder's crash states.
std::vector<PowerLossRecorder::CrashState> record(const std::string& flash, PowerLossRecorder& recorder,
                                                  const std::function<int()>& work, const Budget& b) {
  std::string error;
  auto store = platform::FlashStore::open(flash, std::nullopt, {}, error, recorder);
  EXPECT_TRUE(store) << error;
  auto m = std::make_unique<platform::Machine>(std::move(store));
  m->keyboard.set_source(std::make_unique<platform::ScriptedKeys>());
  m->dos.capture_stdout(true);
  platform::install_machine(std::move(m));
  recorder.start();
  const int status = work();
  EXPECT_EQ(status, 0) << platform::machine().dos.captured_stderr();
  platform::remove_machine();
  return recorder.crash_states(b.sector);
}

// Starts the program on each state (a sample of `limit` of them, always the first
// and the last) and tallies how the flash ends.
Tally start_on_each(const std::vector<PowerLossRecorder::CrashState>& states, const Expected& e,
                    size_t limit) {
  Tally t;
  t.states = states.size();
  // The first state and the last always; the others at random, the same each run.
  std::vector<size_t> order(states.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (limit < order.size() && order.size() > 2) {
    std::mt19937 random(2024);
    std::shuffle(order.begin() + 1, order.end() - 1, random);
    order.resize(std::max<size_t>(limit, 2) - 1);
    order.push_back(states.size() - 1);
  }
  for (size_t i : order) {
    const auto& state = states[i];
    ++t.checked;
    support::TempDir dir;
    PowerLossRecorder::materialize(state, dir.path());
    const std::string flash = dir.file("flash.smbios");
    std::string version, errors;
    try {
      support::ScriptedMachine later(flash, 8192);
      later.run({});
      version = later.machine().store->version().text();
      errors = later.errors();
    } catch (const std::exception& x) {
      t.torn.push_back(state.how + ": the start refused the flash: " + x.what());
      continue;
    }
    const auto table = support::read_file(flash);
    const bool journal = std::filesystem::exists(flash + ".journal");
    if (!journal && table == e.old_table && version == e.old_version) {
      ++t.old_ones;
    } else if (!journal && table == e.new_table && version == e.new_version) {
      ++t.new_ones;
    } else {
      t.torn.push_back(state.how + ": the flash holds " + std::to_string(table.size()) + " bytes, " +
                       (table == e.old_table   ? "the old table"
                        : table == e.new_table ? "the new table"
                                               : "neither table") +
                       ", version '" + version + "'" + (journal ? ", a journal left" : "") +
                       (errors.empty() ? "" : "; the start said: " + errors));
    }
  }
  return t;
}

void report(const char* what, const Tally& t) {
  std::cout << what << ": " << t.states << " power-loss states, " << t.checked << " started: " << t.old_ones
            << " hold the old table, " << t.new_ones << " the new one, " << t.torn.size() << " torn\n";
}

// A flash like a real machine's: the sample machine's structures of types 0 to 15
// and the 3.x machine's of later types.
std::vector<uint8_t> machine_table() {
  std::vector<platform::StoredStructure> table;
  const auto bytes = platform::sample_machine_table();
  std::string error;
  const auto sample = platform::parse_table(bytes.data(), bytes.size(), error);
  for (const auto& s : sample.value())
    if (s.type() != 127) table.push_back(s);
  uint16_t handle = 0x200;
  for (auto s : support::server3_machine())
    if (s.type() > 15 && s.type() != 127) {
      s.set_handle(handle++);
      table.push_back(s);
    }
  table.push_back(make_structure(127, 0xFFF0, {}));
  return platform::serialize_table(table);
}

struct Scenario {
  const char* name;
  // Prepares the directory and returns the work to record.
  std::function<std::function<int()>(support::TempDir&, Expected&)> prepare;
};

std::vector<Scenario> scenarios() {
  return {
      {"FILE P",
       [](support::TempDir& dir, Expected&) -> std::function<int()> {
         const std::string pool = dir.file("POOL.DMI");
         std::vector<platform::StoredStructure> structures;
         for (uint16_t h = 0; h < 40; ++h)
           structures.push_back(make_structure(11, h, {1}, {("power loss " + std::to_string(h)).c_str()}));
         support::write_file(pool, support::pool_bytes(structures));
         return [pool] {
           app::Session session;
           return app::start_program(session, {pool, "P"});
         };
       }},
      {"--set of five fields",
       [](support::TempDir&, Expected&) -> std::function<int()> {
         return [] {
           platform::Options options;
           options.sets = {"system-serial-number=PL-SERIAL", "chassis-asset-tag=PL-ASSET",
                           "baseboard-serial-number=PL-BOARD", "bios-version=PL 9.9",
                           "system-product-name=Power Loss Box"};
           std::vector<app::Setting> settings;
           std::string message;
           if (app::gather_settings(options, settings, message) != 0) return 2;
           return app::work_on_table(options, nullptr, settings);
         };
       }},
      {"--import",
       [](support::TempDir& dir, Expected& e) -> std::function<int()> {
         const std::string dump = dir.file("dump.bin");
         support::write_file(dump,
                             platform::make_dump(support::smbios3_table(), platform::SmbiosVersion{3, 2, 0}));
         e.version_file = "2.7\n";
         return [dump] {
           platform::Options options;
           options.import_file = dump;
           platform::TableFile imported;
           std::string message;
           if (!platform::read_import_file(dump, std::nullopt, imported, message)) return 2;
           return app::work_on_table(options, &imported, {});
         };
       }},
  };
}

// Runs a scenario on a flash in `dir`: returns the crash states and what old and new are.
std::vector<PowerLossRecorder::CrashState> run_scenario(const Scenario& s, support::TempDir& dir, Expected& e,
                                                        bool fsync_does_nothing, const Budget& b) {
  // The store lives in a directory of its own: the pool and dump files stay outside.
  const std::string store_dir = dir.file("store");
  std::filesystem::create_directory(store_dir);
  const std::string flash = store_dir + "/flash.smbios";
  e.old_table = machine_table();
  support::write_file(flash, e.old_table);
  const auto work = s.prepare(dir, e);
  if (!e.version_file.empty())
    support::write_file(flash + ".version",
                        std::vector<uint8_t>(e.version_file.begin(), e.version_file.end()));
  e.old_version = version_at_start(flash);
  PowerLossRecorder recorder(store_dir);
  recorder.fsync_does_nothing = fsync_does_nothing;
  auto states = record(flash, recorder, work, b);
  e.new_table = support::read_file(flash);
  e.new_version = version_at_start(flash);
  EXPECT_NE(e.new_table, e.old_table) << s.name;
  return states;
}

TEST(PowerLoss, EveryStateAfterALossHoldsTheOldOrTheNewTable) {
  const Budget b = budget();
  for (const Scenario& s : scenarios()) {
    support::TempDir dir;
    Expected e;
    const auto states = run_scenario(s, dir, e, false, b);
    const Tally t = start_on_each(states, e, b.states);
    report(s.name, t);
    EXPECT_TRUE(t.torn.empty()) << s.name << ": " << t.torn.size() << " torn, the first: " << t.torn.front();
    EXPECT_GT(t.old_ones, 0u) << s.name;
    EXPECT_GT(t.new_ones, 0u) << s.name;
  }
}

// The check is worth something only if it catches a fault: with every fsync of a
// file a no-op, a rename can reach the disk before the data it names.
TEST(PowerLoss, WithFsyncMadeANoOpTornStoresAreFound) {
  const Budget b = budget();
  for (const Scenario& s : scenarios()) {
    support::TempDir dir;
    Expected e;
    const auto states = run_scenario(s, dir, e, true, b);
    const Tally t = start_on_each(states, e, b.states);
    report(s.name, t);
    EXPECT_FALSE(t.torn.empty()) << s.name;
  }
}

}  // namespace
