/*
 * Serves DOS memory, output, drive, directory and file requests from the host process and its file
 * system. A name goes through locate, which turns it into a drive and a list of directory parts,
 * then through host_of, which builds the host path and adjusts letter case; POSIX calls then work
 * on that path. Failures become DOS codes, set either by fail or by critical, which also runs the
 * program's handler. A directory search is collected and sorted by its first call, and later calls
 * walk that stored list.
 */
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/host_files.h"
#include "platform/text.h"

namespace platform {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

char upper(char c) { return upper_case(c); }

bool has_wildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// A name's two parts for the wildcard rule: the extension follows the last ".",
// unless that "." leads the name ("." and ".." and ".profile" have none).
void split_name(std::string_view name, std::string_view& base, std::string_view& ext) {
  // The last dot decides: "A.TAR.GZ" splits into "A.TAR" and "GZ", while "NAME." and "NAME" both
  // have an empty extension.
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name == "..") {
    base = name;
    ext = {};
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

bool part_matches(std::string_view pattern, std::string_view part) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*') return true;
    if (i >= part.size()) {
      if (p != '?') return false;  // "?" also matches nothing at the end of a part
      continue;
    }
    if (p != '?' && upper(p) != upper(part[i])) return false;
  }
  return i >= part.size();
}

void dos_date_time(time_t t, uint16_t& date, uint16_t& time) {
  struct tm tm {};
  if (!::localtime_r(&t, &tm) || tm.tm_year < 80) {  // DOS dates begin in 1980
    date = (1 << 5) | 1;
    time = 0;
    return;
  }
  if (tm.tm_year > 207) {  // and end in 2107
    date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  // 15 March 2024, 13:45:30 local time, packs to date 586Fh (year 44, month 3, day 15) and time
  // 6DAFh (hour 13, minute 45, 15 units of two seconds).
  date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// Directory entries carry 10h; files 20h, and 01h when nobody may write them.
uint8_t attributes_of(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return Dos::kDirectory;
  if (!S_ISREG(st.st_mode)) return Dos::kDevice;
  return static_cast<uint8_t>(Dos::kArchive | ((st.st_mode & 0222) == 0 ? Dos::kReadOnly : 0));
}

Dos::DirEntry entry_of(const std::string& name, const struct stat& st) {
  Dos::DirEntry e;
  e.attribute = attributes_of(st);
  dos_date_time(st.st_mtime, e.date, e.time);
  // The size is held in 32 bits, so a 5 GiB file shows FFFFFFFFh instead of wrapping round to 1
  // GiB.
  e.size = S_ISDIR(st.st_mode) ? 0
           : st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu
                                       : static_cast<uint32_t>(st.st_size);
  e.name = name;
  return e;
}

}  // namespace

// Drive C: starts in the host's working directory, split into parts: "/home/u" becomes "home" and
// "u". If getcwd fails, C: starts at its root.
Dos::Dos() : memory_(kConventionalMemory), limit_(kConventionalMemory) {
  Drive c;
  c.root = "/";
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf)) {
    const std::string cwd = buf;
    size_t at = 0;
    while (at < cwd.size()) {
      size_t end = cwd.find('/', at);
      if (end == std::string::npos) end = cwd.size();
      if (end > at) c.cwd.push_back(cwd.substr(at, end - at));
      at = end + 1;
    }
  }
  drives_['C'] = c;
}

uint32_t Dos::free_memory() const {
  // Gaps left by freed lower blocks are not counted. With no blocks the figure is 655360 - 114688
  // = 540672 bytes, unless the limit was lowered.
  const size_t top = blocks_.empty() ? kResidentSize : blocks_.back().offset + blocks_.back().size;
  return top >= limit_ ? 0 : static_cast<uint32_t>(limit_ - top);
}

void Dos::set_free_memory(uint32_t bytes) {
  const size_t top = blocks_.empty() ? kResidentSize : blocks_.back().offset + blocks_.back().size;
  // The limit is set relative to the highest block, so free_memory then returns the requested
  // figure, capped by the real end of the arena.
  limit_ = std::min<size_t>(memory_.size(), top + bytes);
}

// First fit: takes the lowest gap that is large enough, or else the space above the last block.
// The pointer goes straight into memory_, so that vector must not be resized while blocks are out.
uint8_t* Dos::far_alloc(size_t bytes) {
  // An empty block still takes a byte, so that every block has its own offset, which is what
  // far_free looks for.
  if (bytes == 0) bytes = 1;
  size_t at = kResidentSize;
  auto it = blocks_.begin();
  for (; it != blocks_.end(); ++it) {
    if (it->offset - at >= bytes) break;
    at = it->offset + it->size;
  }
  if (it == blocks_.end() && (at > limit_ || limit_ - at < bytes)) return nullptr;
  // Inserting before the block that ends the gap keeps the list sorted, which the gap arithmetic
  // and the use of blocks_.back() as the top both depend on.
  blocks_.insert(it, Block{at, bytes});
  return memory_.data() + at;
}

