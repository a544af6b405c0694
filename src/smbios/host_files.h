// The file layer: every operation of the flash store, its version file, the
// journal and their temporary files (and of DOS's file services) on the host's
// files goes through one HostFiles. The program uses the system's own
// (system_files()); a test, a benchmark or a fuzz target hands the store one of its
// own that counts, records, fails or resets what the program does, and DOS follows
// the store's.
//
// Each operation answers as the system call it stands for: 0 (or a count, or a
// descriptor) on success, -1 with errno set on failure. Flags and modes are the
// host's (O_*, permission bits).
//
// On top of it, the rules for the files that Tabrix names itself beside the store,
// in a directory that other users may be able to write: they are created anew
// without following a symbolic link (create_unique) and given the store's
// permission bits and owner before any data, then renamed over their name, which
// replaces a link rather than what it points to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What stat tells of a file.
struct FileStatus {
  enum class Kind : uint8_t { Regular, Directory, Link, Other };
  Kind kind = Kind::Other;
  unsigned mode = 0;  // the permission bits (07777)
  unsigned owner = 0, group = 0;
  unsigned long long device = 0, inode = 0, size = 0;
  long long modified_ns = 0, changed_ns = 0;
  bool regular() const { return kind == Kind::Regular; }
};

class HostFiles {
 public:
  virtual ~HostFiles() = default;
  virtual int open(const std::string& path, int flags, unsigned mode = 0);
  virtual long read(int fd, void* buffer, size_t bytes);
  virtual long write(int fd, const void* buffer, size_t bytes);
  virtual int fsync(int fd);
  virtual int close(int fd);
  // stat, or lstat when `follow_links` is false.
  virtual int status(const std::string& path, FileStatus& out, bool follow_links = true);
  virtual int file_status(int fd, FileStatus& out);  // fstat
  virtual int access(const std::string& path, int mode);
  virtual int change_mode(int fd, unsigned mode);                    // fchmod
  virtual int change_owner(int fd, unsigned owner, unsigned group);  // fchown; ~0u keeps one
  // flock(LOCK_EX | LOCK_NB): an exclusive lock, never waited for.
  virtual int lock(int fd);
  // rename: whatever is at `to` (a symbolic link itself, not its target) is replaced.
  virtual int rename(const std::string& from, const std::string& to);
  // A rename that fails (EEXIST) when anything is at `to`.
  virtual int rename_new(const std::string& from, const std::string& to);
  virtual int unlink(const std::string& path);
  virtual int read_link(const std::string& path, std::string& target);
  // The names in a directory, without "." and "..".
  virtual int list_directory(const std::string& dir, std::vector<std::string>& names);
  // fsync of the directory: its entries (creations, renames, removals) are on the
  // medium. File systems that cannot sync a directory count as synced.
  virtual int sync_directory(const std::string& dir);
};

// The host's own files: the system calls themselves.
HostFiles& system_files();

// The directory that holds `path` ("." for a bare name).
std::string directory_of(const std::string& path);

// Writes all of `bytes`; false with errno when the file takes fewer.
bool write_all(HostFiles& files, int fd, const uint8_t* bytes, size_t size);

// Creates a new file open for writing, named `prefix` and six more characters, in
// the directory of `prefix`: never through a symbolic link, never an existing file
// (O_CREAT | O_EXCL | O_NOFOLLOW). With `like` it gets that file's permission bits
// and owner (see take_mode_and_owner) before the caller writes anything; without,
// the mode the umask gives a new file. Returns the descriptor and sets `path`; -1
// with errno when no file could be created.
int create_unique(HostFiles& files, const std::string& prefix, const FileStatus* like, std::string& path);

// Gives the open file `fd` the permission bits of `like`, and its owner and group
// where this process may set them (root may; a user may give a group of its own).
// A group that cannot be kept gets no more rights than everybody else has, so that
// the file is never opened to the members of another group.
void take_mode_and_owner(HostFiles& files, int fd, const FileStatus& like);

// take_mode_and_owner from the file at `like` (links followed). False when there is
// no file at `like`.
bool keep_permissions(HostFiles& files, int fd, const std::string& like);

}  // namespace platform
