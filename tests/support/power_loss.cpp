/*
 * Passes file operations through to HostFiles, logs those that succeed in one directory, and
 * replays parts of the log to build the contents a power loss could leave. start takes the
 * snapshot the replay begins from, so it has to run before the operations of interest. Names and
 * data are kept apart: names_ maps a name to a file number, and writes are logged under the
 * number, so data follows its file through a rename. crash_states combines the two again, and
 * materialize writes one result to disk.
 */
#include "support/power_loss.h"

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "support/scripted_machine.h"

namespace support {

namespace {

using Files = std::map<std::string, std::vector<uint8_t>>;

// Replays one data operation, with at most `keep` bytes of a write; a truncation ignores `keep`.
// With 3 bytes of content, a write of 4 at offset 2 and keep 2, the content grows to 4 bytes and
// bytes 2 and 3 are replaced.
void apply_data(std::vector<uint8_t>& content, const PowerLossRecorder::Op& op, size_t keep) {
  if (op.kind == PowerLossRecorder::Op::Truncate) {
    content.resize(op.offset);
    return;
  }
  const size_t n = std::min(keep, op.bytes.size());
  if (content.size() < op.offset + n) content.resize(op.offset + n);
  std::copy(op.bytes.begin(), op.bytes.begin() + static_cast<long>(n),
            content.begin() + static_cast<long>(op.offset));
}

// These operations wait for a directory sync to become durable, not for an fsync of the file.
bool is_namespace(PowerLossRecorder::Op::Kind k) {
  return k == PowerLossRecorder::Op::Create || k == PowerLossRecorder::Op::Rename ||
         k == PowerLossRecorder::Op::Unlink;
}

std::string describe(const PowerLossRecorder::Op& op) {
  switch (op.kind) {
    case PowerLossRecorder::Op::Create: return "create " + op.name;
    case PowerLossRecorder::Op::Rename: return "rename " + op.name + " to " + op.to;
    case PowerLossRecorder::Op::Unlink: return "unlink " + op.name;
    case PowerLossRecorder::Op::SyncDirectory: return "sync the directory";
    case PowerLossRecorder::Op::Write:
      return "write " + std::to_string(op.bytes.size()) + " bytes at " + std::to_string(op.offset) +
             " to file " + std::to_string(op.file);
    case PowerLossRecorder::Op::Truncate: return "truncate file " + std::to_string(op.file);
    case PowerLossRecorder::Op::SyncFile: return "fsync file " + std::to_string(op.file);
  }
  return "";
}

}  // namespace

// Accepts direct children only: with the directory "/d", "/d/a" is inside, but "/d/a/b" and
// "/dx/a" are not. The length test leaves at least one character for name_of. Before start nothing
// is inside.
bool PowerLossRecorder::inside(const std::string& path) const {
  return recording_ && path.size() > dir_.size() + 1 && path.compare(0, dir_.size(), dir_) == 0 &&
         path[dir_.size()] == '/' && path.find('/', dir_.size() + 1) == std::string::npos;
}

// The files found now count as durable. Descriptors opened earlier are forgotten, so writes
// through them are not logged. next_file_ is not reset, which keeps numbers from being reused.
void PowerLossRecorder::start() {
  names_.clear();
  initial_.clear();
  ops_.clear();
  open_.clear();
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    const int file = next_file_++;
    names_[entry.path().filename().string()] = file;
    initial_[file] = read_file(entry.path().string());
  }
  initial_names_ = names_;
  recording_ = true;
}

int PowerLossRecorder::open(const std::string& path, int flags, unsigned mode) {
  const bool watched = inside(path);
  // name_of is reached only for a watched path, since its substr throws when the path is shorter
  // than the directory prefix.
  const bool existed = watched && names_.count(name_of(path)) > 0;
  const int fd = HostFiles::open(path, flags, mode);
  if (fd < 0 || !watched) return fd;
  const std::string name = name_of(path);
  int file;
  if (existed) {
    file = names_[name];
    // The offset of 0 is the new length that apply_data resizes to.
    if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY)
      ops_.push_back({Op::Truncate, name, "", file, 0, {}});
  } else {
    file = next_file_++;
    names_[name] = file;
    ops_.push_back({Op::Create, name, "", file, 0, {}});
  }
  open_[fd] = {file, 0};
  return fd;
}

