// What programming a pool costs on the disk: pools of 20, 70 and 200 structures
// shaped like real tables' (types 0 to 15 of the SMBIOS 2.7 desktop and the 3.x
// machine, handles and strings of their own) replace those of a flash that also
// holds the machine's other structures. For each pool it prints the durable
// operations one programming makes (the flash's files and the journal's, counted by
// the file layer under the store and DOS), the time of the programming in the program and of
// `tabrix --flash F POOL P` as a user runs it, and their ratios to two floors
// measured in the same run on the same disk: as many durable writes of a file of the
// table's size (write, fsync, rename, fsync of the directory) as the programming
// made, and three of them. Not a test: it prints numbers.
//
//   programming_bench [DIRECTORY [TABRIX...]]
//
// DIRECTORY (default: the current one) must be on the disk to measure, not tmpfs;
// each TABRIX (default: the one built beside this program) is timed as a process.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "smbios/smbios_table.h"
#include "support/real_tables.h"
#include "support/scripted_machine.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::StoredStructure;
constexpr int kRepeats = 11;  // each figure is the median of this many runs

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// `count` structures of types 0 to 15 in the real machines' shapes: one BIOS and
// one System Information, then the others in turn, each with handles from `first`
// and its strings marked with `mark` (the old pool and the new differ in every string).
std::vector<StoredStructure> pool_structures(size_t count, uint16_t first, char mark) {
  std::vector<StoredStructure> shapes, singles;
  for (const auto& machine : {support::desktop27_machine(), support::server3_machine()})
    for (const auto& s : machine) {
      if (s.type() > 15) continue;
      (s.type() <= 1 ? singles : shapes).push_back(s);
    }
  std::vector<StoredStructure> out = {singles[0], singles[1]};
  for (size_t i = 0; out.size() < count; ++i) out.push_back(shapes[i % shapes.size()]);
  out.resize(count);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i].set_handle(static_cast<uint16_t>(first + i));
    for (auto& text : out[i].strings) text[0] = mark;
  }
  return out;
}

// The flash before: the old pool, then the 3.x machine's structures of later types.
std::vector<StoredStructure> flash_table(size_t count) {
  auto table = pool_structures(count, 0x0100, 'o');
  for (const auto& s : support::server3_machine())
    if (s.type() > 15) table.push_back(s);
  return table;
}

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The floor: `writes` durable replacements of a file of `bytes` bytes, once.
double floor_ms(const std::string& dir, size_t bytes, unsigned writes) {
  const std::vector<uint8_t> data(bytes, 0x5A);
  const std::string target = dir + "/floor.bin", tmp = dir + "/floor.tmp";
  const auto t0 = Clock::now();
  for (unsigned w = 0; w < writes; ++w) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || !write_all(fd, data) || ::fsync(fd) != 0) std::perror("floor");
    ::close(fd);
    ::rename(tmp.c_str(), target.c_str());
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dfd);
    ::close(dfd);
  }
  const double ms = ms_since(t0);
  ::unlink(target.c_str());
  return ms;
}

struct InProgram {
  double ms = 0;
  unsigned table_writes = 0, dos_operations = 0, bios_changes = 0;
  bool ok = true;
};

InProgram program_in_process(const std::string& flash, const std::string& pool,
                             const std::vector<uint8_t>& before) {
  InProgram result;
  std::vector<double> times;
  for (int r = 0; r < kRepeats; ++r) {
    support::write_file(flash, before);
    support::ScriptedMachine m(flash, 65535);
    const auto t0 = Clock::now();
    result.ok = m.run({pool, "P"}) == 0 && result.ok;
    times.push_back(ms_since(t0));
    // Counted by the file layer under the store and DOS: each durable step ends
    // with its directory's sync; those that put a table in place are the store's.
    result.table_writes = m.files().renames_onto(flash);
    result.dos_operations = m.files().directory_syncs - result.table_writes;
    result.bios_changes = m.bios().set_calls();
  }
  result.ms = median(times);
  return result;
}

// `tabrix --flash F POOL P` as a user runs it, once. A pool file that is not there
// times a start alone (it ends with status 1 after start-up).
double program_as_process(const std::string& tabrix, const std::string& flash, const std::string& pool,
                          const std::vector<uint8_t>& before, bool& ok) {
  support::write_file(flash, before);
  const auto t0 = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(tabrix.c_str(), tabrix.c_str(), "--flash", flash.c_str(), "--storage-size", "65535", pool.c_str(),
            "P", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const double ms = ms_since(t0);
  ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == (std::filesystem::exists(pool) ? 0 : 1);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  std::vector<std::string> programs;
  for (int i = 2; i < argc; ++i) programs.emplace_back(argv[i]);
#ifdef TABRIX_BINARY
  if (programs.empty()) programs.emplace_back(TABRIX_BINARY);
#endif
  dir = std::filesystem::absolute(dir).string() + "/tabrix-programming-bench";
  std::filesystem::create_directories(dir);
  const std::string flash = dir + "/flash.smbios", pool = dir + "/POOL.DMI";

  std::printf("Programming a pool (median of %d runs, in %s)\n", kRepeats, dir.c_str());
  std::printf("%10s %6s %7s %11s %8s %9s %8s %8s %6s %8s %6s\n", "structures", "table", "BIOS", "durable ops",
              "program", "tabrix P", "start", "floor of", "", "3-write", "");
  std::printf("%10s %6s %7s %11s %8s %9s %8s %8s %6s %8s %6s\n", "", "bytes", "changes", "flash+DOS", "ms",
              "ms", "only ms", "as many", "ratio", "floor", "ratio");
  int failures = 0;
  for (size_t count : {20, 70, 200}) {
    const auto before = support::table_bytes(flash_table(count));
    support::write_file(pool, support::pool_bytes(pool_structures(count, 0x0100, 'N')));
    const InProgram in = program_in_process(flash, pool, before);
    const size_t table = support::read_file(flash).size();
    const unsigned ops = in.table_writes + in.dos_operations;
    for (size_t p = 0; p < programs.size(); ++p) {
      // The runs and the floors take turns, so that they share what else the machine does.
      bool ok = in.ok;
      std::vector<double> runs, starts, floors, threes;
      for (int r = 0; r < kRepeats; ++r) {
        runs.push_back(program_as_process(programs[p], flash, pool, before, ok));
        starts.push_back(program_as_process(programs[p], flash, dir + "/NONE.DMI", before, ok));
        floors.push_back(floor_ms(dir, table, ops));
        threes.push_back(floor_ms(dir, table, 3));
      }
      const double process = median(runs), start = median(starts), many = median(floors),
                   three = median(threes);
      if (!ok) ++failures;
      // The durable operations are counted in this build; another build's are not.
      const std::string counted = p == 0 ? std::to_string(ops) + " (" + std::to_string(in.table_writes) +
                                               "+" + std::to_string(in.dos_operations) + ")"
                                         : "";
      char ratio[16] = "";
      if (p == 0) std::snprintf(ratio, sizeof ratio, "%.2f", process / many);
      std::printf("%10zu %6zu %7u %11s %8.2f %9.2f %8.2f %8.2f %6s %8.2f %6.2f  %s%s\n", count, table,
                  in.bios_changes, counted.c_str(), in.ms, process, start, many, ratio, three,
                  process / three, programs[p].c_str(), ok ? "" : "  (failed)");
    }
  }
  std::printf("program: the programming in this build, in the program; tabrix P: the whole run as a user\n"
              "runs it; start only: a run that finds no pool file. Ratios are tabrix P's.\n");
  std::filesystem::remove_all(dir);
  return failures == 0 ? 0 : 1;
}