void Dos::far_free(uint8_t* block) {
  if (!block) return;
  const size_t offset = static_cast<size_t>(block - memory_.data());
  std::erase_if(blocks_, [&](const Block& b) { return b.offset == offset; });
}

void Dos::write_stdout(std::string_view text) { write_handle(1, text); }

void Dos::write_stderr(std::string_view text) { write_handle(2, text); }

void Dos::write_handle(int fd, std::string_view text) {
  if (capturing_) {
    (fd == 1 ? captured_ : captured_error_).append(text);
    return;
  }
  // One write may take only part of the text, so the loop goes on with the rest. An interrupted
  // write is repeated; any other error drops the remaining text without setting a DOS error.
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// ---- drives and names ----

void Dos::map_drive(char letter, const std::string& host_root) {
  letter = upper(letter);
  if (letter < 'A' || letter > 'Z') return;
  Drive d;
  d.root = host_root.empty() ? "/" : host_root;
  while (d.root.size() > 1 && d.root.back() == '/') d.root.pop_back();
  // Mapping a letter again replaces its whole entry, including its current directory.
  drives_[letter] = d;
}

void Dos::set_drive_ready(char letter, bool ready) {
  letter = upper(letter);
  if (letter < 'A' || letter > 'Z') return;
  drives_[letter].ready = ready;
}

void Dos::critical(uint16_t error) {
  // The code is stored before the handler runs, so the handler can already see it.
  last_error_ = error;
  if (critical_error_handler) critical_error_handler();
}

// Codes not listed become kGeneralFailure. Callers override the mapping where the operation
// changes the meaning, as with ENOENT when creating a file.
Dos::Error Dos::error_from_errno(int e) {
  switch (e) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kAccessDenied;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EBADF: return kInvalidHandle;
    case EEXIST: return kFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EIO: return kGeneralFailure;
    default: return kGeneralFailure;
  }
}

// Works on the text alone, without looking at the host's directories, and sets the error itself
// when it returns false. With report_critical a drive that is not ready goes to the critical-error
// handler; otherwise it is an ordinary failure.
bool Dos::locate(const std::string& name, Location& where, bool report_critical) {
  std::string_view rest = name;
  char letter = current_drive_;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    letter = upper(rest[0]);
    rest.remove_prefix(2);
  }
  const auto drive = drives_.find(letter);
  if (drive == drives_.end()) {
    fail(kInvalidDrive);
    return false;
  }
  if (!drive->second.ready) {
    if (report_critical)
      critical(kDriveNotReady);
    else
      fail(kDriveNotReady);
    return false;
  }
  where.drive = letter;
  where.parts.clear();
  // "C:X" starts from the current directory of C:, "C:\X" from its root.
  if (rest.empty() || !is_separator(rest[0])) where.parts = drive->second.cwd;
  size_t at = 0;
  while (at <= rest.size()) {
    size_t end = at;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    const std::string_view part = rest.substr(at, end - at);
    if (part == "..") {
      if (!where.parts.empty()) where.parts.pop_back();
    } else if (!part.empty() && part != ".") {
      where.parts.emplace_back(part);
    }
    at = end + 1;
  }
  return true;
}

// Adds a slash only where one is missing, so root "/" with part "tmp" gives "/tmp".
std::string Dos::join(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const auto& p : parts) {
    if (path.empty() || path.back() != '/') path += '/';
    path += p;
  }
  return path;
}

// Builds the path part by part and also rewrites where.parts to the host's spelling, which
// change_directory then stores.
std::string Dos::host_of(Location& where) const {
  std::string path = drives_.at(where.drive).root;
  bool exists = true;
  for (auto& part : where.parts) {
    std::string next = join(path, {part});
    struct stat st {};
    if (exists && ::lstat(next.c_str(), &st) != 0 && errno == ENOENT && !has_wildcard(part)) {
      // Not there as written: the one entry that differs only in case, if any.
      std::string found;
      int candidates = 0;
      if (DIR* d = ::opendir(path.c_str())) {
        while (const dirent* e = ::readdir(d)) {
          if (same_ignoring_case(e->d_name, part)) {
            found = e->d_name;
            ++candidates;
          }
        }
        ::closedir(d);
      }
      // With no match, or with several such as "Readme" and "README" for "readme", the part stays
      // as written. The parts after it are then appended without a lookup.
      if (candidates == 1) {
        part = found;
        next = join(path, {part});
      } else {
        exists = false;
      }
    }
    path = std::move(next);
  }
  return path;
}