long PowerLossRecorder::write(int fd, const void* buffer, size_t bytes) {
  const long n = HostFiles::write(fd, buffer, bytes);
  const auto it = open_.find(fd);
  if (n > 0 && it != open_.end()) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    // Logs the n bytes the host accepted, not the number asked for: if 3 of 10 are written, 3 are
    // logged and the next write starts 3 further on.
    ops_.push_back({Op::Write, "", "", it->second.file, it->second.offset, std::vector<uint8_t>(p, p + n)});
    it->second.offset += static_cast<size_t>(n);
  }
  return n;
}

int PowerLossRecorder::fsync(int fd) {
  const auto it = open_.find(fd);
  if (it == open_.end()) return HostFiles::fsync(fd);
  // Reports success without logging a sync, so the file's writes stay pending and crash_states may
  // drop or cut them.
  if (fsync_does_nothing) return 0;
  const int result = HostFiles::fsync(fd);
  if (result == 0) ops_.push_back({Op::SyncFile, "", "", it->second.file, 0, {}});
  return result;
}

int PowerLossRecorder::close(int fd) {
  open_.erase(fd);
  return HostFiles::close(fd);
}

int PowerLossRecorder::rename(const std::string& from, const std::string& to) {
  const int result = HostFiles::rename(from, to);
  if (result == 0 && inside(from) && inside(to)) {
    const std::string a = name_of(from), b = name_of(to);
    // A rename carries no file number; the replay looks it up under the old name. A file that had
    // the new name loses it, but keeps its number and logged data.
    ops_.push_back({Op::Rename, a, b, -1, 0, {}});
    names_[b] = names_[a];
    names_.erase(a);
  }
  return result;
}

int PowerLossRecorder::rename_new(const std::string& from, const std::string& to) {
  const int result = HostFiles::rename_new(from, to);
  if (result == 0 && inside(from) && inside(to)) {
    const std::string a = name_of(from), b = name_of(to);
    // Logged as the same kind as a plain rename, so the replay treats both alike.
    ops_.push_back({Op::Rename, a, b, -1, 0, {}});
    names_[b] = names_[a];
    names_.erase(a);
  }
  return result;
}

int PowerLossRecorder::unlink(const std::string& path) {
  const int result = HostFiles::unlink(path);
  if (result == 0 && inside(path)) {
    ops_.push_back({Op::Unlink, name_of(path), "", -1, 0, {}});
    // Only the name goes. A descriptor still open on the file stays in open_, and its writes are
    // still logged.
    names_.erase(name_of(path));
  }
  return result;
}

int PowerLossRecorder::sync_directory(const std::string& dir) {
  const int result = HostFiles::sync_directory(dir);
  // The strings must match exactly; the same directory spelled with a trailing slash is not
  // logged.
  if (result == 0 && recording_ && dir == dir_) ops_.push_back({Op::SyncDirectory, "", "", -1, 0, {}});
  return result;
}

