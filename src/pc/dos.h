// The DOS the program runs on: the conventional-memory arena with its free-memory
// figure, standard output, drives and directories over the host file system, the
// directory search, and file services.
//
// DOS names: "X:" names a drive, "\" and "/" both separate directories, and a name
// without a drive or a leading separator is relative to the current directory of
// its drive (of the current drive when it names none). C: is the host root, so a
// host path such as "/tmp/a.dmi" is also a valid DOS name. Other drives exist only
// when mapped to a host directory (tests map D: to a temporary folder); their root
// is that directory and ".." never leads above it. Names are matched without regard
// to case: a component that does not exist as written is taken from the one entry
// of its directory that differs from it only in case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "smbios/host_files.h"

namespace platform {

class Dos {
 public:
  static constexpr uint32_t kConventionalMemory = 640 * 1024;
  static constexpr uint32_t kResidentSize = 112 * 1024;  // DOS, drivers and the program image

  // Extended error codes of the last failing drive, directory or file call.
  enum Error : uint16_t {
    kNoError = 0,
    kFileNotFound = 0x02,
    kPathNotFound = 0x03,
    kTooManyOpenFiles = 0x04,
    kAccessDenied = 0x05,
    kInvalidHandle = 0x06,
    kInvalidDrive = 0x0F,
    kNoMoreFiles = 0x12,
    kDriveNotReady = 0x15,
    kWriteFault = 0x1D,
    kReadFault = 0x1E,
    kGeneralFailure = 0x1F,
    kDiskFull = 0x27,
    kFileExists = 0x50,
  };

  // Directory entry attributes.
  static constexpr uint8_t kReadOnly = 0x01;
  static constexpr uint8_t kDirectory = 0x10;
  static constexpr uint8_t kArchive = 0x20;
  static constexpr uint8_t kDevice = 0x40;  // neither a file nor a directory: a pipe, a device

  // One entry as the directory search delivers it. The name is the host's, whole:
  // host names need not be 8.3.
  struct DirEntry {
    uint8_t attribute = 0;  // 10h: a directory; files carry 20h, and 01h when read-only
    uint16_t time = 0;      // hour << 11 | minute << 5 | second / 2
    uint16_t date = 0;      // (year - 1980) << 9 | month << 5 | day
    uint32_t size = 0;      // bytes; FFFFFFFFh for a larger file
    std::string name;
  };

  // DOS over the host's files through `files` (the machine's: its flash store's).
  explicit Dos(HostFiles& files = system_files());

  // Memory: bytes free above the highest allocated block, as a heap reports them.
  uint32_t free_memory() const;
  uint8_t* far_alloc(size_t bytes);  // nullptr when the arena cannot hold it
  void far_free(uint8_t* block);

  // Standard output. The real machine writes to file descriptor 1; a capturing
  // machine keeps the text (a capture starts empty).
  void write_stdout(std::string_view text);
  void capture_stdout(bool on) {
    capturing_ = on;
    std::string().swap(captured_);
    std::string().swap(captured_error_);
  }
  const std::string& captured_stdout() const { return captured_; }
  // Standard error (handle 2), captured with standard output's switch.
  void write_stderr(std::string_view text);
  const std::string& captured_stderr() const { return captured_error_; }

  // Files. Handles are small integers; -1 reports a failure (see last_error).
  enum class Access { Read, ReadWrite, Write };
  int open_file(const std::string& name, Access access);
  int create_file(const std::string& name);      // create or truncate, for writing
  int create_new_file(const std::string& name);  // create for writing; fails when it exists
  // Create Unique File: a new file for writing in the directory of `prefix`, named
  // `prefix` and six more characters, never through a symbolic link. It gets the
  // permission bits and owner of the file `like` before anything is written to it
  // (where this process may set them: a group that cannot be kept gets no more
  // rights than everybody else), or the umask's mode when there is no such file.
  // `created` gets its DOS name.
  int create_unique_file(const std::string& prefix, const std::string& like, std::string& created);
  long read_file(int handle, void* buffer, size_t bytes);
  long write_file(int handle, const void* buffer, size_t bytes);  // short count: disk full
  bool commit_file(int handle);  // the file's data and size are on the medium
  bool close_file(int handle);
  // Removes a file; the removal is on the medium when it returns.
  bool delete_file(const std::string& name);
  // Puts the file `source` in the place of `target` in one step, in the same
  // directory, on the medium when it returns: whoever opens `target` finds the old
  // file or the new one, never a mix. An existing target keeps its permission bits,
  // and its owner and group where this process may set them (a group that cannot be
  // kept gets no more rights than everybody else); a target that is a symbolic link
  // is replaced where the link points.
  bool replace_file(const std::string& source, const std::string& target);
  // Renames the file `source` to `target` in the same directory, in one step, on
  // the medium when it returns; the file keeps its permissions. With `replace`,
  // whatever has the name `target` goes (a symbolic link itself, never the file it
  // points to); without, an existing `target` fails (kFileExists).
  bool rename_file(const std::string& source, const std::string& target, bool replace);
  // The attributes of a file or directory (as in a directory entry).
  bool get_file_attributes(const std::string& name, uint8_t& attributes);
  // Whether this user may open the existing file `name` for writing (its permission
  // bits are not the whole answer: owners, groups and the file system decide).
  bool may_write(const std::string& name);
  uint16_t last_error() const { return last_error_; }
  // An error code in words ("Disk full"); "DOS error XXh" for one without them.
  static std::string error_text(uint16_t error);