std::string Dos::host_path(const std::string& dos_name) const {
  Location where;
  // Passing false keeps a mere question about a path from running the critical-error handler.
  if (!const_cast<Dos*>(this)->locate(dos_name, where, false)) return "";
  return host_of(where);
}

std::string Dos::current_directory(char drive) const {
  const auto it = drives_.find(upper(drive));
  if (it == drives_.end() || !it->second.ready) return "";
  std::string dir;
  for (const auto& p : it->second.cwd) {
    if (!dir.empty()) dir += '\\';
    dir += p;
  }
  return dir;
}

// Unlike current_directory, whose empty string can mean either the root or an unusable drive, this
// tells the two apart by its result.
bool Dos::get_current_directory(char drive, std::string& directory) {
  drive = upper(drive);
  const auto it = drives_.find(drive);
  if (it == drives_.end()) {
    fail(kInvalidDrive);
    return false;
  }
  if (!it->second.ready) {
    critical(kDriveNotReady);
    return false;
  }
  directory = current_directory(drive);
  last_error_ = kNoError;
  return true;
}

bool Dos::change_directory(const std::string& name) {
  Location where;
  if (!locate(name, where, true)) return false;
  const std::string path = host_of(where);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    fail(kPathNotFound);
    return false;
  }
  // Only the named drive's directory changes; the current drive stays as it is. The parts are
  // stored after host_of has put them in the host's spelling.
  drives_[where.drive].cwd = where.parts;
  last_error_ = kNoError;
  return true;
}

// ---- the directory search ----

bool Dos::matches(std::string_view pattern, std::string_view name) {
  std::string_view pbase, pext, nbase, next;
  split_name(pattern, pbase, pext);
  split_name(name, nbase, next);
  // Both parts must match, so "*.*" also accepts a name without an extension, while "*" alone
  // accepts only names without one.
  return part_matches(pbase, nbase) && part_matches(pext, next);
}

bool Dos::find_first(const std::string& pattern, uint8_t attributes, DirEntry& entry) {
  // The old results go first, so that after a failed search find_next reports kNoMoreFiles instead
  // of entries from an earlier one.
  found_.clear();
  next_found_ = 0;
  // The name pattern begins after the last separator, or after a drive prefix: "C:*.TXT" splits
  // into "C:" and "*.TXT".
  size_t cut = pattern.size();
  while (cut > 0 && !is_separator(pattern[cut - 1]) && !(cut == 2 && pattern[1] == ':')) --cut;
  const std::string name_pattern = pattern.substr(cut);
  Location where;
  if (!locate(pattern.substr(0, cut), where, true)) return false;
  if (name_pattern.empty()) {
    fail(kNoMoreFiles);
    return false;
  }
  const bool root = where.parts.empty();
  const std::string dir = host_of(where);

  DIR* d = nullptr;
  // A directory listed in unreadable_directories, by its host path, is treated as a read error
  // without being opened.
  if (!unreadable_directories.count(dir)) d = ::opendir(dir.c_str());
  if (!d) {
    const int e = unreadable_directories.count(dir) ? EIO : errno;
    if (e == ENOENT || e == ENOTDIR) {
      fail(kPathNotFound);
    } else {
      // A missing directory is an ordinary failure, but one that exists and cannot be read goes to
      // the critical-error handler.
      critical(e == EACCES ? kAccessDenied : kGeneralFailure);
    }
    return false;
  }
  std::vector<DirEntry> dots, others;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    const bool dot = name == "." || name == "..";
    if (dot && root) continue;  // a drive's root has no "." and ".."
    if (!matches(name_pattern, name)) continue;
    struct stat st {};
    if (::stat(join(dir, {name}).c_str(), &st) != 0) continue;  // gone, or a dangling link
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;  // devices, pipes, sockets
    // Directories appear only when asked for; regular files are listed whatever attributes were
    // passed.
    if (S_ISDIR(st.st_mode) && !(attributes & kDirectory)) continue;
    (dot ? dots : others).push_back(entry_of(name, st));
  }
  ::closedir(d);
  // readdir promises no order, so both lists are sorted; by length, "." comes before "..".
  std::sort(dots.begin(), dots.end(), [](const DirEntry& a, const DirEntry& b) { return a.name.size() < b.name.size(); });
  std::sort(others.begin(), others.end(), [](const DirEntry& a, const DirEntry& b) {
    const auto lower = [](const std::string& s) {
      std::string t = s;
      for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return t;
    };
    const std::string la = lower(a.name), lb = lower(b.name);
    // Names that differ only in case fall back to an exact comparison, which keeps the order the
    // same from run to run.
    return la != lb ? la < lb : a.name < b.name;
  });
  found_ = std::move(dots);
  found_.insert(found_.end(), others.begin(), others.end());
  return find_next(entry);
}

