// DOS's memory arena, standard output and error, and its error codes. Drives and
// names, the directory search and the file services are in dos_names.cpp,
// dos_find.cpp and dos_files.cpp.
#include "pc/dos.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "pc/dos_host.h"

namespace platform {

uint8_t dos_attributes(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return Dos::kDirectory;
  if (!S_ISREG(st.st_mode)) return Dos::kDevice;
  return static_cast<uint8_t>(Dos::kArchive | ((st.st_mode & 0222) == 0 ? Dos::kReadOnly : 0));
}

Dos::Dos(HostFiles& files) : memory_(kConventionalMemory), files_(files) {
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
  const size_t top = blocks_.empty() ? kResidentSize : blocks_.back().offset + blocks_.back().size;
  return top >= memory_.size() ? 0 : static_cast<uint32_t>(memory_.size() - top);
}

uint8_t* Dos::far_alloc(size_t bytes) {
  if (bytes == 0) bytes = 1;
  size_t at = kResidentSize;
  auto it = blocks_.begin();
  for (; it != blocks_.end(); ++it) {
    if (it->offset - at >= bytes) break;
    at = it->offset + it->size;
  }
  if (it == blocks_.end() && (at > memory_.size() || memory_.size() - at < bytes)) return nullptr;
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
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void Dos::critical(uint16_t error) {
  last_error_ = error;
  if (critical_error_handler) critical_error_handler();
}

std::string Dos::error_text(uint16_t error) {
  switch (error) {
    case kFileNotFound: return "File not found";
    case kPathNotFound: return "Path not found";
    case kTooManyOpenFiles: return "Too many open files";
    case kAccessDenied: return "Access denied";
    case kInvalidDrive: return "Invalid drive";
    case kDriveNotReady: return "Drive not ready";
    case kWriteFault: return "Write fault";
    case kReadFault: return "Read fault";
    case kDiskFull: return "Disk full";
    case kFileExists: return "File exists";
    default: {
      char code[16];
      std::snprintf(code, sizeof code, "DOS error %02Xh", error & 0xFF);
      return code;
    }
  }
}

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

}  // namespace platform
