// DOS file services over host files, through the machine's HostFiles: open,
// create, create unique, read, write, commit, close, delete, rename, replace in one
// step, attributes and write permission.
#include "pc/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "pc/dos_host.h"

namespace platform {

int Dos::open_file(const std::string& name, Access access) {
  Location where;
  if (!locate(name, where, true)) return -1;
  const std::string path = host_of(where);
  FileStatus st;
  if (files_.status(path, st) != 0) {
    const int e = errno;
    FileStatus parent;
    const std::string dir = path.substr(0, path.find_last_of('/') + 1);
    fail(e == ENOENT && files_.status(dir, parent) != 0 ? kPathNotFound : error_from_errno(e));
    return -1;
  }
  if (!st.regular()) {  // a directory, a device or a pipe is not a file to open
    fail(kAccessDenied);
    return -1;
  }
  const int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  const int fd = files_.open(path, flags | O_CLOEXEC);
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
  const int fd = files_.open(path, O_WRONLY | O_CREAT | mode | O_CLOEXEC, 0644);
  if (fd < 0) fail(errno == ENOENT ? kPathNotFound : error_from_errno(errno));
  return fd;
}

int Dos::create_unique_file(const std::string& prefix, const std::string& like, std::string& created) {
  Location where, like_where;
  if (!locate(prefix, where, true) || !locate(like, like_where, true)) return -1;
  if (where.parts.empty() || has_wildcard(where.parts.back())) {
    fail(kPathNotFound);
    return -1;
  }
  const std::string path = host_of(where);
  FileStatus like_status;
  const bool has_like = files_.status(host_of(like_where), like_status) == 0 && like_status.regular();
  std::string host_name;
  const int fd = create_unique(files_, path, has_like ? &like_status : nullptr, host_name);
  if (fd < 0) {
    fail(errno == ENOENT ? kPathNotFound : error_from_errno(errno));
    return -1;
  }
  // The DOS name of the new file: the prefix as given, and the characters added.
  created = prefix + host_name.substr(path.size());
  return fd;
}

long Dos::read_file(int handle, void* buffer, size_t bytes) {
  size_t done = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (done < bytes) {
    const long n = files_.read(handle, p + done, bytes - done);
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
  while (done < bytes) {
    const long n = files_.write(handle, p + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno == EBADF ? kInvalidHandle : error_from_errno(errno) == kDiskFull ? kDiskFull : kWriteFault);
      return done > 0 ? static_cast<long>(done) : -1;
    }
    if (n == 0) {  // nothing more fits
      fail(kDiskFull);
      return static_cast<long>(done);
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

bool Dos::commit_file(int handle) {
  if (files_.fsync(handle) == 0 || errno == EINVAL) return true;
  fail(errno == EBADF ? kInvalidHandle : error_from_errno(errno) == kDiskFull ? kDiskFull : kWriteFault);
  return false;
}

bool Dos::close_file(int handle) {
  if (handle >= 0 && files_.close(handle) == 0) return true;
  fail(handle < 0 || errno == EBADF ? kInvalidHandle : kWriteFault);
  return false;
}

bool Dos::delete_file(const std::string& name) {
  Location where;
  if (!locate(name, where, true)) return false;
  const std::string path = host_of(where);
  FileStatus st;
  if (files_.status(path, st, false) == 0 && st.kind == FileStatus::Kind::Directory) {
    fail(kAccessDenied);
    return false;
  }
  if (files_.unlink(path) != 0) {
    fail(error_from_errno(errno));
    return false;
  }
  if (files_.sync_directory(directory_of(path)) != 0) {
    fail(kWriteFault);
    return false;
  }
  return true;
}

bool Dos::replace_file(const std::string& source, const std::string& target) {
  Location from, to;
  if (!locate(source, from, true) || !locate(target, to, true)) return false;
  const std::string source_path = host_of(from);
  std::string target_path = host_of(to);
  FileStatus st;
  if (files_.status(target_path, st, false) == 0 && st.kind == FileStatus::Kind::Link) {
    char real[PATH_MAX];
    if (::realpath(target_path.c_str(), real)) target_path = real;
  }
  if (files_.status(target_path, st) == 0) {
    if (st.kind == FileStatus::Kind::Directory) {
      fail(kAccessDenied);
      return false;
    }
    if (const int fd = files_.open(source_path, O_RDONLY | O_CLOEXEC); fd >= 0) {
      take_mode_and_owner(files_, fd, st);
      files_.close(fd);
    }
  }
  if (files_.rename(source_path, target_path) != 0) {
    fail(errno == EXDEV ? kAccessDenied : error_from_errno(errno));
    return false;
  }
  if (files_.sync_directory(directory_of(target_path)) != 0) {
    fail(kWriteFault);
    return false;
  }
  return true;
}

bool Dos::rename_file(const std::string& source, const std::string& target, bool replace) {
  Location from, to;
  if (!locate(source, from, true) || !locate(target, to, true)) return false;
  const std::string source_path = host_of(from), target_path = host_of(to);
  const int result =
      replace ? files_.rename(source_path, target_path) : files_.rename_new(source_path, target_path);
  if (result != 0) {
    fail(errno == EXDEV ? kAccessDenied : error_from_errno(errno));
    return false;
  }
  if (files_.sync_directory(directory_of(target_path)) != 0) {
    fail(kWriteFault);
    return false;
  }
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
  if (files_.access(host_of(where), W_OK) != 0) {
    fail(error_from_errno(errno));
    return false;
  }
  return true;
}

}  // namespace platform