  // Drives and directories.
  char current_drive() const { return current_drive_; }
  // The current directory of a drive, without drive and leading "\" ("" for the
  // root); "" also when the drive cannot answer.
  std::string current_directory(char drive) const;
  // The same as DOS function 47h answers it: false for a drive that does not exist,
  // or one that is not ready (after the critical-error handler was called).
  bool get_current_directory(char drive, std::string& directory);
  bool change_directory(const std::string& name);
  // The host path a DOS name stands for; "" when its drive does not exist or is not ready.
  std::string host_path(const std::string& dos_name) const;
  // The DOS name that reaches the host file `path` (an absolute path): on the
  // drive whose root holds it most closely ("C:\\..." from the host root), the
  // first such drive by letter; "" when no ready drive holds it.
  std::string name_of_host_file(const std::string& path) const;

  // The directory search (functions 4Eh and 4Fh): the entries of a directory whose
  // names match the last component of `pattern` by the DOS wildcard rules, without
  // regard to case. Directories are delivered only when `attributes` holds 10h.
  // "." and ".." come first (not in a drive's root), the others in name order.
  // A directory that cannot be read calls the critical-error handler and finds nothing.
  bool find_first(const std::string& pattern, uint8_t attributes, DirEntry& entry);
  bool find_next(DirEntry& entry);
  // The DOS wildcard rule for one name: "*" matches the rest of the name or of the
  // extension, "?" one character (or none at the end of the part), the extension
  // being what follows the last "." (a leading "." does not start one).
  static bool matches(std::string_view pattern, std::string_view name);

  // The drive table. C: is the host root from the start.
  void map_drive(char letter, const std::string& host_root);
  // A drive that is not ready (no medium): every call on it is a critical error.
  // Marking an unmapped letter creates such a drive.
  void set_drive_ready(char letter, bool ready);

  // The program's critical-error handler; DOS calls it when a device fails.
  std::function<void()> critical_error_handler;

  // Test doubles: host directories whose reading fails as a damaged medium would.
  std::set<std::string> unreadable_directories;

 private:
  struct Block {
    size_t offset, size;
  };
  struct Drive {
    std::string root;  // host directory; "/" for C:
    bool ready = true;
    std::vector<std::string> cwd;  // components below the root
  };
  struct Location {
    char drive = 0;
    std::vector<std::string> parts;  // components below the drive's root
  };

  void write_handle(int fd, std::string_view text);
  // Creates a file for writing; `mode` is O_TRUNC (replace) or O_EXCL (must be new).
  int open_for_writing(const std::string& name, int mode);

  // Splits a DOS name into its drive and components, relative names taken from
  // the drive's current directory. False (with last_error) when the drive is
  // missing or not ready.
  bool locate(const std::string& name, Location& where, bool critical);
  // The host path of a location, components matched without regard to case when
  // they do not exist as written (the location is updated to the host's names).
  std::string host_of(Location& where) const;
  static std::string join(const std::string& root, const std::vector<std::string>& parts);
  void fail(uint16_t error) { last_error_ = error; }
  void critical(uint16_t error);
  static Error error_from_errno(int e);
  std::vector<uint8_t> memory_;
  std::vector<Block> blocks_;  // sorted by offset
  bool capturing_ = false;
  std::string captured_, captured_error_;
  char current_drive_ = 'C';
  std::map<char, Drive> drives_;
  uint16_t last_error_ = kNoError;
  HostFiles& files_;
  std::vector<DirEntry> found_;  // the search in progress
  size_t next_found_ = 0;
};

}  // namespace platform