// For each moment k, splits the first k operations into durable and pending, then replays each
// prefix of the pending names with each choice of pending data. Take create a, write 4 bytes,
// fsync: at k = 2 the file is missing, empty, whole or cut to 2 bytes; at k = 3 it is missing or
// whole.
std::vector<PowerLossRecorder::CrashState> PowerLossRecorder::crash_states(size_t sector) const {
  std::vector<CrashState> out;
  std::set<Files> seen;
  for (size_t k = 0; k <= ops_.size(); ++k) {  // the power goes before operation k
    std::vector<size_t> names_durable, names_pending;
    std::map<int, std::vector<size_t>> data_durable, data_pending;
    for (size_t i = 0; i < k; ++i) {
      const Op& op = ops_[i];
      if (is_namespace(op.kind)) {
        names_pending.push_back(i);
      } else if (op.kind == Op::SyncDirectory) {
        // A sync takes over all that is pending, so durable entries are older than pending ones
        // and the replay can apply them first.
        names_durable.insert(names_durable.end(), names_pending.begin(), names_pending.end());
        names_pending.clear();
      } else if (op.kind == Op::SyncFile) {
        // Only this file's writes become durable; those of other files, and the file's own name,
        // stay pending.
        auto& pending = data_pending[op.file];
        data_durable[op.file].insert(data_durable[op.file].end(), pending.begin(), pending.end());
        pending.clear();
      } else {
        data_pending[op.file].push_back(i);
      }
    }
    // How much of each file's last pending write is kept: none of the pending
    // writes (-1), all, or the last one cut.
    size_t largest = 0;
    for (const auto& [file, pending] : data_pending)
      if (!pending.empty()) largest = std::max(largest, ops_[pending.back()].bytes.size());
    struct Data {
      bool keep;
      size_t cut;  // SIZE_MAX: whole
      std::string how;
    };
    std::vector<Data> data = {{false, 0, "no pending data"}, {true, SIZE_MAX, "all pending data"}};
    // A cut of 0 stands for half, so cuts at a byte count are stored one higher.
    if (largest > 1) data.push_back({true, 0, "the last pending write of each file cut to half"});
    // With sector 512 and a largest write of 1300, cuts fall after 512 and 1024 bytes, stored as
    // 513 and 1025. Testing `sector` first keeps a step of 0 from looping forever.
    for (size_t at = sector; sector && at < largest; at += sector)
      data.push_back(
          {true, at + 1, "the last pending write of each file cut after " + std::to_string(at) + " bytes"});
    for (size_t m = 0; m <= names_pending.size(); ++m) {
      for (const Data& d : data) {
        std::map<std::string, int> names = initial_names_;
        std::map<int, std::vector<uint8_t>> contents = initial_;
        auto apply_name = [&](const Op& op) {
          if (op.kind == Op::Create) {
            names[op.name] = op.file;
            // Indexing creates an empty entry, so a file whose name survived without its data
            // appears with no bytes.
            contents[op.file];
          } else if (op.kind == Op::Rename) {
            const auto it = names.find(op.name);
            if (it == names.end()) return;
            names[op.to] = it->second;
            names.erase(op.name);
          } else {
            names.erase(op.name);
          }
        };
        for (size_t i : names_durable) apply_name(ops_[i]);
        for (size_t i = 0; i < m; ++i) apply_name(ops_[names_pending[i]]);
        for (const auto& [file, ops] : data_durable)
          for (size_t i : ops) apply_data(contents[file], ops_[i], SIZE_MAX);
        if (d.keep)
          for (const auto& [file, ops] : data_pending)
            for (size_t j = 0; j < ops.size(); ++j) {
              const Op& op = ops_[ops[j]];
              const bool last = j + 1 == ops.size();
              // Writes before the last are kept whole. A cut beyond a shorter write keeps all of
              // it, because apply_data takes the smaller size.
              const size_t keep = !last || d.cut == SIZE_MAX ? SIZE_MAX
                                  : d.cut == 0               ? op.bytes.size() / 2
                                                             : d.cut - 1;
              apply_data(contents[file], op, keep);
            }
        Files files;
        // Data of a file without a surviving name is dropped here.
        for (const auto& [name, file] : names) files[name] = contents[file];
        // Equal contents are reported once, described by the earliest moment that gives them.
        if (!seen.insert(files).second) continue;
        std::string how = "power lost " + (k < ops_.size() ? "before " + describe(ops_[k]) : "at the end") +
                          " (operation " + std::to_string(k) + " of " + std::to_string(ops_.size()) + "); " +
                          std::to_string(m) + " of " + std::to_string(names_pending.size()) +
                          " pending directory operations kept, " + d.how;
        out.push_back({how, std::move(files)});
      }
    }
  }
  return out;
}

void PowerLossRecorder::materialize(const CrashState& state, const std::string& into) {
  for (const auto& [name, content] : state.files) write_file(into + "/" + name, content);
}

}  // namespace support
