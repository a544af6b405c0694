/*
 * Each override passes its call to HostFiles, so real files change while the tests count, refuse
 * or shorten operations. open() records the path under the descriptor, write() looks it up for the
 * first-write hook and the injected failure, and close() drops it. A descriptor that did not come
 * through this open() is written without either.
 */
#include "support/test_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace support {

unsigned TestFiles::renames_onto(const std::string& path) const {
  return static_cast<unsigned>(std::count(renamed_onto_.begin(), renamed_onto_.end(), path));
}

void TestFiles::fail_writes(int error, const std::string& path_prefix) {
  failure_ = error;
  halved_ = false;
  failure_prefix_ = path_prefix;
}

int TestFiles::open(const std::string& path, int flags, unsigned mode) {
  const int fd = HostFiles::open(path, flags, mode);
  // A reused descriptor number gets a fresh record, so the new file has its own first write.
  if (fd >= 0) open_[fd] = {path};
  return fd;
}

long TestFiles::write(int fd, const void* buffer, size_t bytes) {
  const auto it = open_.find(fd);
  if (it != open_.end() && !it->second.written) {
    // Set even with no hook installed: a hook added later skips files already written.
    it->second.written = true;
    platform::FileStatus st;
    if (before_first_write && file_status(fd, st) == 0)
      before_first_write(it->second.path, st.mode, st.owner, st.group);
  }
  if (failure_ && it != open_.end() &&
      it->second.path.compare(0, failure_prefix_.size(), failure_prefix_) == 0) {
    // The state spans calls and is not kept per file: a 100-byte write passes 50 bytes on, the
    // next matching write fails, and later ones go through whole.
    if (halved_) {
      errno = failure_;
      failure_ = 0;
      return -1;
    }
    halved_ = true;
    bytes /= 2;
    // A one-byte write halves to nothing, so it fails at once.
    if (bytes == 0) {
      errno = failure_;
      failure_ = 0;
      return -1;
    }
  }
  return HostFiles::write(fd, buffer, bytes);
}

int TestFiles::fsync(int fd) {
  ++fsyncs;
  return HostFiles::fsync(fd);
}

int TestFiles::close(int fd) {
  open_.erase(fd);
  return HostFiles::close(fd);
}

int TestFiles::access(const std::string& path, int mode) {
  if (read_only && (mode & W_OK)) {
    errno = EACCES;
    return -1;
  }
  return HostFiles::access(path, mode);
}

int TestFiles::lock(int fd) {
  if (locked_out) {
    errno = EWOULDBLOCK;
    return -1;
  }
  return HostFiles::lock(fd);
}

int TestFiles::rename(const std::string& from, const std::string& to) {
  const int result = HostFiles::rename(from, to);
  if (result == 0) {
    ++renames;
    renamed_onto_.push_back(to);
  }
  return result;
}

int TestFiles::rename_new(const std::string& from, const std::string& to) {
  const int result = HostFiles::rename_new(from, to);
  if (result == 0) {
    ++renames;
    renamed_onto_.push_back(to);
  }
  return result;
}

int TestFiles::unlink(const std::string& path) {
  const int result = HostFiles::unlink(path);
  if (result == 0) ++unlinks;
  return result;
}

int TestFiles::sync_directory(const std::string& dir) {
  const int result = HostFiles::sync_directory(dir);
  // Counted whatever the result, unlike renames and unlinks.
  ++directory_syncs;
  if (after_durable) after_durable();
  return result;
}

}  // namespace support
