#include "smbios/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool keep_permissions(int fd, const std::string& like) {
  struct stat old {};
  if (::stat(like.c_str(), &old) != 0) return false;
  mode_t mode = old.st_mode & 07777;
  // The owner and the group together (root may), else the group alone (a member may).
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    struct stat now {};
    if (::fstat(fd, &now) != 0 || now.st_gid != old.st_gid)
      mode = (mode & ~static_cast<mode_t>(0070)) | ((mode & 0007) << 3);
  }
  ::fchmod(fd, mode);
  return true;
}

bool sync_directory_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a directory
  ::close(fd);
  return ok;
}

}  // namespace platform
