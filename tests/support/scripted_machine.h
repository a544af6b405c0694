// The scripted machine: the real program over an emulated PC whose flash store
// lives in a temporary folder, whose keys come from a script, whose standard
// output is kept for the test and whose BIOS calls a probe logs and steers.
#pragma once

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "pc/machine.h"
#include "smbios/smbios_table.h"
#include "support/scripted_bios.h"
#include "support/test_files.h"

namespace support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A structure for test tables: formatted bytes after the 4-byte header, and strings.
platform::StoredStructure make_structure(uint8_t type, uint16_t handle, std::initializer_list<uint8_t> fields,
                                         std::initializer_list<const char*> strings = {});
std::vector<uint8_t> table_bytes(const std::vector<platform::StoredStructure>& table);

// A pool file holding `table`'s structures as records, in order.
std::vector<uint8_t> pool_bytes(const std::vector<platform::StoredStructure>& table,
                                uint16_t structure_size = 0);
// A pool file whose records are these bytes, as some writer cut them.
std::vector<uint8_t> pool_of_records(const std::vector<std::vector<uint8_t>>& records);

void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
// Seconds since the epoch of a local date and time, as the host's clock shows it.
std::time_t local_time(int year, int month, int day, int hour, int minute, int second = 0);
std::vector<uint8_t> read_file(const std::string& path);

class ScriptedMachine {
 public:
  using Access = platform::FlashStore::Access;
  // A machine whose flash starts holding `table` (the sample machine by default).
  // With `access` Locked the store opens as one another instance holds; with
  // ReadOnly, as one this user may not write.
  explicit ScriptedMachine(const std::vector<uint8_t>& table = sample_table(), uint16_t storage_size = 8192,
                           Access access = Access::ReadWrite);
  // A machine on a flash store that is already there (a later start of the program).
  ScriptedMachine(const std::string& flash_path, uint16_t storage_size, Access access = Access::ReadWrite);
  ~ScriptedMachine();
  ScriptedMachine(const ScriptedMachine&) = delete;
  ScriptedMachine& operator=(const ScriptedMachine&) = delete;

  static std::vector<uint8_t> sample_table();

  platform::Machine& machine() { return platform::machine(); }
  // The probe in this machine's BIOS: its call log, failures and stops.
  ScriptedBios& bios() { return bios_; }
  // Another program holds conventional memory (one loaded and left resident
  // before this run): DOS has `bytes` left for the program. For a machine the
  // program has not run on yet.
  void leave_free_memory(uint32_t bytes);
  // The program run on this machine: fresh with the machine, and kept after a run
  // so that a test can look at what the run left (or set it up before).
  app::Session& session() { return *session_; }
  // Starts a new program run on the machine: a fresh session. The old run's DOS
  // critical-error handler goes with it (start-up installs the new run's).
  void new_run() {
    machine().dos.critical_error_handler = nullptr;
    session_ = std::make_unique<app::Session>();
  }
  // The same with the structure types of `registry` in place of the program's.
  void new_run(const forms::TypeRegistry& registry) {
    machine().dos.critical_error_handler = nullptr;
    session_ = std::make_unique<app::Session>(registry);
  }
  TempDir& dir() { return dir_; }
  // The file layer under the machine's flash store and DOS.
  TestFiles& files() { return files_; }
  const std::string& flash_path() const { return flash_path_; }

  void keys(std::initializer_list<uint16_t> keys);
  // Runs start-up with the program's arguments. A key script that runs out ends
  // the run as if the program had stopped there.
  int run(const std::vector<std::string>& arguments);
  bool script_ended() const { return script_ended_; }

  std::string output() const { return platform::machine().dos.captured_stdout(); }
  std::string errors() const { return platform::machine().dos.captured_stderr(); }
  // The flash as it is on disk now.
  std::vector<platform::StoredStructure> flash() const;
  std::vector<uint8_t> flash_bytes() const { return read_file(flash_path_); }
  // The Set DMI Structure requests logged so far that change the flash (Control 1);
  // check_calls those that only ask the BIOS to check (Control 0).
  std::vector<platform::BiosCall> set_calls() const;
  std::vector<platform::BiosCall> check_calls() const;

 private:
  void start(const std::string& flash_path, uint16_t storage_size, Access access);
  std::vector<platform::BiosCall> set_structure_calls(uint16_t control) const;

  TempDir dir_;
  TestFiles files_;
  ScriptedBios bios_;  // outlives the machine: the destructor removes the machine first
  std::unique_ptr<app::Session> session_;
  std::string flash_path_;
  bool script_ended_ = false;
};

}  // namespace support
