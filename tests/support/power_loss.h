// Power loss, simulated from what the program did: a file layer that records the
// operations on the files of one directory (the flash store's), and the states a
// disk may hold after a power loss at any moment of them.
//
// The disk's rules: a file's writes are durable once an fsync of that file
// follows them; a creation, rename or removal once a sync of its directory follows
// it. What is not durable yet at the moment of the loss may be lost, kept, or cut:
// the directory's operations reach the disk in their order (any prefix of those
// pending is kept), a file's pending writes are dropped, kept, or kept with the
// last one cut to a prefix of its bytes; the two independently (a file system may
// write a rename before the data of the file renamed).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "smbios/host_files.h"

namespace support {

class PowerLossRecorder : public platform::HostFiles {
 public:
  // Records the operations on the files of `dir` (a path without a trailing "/").
  explicit PowerLossRecorder(std::string dir) : dir_(std::move(dir)) {}

  // From now on: the directory's files as they are, then every operation.
  void start();
  // An fsync of a file that does nothing: the fault the simulation must catch.
  bool fsync_does_nothing = false;

  struct CrashState {
    std::string how;                                    // the moment and what was kept, in words
    std::map<std::string, std::vector<uint8_t>> files;  // name in the directory -> content
  };
  // Every distinct state the directory may hold after a power loss at any moment
  // of what was recorded. The last pending write of a file is cut to half its
  // bytes, and with `sector` also at every multiple of it.
  std::vector<CrashState> crash_states(size_t sector = 0) const;
  // Writes a state's files into the directory `into` (which is empty).
  static void materialize(const CrashState& state, const std::string& into);
  size_t operations() const { return ops_.size(); }

  int open(const std::string& path, int flags, unsigned mode = 0) override;
  long write(int fd, const void* buffer, size_t bytes) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int rename_new(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int sync_directory(const std::string& dir) override;

  struct Op {
    enum Kind { Create, Rename, Unlink, SyncDirectory, Write, Truncate, SyncFile } kind;
    std::string name, to;  // names in the directory
    int file = -1;         // the file (a number for each file the directory ever held)
    size_t offset = 0;
    std::vector<uint8_t> bytes;
  };

 private:
  bool inside(const std::string& path) const;
  std::string name_of(const std::string& path) const { return path.substr(dir_.size() + 1); }

  std::string dir_;
  bool recording_ = false;
  std::map<std::string, int> names_;  // the directory now: name -> file
  std::map<int, std::vector<uint8_t>> initial_;
  std::map<std::string, int> initial_names_;
  int next_file_ = 0;
  struct Open {
    int file;
    size_t offset;
  };
  std::map<int, Open> open_;
  std::vector<Op> ops_;
};

}  // namespace support