bool Dos::find_next(DirEntry& entry) {
  if (next_found_ >= found_.size()) {
    fail(kNoMoreFiles);
    return false;
  }
  entry = found_[next_found_++];
  last_error_ = kNoError;
  return true;
}

// ---- files ----

int Dos::open_file(const std::string& name, Access access) {
  Location where;
  if (!locate(name, where, true)) return -1;
  const std::string path = host_of(where);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // The second stat below may overwrite errno, so it is saved first. A missing file in an
    // existing directory gives kFileNotFound; when the directory cannot be reached either, the
    // answer is kPathNotFound.
    const int e = errno;
    struct stat parent {};
    const std::string dir = path.substr(0, path.find_last_of('/') + 1);
    fail(e == ENOENT && ::stat(dir.c_str(), &parent) != 0 ? kPathNotFound : error_from_errno(e));
    return -1;
  }
  // Checked before opening, because opening a pipe could block until its other end is opened.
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

// O_EXCL makes the host refuse a name that already exists, which comes back as kFileExists.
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
  // As O_CREAT makes the file itself, ENOENT here points to a missing directory on the way.
  if (fd < 0) fail(errno == ENOENT ? kPathNotFound : error_from_errno(errno));
  return fd;
}

// Reads until the buffer is full or the file ends, so a count below the request means end of file.
// An error gives -1 even when some bytes have already arrived.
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

// Callers must compare the result with the size they asked for: a failure after some bytes returns
// the short count, and -1 comes only from an error before the first byte.
long Dos::write_file(int handle, const void* buffer, size_t bytes) {
  size_t done = 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  size_t limit = bytes;
  const uint16_t injected = write_failure_;
  // An injected failure works once: it is cleared here, half the data is really written, and the
  // code is set at the end. For 1000 bytes, 500 reach the file and 500 is returned.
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
  // EINVAL means that the handle's kind of file cannot be synchronized, such as a pipe, so it
  // counts as done.
  if (::fsync(handle) == 0 || errno == EINVAL) return true;
  fail(errno == EBADF ? kInvalidHandle : error_from_errno(errno) == kDiskFull ? kDiskFull : kWriteFault);
  return false;
}

bool Dos::close_file(int handle) {
  if (handle >= 0 && ::close(handle) == 0) return true;
  // close can report an error from earlier writes, hence kWriteFault for a valid handle.
  fail(handle < 0 || errno == EBADF ? kInvalidHandle : kWriteFault);
  return false;
}

bool Dos::delete_file(const std::string& name) {
  Location where;
  if (!locate(name, where, true)) return false;
  const std::string path = host_of(where);
  struct stat st {};
  // lstat looks at the name itself, so a link to a directory can be deleted while a real directory
  // is refused.
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    fail(kAccessDenied);
    return false;
  }
  if (::unlink(path.c_str()) != 0) {
    fail(error_from_errno(errno));
    return false;
  }
  // The removal survives a crash only once the directory is synced. If that step fails, the file's
  // name is already gone although the result is false.
  if (!sync_directory_of(path)) {
    fail(kWriteFault);
    return false;
  }
  durable_operation_done();
  return true;
}

// The count goes up before the hook runs, so the hook sees the operation that has just finished
// included.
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
  // rename would replace the link itself, so the target becomes the file the link leads to. If it
  // cannot be resolved, the link's own path is kept.
  if (::lstat(target_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (::realpath(target_path.c_str(), real)) target_path = real;
  }
  if (::stat(target_path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      fail(kAccessDenied);
      return false;
    }
    // Must come before the rename, while the old target is still there to take permissions from.
    if (const int fd = ::open(source_path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
      keep_permissions(fd, target_path);
      ::close(fd);
    }
  }
  if (::rename(source_path.c_str(), target_path.c_str()) != 0) {
    // rename cannot cross file systems; that case is reported as access denied, not as the general
    // failure that EXDEV would otherwise map to.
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
  attributes = attributes_of(st);
  return true;
}

// Asks the host about this process's own rights, so ownership and a read-only file system count.
// The read-only attribute looks at the mode bits alone, so the two can differ.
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
