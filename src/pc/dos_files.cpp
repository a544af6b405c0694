// DOS file services over host files: open, create, read, write, commit, close,
// delete, replace in one step, attributes and write permission.
#include "pc/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "pc/dos_host.h"
#include "smbios/host_files.h"

namespace platform {

int Dos::open_file(const std::string& name, Access access) {
  Location where;
  if (!locate(name, where, true)) return -1;
  const std::string path = host_of(where);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    struct stat parent {};
    const std::string dir = path.substr(0, path.find_last_of('/') + 1);
    fail(e == ENOENT && ::stat(dir.c_str(), &parent) != 0 ? kPathNotFound : error_from_errno(e));
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {  // a directory, a device or a pipe is not a file to open
    fail(kAccessDenied);
    return -1;
  }
  const int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) fail(error_from_errno(errno));
  return fd;
}

int Dos::create_file(const std::string& name) { return open_for_writing(name, O_TRUNC); }

int Dos::create_new_file(const std::string& name) { return open_for_writing(name, O_EXCL); }

int Dos::open_for_writing(const std::string& name, int mode) {
  Location where;
  if (!locate(name, where, true)) return -1;
  if (where.parts.empty() || has_wildcard(where.parts.back())) {
    fail(kPathNotFound);
    return -1;
  }
  const std::string path = host_of(where);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | mode | O_CLOEXEC, 0644);
  if (fd < 0) fail(errno == ENOENT ? kPathNotFound : error_from_errno(errno));
  return fd;
}

long Dos::read_file(int handle, void* buffer, size_t bytes) {
  size_t done = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (done < bytes) {
    const ssize_t n = ::read(handle, p + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno == EBADF ? kInvalidHandle : kReadFault);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

long Dos::write_file(int handle, const void* buffer, size_t bytes) {
  size_t done = 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  size_t limit = bytes;
  const uint16_t injected = write_failure_;
  if (injected != kNoError) {
    write_failure_ = kNoError;
    limit = bytes / 2;
  }
  while (done < limit) {
    const ssize_t n = ::write(handle, p + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno == EBADF ? kInvalidHandle : error_from_errno(errno) == kDiskFull ? kDiskFull : kWriteFault);
      return done > 0 ? static_cast<long>(done) : -1;
    }
    done += static_cast<size_t>(n);
  }
  if (injected != kNoError) fail(injected);
  return static_cast<long>(done);
}

bool Dos::commit_file(int handle) {
  if (::fsync(handle) == 0 || errno == EINVAL) return true;
  fail(errno == EBADF ? kInvalidHandle : error_from_errno(errno) == kDiskFull ? kDiskFull : kWriteFault);
  return false;
}

bool Dos::close_file(int handle) {
  if (handle >= 0 && ::close(handle) == 0) return true;
  fail(handle < 0 || errno == EBADF ? kInvalidHandle : kWriteFault);
  return false;
}

bool Dos::delete_file(const std::string& name) {
  Location where;
  if (!locate(name, where, true)) return false;
  const std::string path = host_of(where);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    fail(kAccessDenied);
    return false;
  }
  if (::unlink(path.c_str()) != 0) {
    fail(error_from_errno(errno));
    return false;
  }
  if (!sync_directory_of(path)) {
    fail(kWriteFault);
    return false;
  }
  durable_operation_done();
  return true;
}

void Dos::durable_operation_done() {
  ++durable_operations_;
  if (after_durable_operation) after_durable_operation();
}

bool Dos::replace_file(const std::string& source, const std::string& target) {
  Location from, to;
  if (!locate(source, from, true) || !locate(target, to, true)) return false;
  const std::string source_path = host_of(from);
  std::string target_path = host_of(to);
  struct stat st {};
  if (::lstat(target_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (::realpath(target_path.c_str(), real)) target_path = real;
  }
  if (::stat(target_path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      fail(kAccessDenied);
      return false;
    }
    if (const int fd = ::open(source_path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
      keep_permissions(fd, target_path);
      ::close(fd);
    }
  }
  if (::rename(source_path.c_str(), target_path.c_str()) != 0) {
    fail(errno == EXDEV ? kAccessDenied : error_from_errno(errno));
    return false;
  }
  if (!sync_directory_of(target_path)) {
    fail(kWriteFault);
    return false;
  }
  durable_operation_done();
  return true;
}

bool Dos::get_file_attributes(const std::string& name, uint8_t& attributes) {
  Location where;
  if (!locate(name, where, true)) return false;
  struct stat st {};
  if (::stat(host_of(where).c_str(), &st) != 0) {
    fail(error_from_errno(errno));
    return false;
  }
  attributes = dos_attributes(st);
  return true;
}

bool Dos::may_write(const std::string& name) {
  Location where;
  if (!locate(name, where, true)) return false;
  if (::access(host_of(where).c_str(), W_OK) != 0) {
    fail(error_from_errno(errno));
    return false;
  }
  return true;
}

}  // namespace platform
