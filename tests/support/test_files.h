// The file layer the tests hand the flash store (and through it DOS): the host's
// files, with counts of what the program does to them, a hook after each durable
// step, injected write failures, and a store that another instance holds or that
// this user may not write.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "smbios/host_files.h"

namespace support {

class TestFiles : public platform::HostFiles {
 public:
  // Runs after each directory sync, the step that makes a creation, rename or
  // removal durable (the store's replacement of a file, DOS's rename, replacement
  // or removal): a test stops the program there as a kill would.
  std::function<void()> after_durable;
  // Runs before the first write to each file opened, with the file's permission
  // bits, owner and group at that moment.
  std::function<void(const std::string& path, unsigned mode, unsigned owner, unsigned group)>
      before_first_write;
  // Another instance holds the store: taking the lock fails.
  bool locked_out = false;
  // This user may not write the store or its directory.
  bool read_only = false;

  unsigned fsyncs = 0, directory_syncs = 0, renames = 0, unlinks = 0;
  // Renames onto `path`: each a whole file put in its place.
  unsigned renames_onto(const std::string& path) const;
  // The paths renamed onto, in order.
  const std::vector<std::string>& renamed_onto() const { return renamed_onto_; }

  // The next write to a file whose path begins with `path_prefix` (any file when
  // empty) takes half its bytes, and the write after it fails with `error`
  // (ENOSPC: a full file system).
  void fail_writes(int error, const std::string& path_prefix = "");

  int open(const std::string& path, int flags, unsigned mode = 0) override;
  long write(int fd, const void* buffer, size_t bytes) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int access(const std::string& path, int mode) override;
  int lock(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int rename_new(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int sync_directory(const std::string& dir) override;

 private:
  struct Open {
    std::string path;
    bool written = false;
  };
  std::map<int, Open> open_;
  std::vector<std::string> renamed_onto_;
  int failure_ = 0;  // the error of the failing write; 0 for none
  bool halved_ = false;
  std::string failure_prefix_;
};

}  // namespace support
