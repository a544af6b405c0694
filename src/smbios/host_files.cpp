/*
 * Passes file operations to the host's system calls and builds on them the steps for writing files
 * beside a store. The free functions that take a HostFiles reach files only through it, so a
 * derived class sees or fails their calls too. To make a new file, create_unique opens it under an
 * unused name and, when given a model file, hands it to take_mode_and_owner; write_all then fills
 * the descriptor. Failure is told through errno, so the code keeps errno intact up to its return.
 */
#include "smbios/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>

namespace platform {

namespace {

FileStatus status_of(const struct stat& st) {
  FileStatus out;
  out.kind = S_ISREG(st.st_mode)   ? FileStatus::Kind::Regular
             : S_ISDIR(st.st_mode) ? FileStatus::Kind::Directory
             : S_ISLNK(st.st_mode) ? FileStatus::Kind::Link
                                   : FileStatus::Kind::Other;
  out.mode = st.st_mode & 07777;
  out.owner = st.st_uid;
  out.group = st.st_gid;
  out.device = st.st_dev;
  out.inode = st.st_ino;
  out.size = static_cast<unsigned long long>(st.st_size);
  // Seconds and nanoseconds join in one count, so two times compare as plain integers: 2 s and 5
  // ns give 2000000005.
  out.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  out.changed_ns = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return out;
}

}  // namespace

int HostFiles::open(const std::string& path, int flags, unsigned mode) {
  return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
}

long HostFiles::read(int fd, void* buffer, size_t bytes) { return ::read(fd, buffer, bytes); }

long HostFiles::write(int fd, const void* buffer, size_t bytes) { return ::write(fd, buffer, bytes); }

int HostFiles::fsync(int fd) { return ::fsync(fd); }

int HostFiles::close(int fd) { return ::close(fd); }

int HostFiles::status(const std::string& path, FileStatus& out, bool follow_links) {
  struct stat st {};
  if ((follow_links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return -1;
  out = status_of(st);
  return 0;
}

int HostFiles::file_status(int fd, FileStatus& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  out = status_of(st);
  return 0;
}

int HostFiles::access(const std::string& path, int mode) { return ::access(path.c_str(), mode); }

int HostFiles::change_mode(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); }

// An id of ~0u becomes -1 in the host's type, which fchown takes as leave this one unchanged.
int HostFiles::change_owner(int fd, unsigned owner, unsigned group) {
  return ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group));
}

int HostFiles::lock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB); }

int HostFiles::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int HostFiles::rename_new(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these two errors mean that the flag is unsupported; others, such as EEXIST, are the
  // answer itself.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without RENAME_NOREPLACE: a second name that cannot replace
  // anything, then the first name goes.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  // Both names exist until this succeeds; if it fails, the result is -1 although the file already
  // stands at `to`.
  return ::unlink(from.c_str());
}

int HostFiles::unlink(const std::string& path) { return ::unlink(path.c_str()); }

int HostFiles::read_link(const std::string& path, std::string& target) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return -1;
  // One byte more than the link's length, so a full buffer shows that the target grew: a 10-byte
  // link gets 11 bytes, and reading 11 means it may be cut. Some links, such as those in /proc,
  // report size 0 and get room for 255.
  target.assign(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
  const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
  if (n < 0) return -1;
  if (static_cast<size_t>(n) >= target.size()) {  // it changed while it was read
    errno = EAGAIN;
    return -1;
  }
  target.resize(static_cast<size_t>(n));
  return 0;
}

int HostFiles::list_directory(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return -1;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return 0;
}

int HostFiles::sync_directory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int result = ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1;  // some cannot sync a directory
  // The close may overwrite errno, and the caller needs the one from fsync.
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return result;
}

HostFiles& system_files() {
  // Stateless: the system calls themselves.
  static HostFiles files;
  return files;
}

// Works on the text alone: "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string directory_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool write_all(HostFiles& files, int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    // A write may take only part of the data, so the loop goes on from the first byte not yet
    // taken; one interrupted by a signal is tried again.
    const long n = files.write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Zero bytes taken sets no errno and would loop forever, so it is reported as a full disk.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

int create_unique(HostFiles& files, const std::string& prefix, const FileStatus* like, std::string& path) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // The process id keeps two processes that start at the same moment from drawing the same names.
  // Uniqueness rests on O_EXCL, not on this generator.
  std::minstd_rand random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                          static_cast<unsigned>(::getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = prefix;
    for (int i = 0; i < 6; ++i) path += kLetters[random() % (sizeof kLetters - 1)];
    // Private until it has the mode it is given; a new store's files get the
    // umask's mode, which is the store's own.
    const int fd = files.open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, like ? 0600 : 0666);
    if (fd >= 0) {
      if (like) take_mode_and_owner(files, fd, *like);
      return fd;
    }
    // Only a name already in use is worth another draw; after 100 of them errno is still EEXIST.
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void take_mode_and_owner(HostFiles& files, int fd, const FileStatus& like) {
  unsigned mode = like.mode;
  // The owner and the group together (root may), else the group alone (a member may).
  if (files.change_owner(fd, like.owner, like.group) != 0 && files.change_owner(fd, ~0u, like.group) != 0) {
    FileStatus now;
    // A failed change does no harm if the file has the right group already. Otherwise the group
    // bits become a copy of the others' bits: 0664 turns into 0644, and 0660 into 0600.
    if (files.file_status(fd, now) != 0 || now.group != like.group)
      mode = (mode & ~0070u) | ((mode & 0007u) << 3);
  }
  // The mode comes after the owner, because changing the owner can clear the set-user-ID and
  // set-group-ID bits.
  files.change_mode(fd, mode);
}

bool keep_permissions(HostFiles& files, int fd, const std::string& like) {
  FileStatus old;
  if (files.status(like, old) != 0) return false;
  take_mode_and_owner(files, fd, old);
  return true;
}

}  // namespace platform
