#include "platform/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace platform {

Dos::Dos() : memory_(kConventionalMemory), limit_(kConventionalMemory) {
  char buf[PATH_MAX];
  host_cwd_ = ::getcwd(buf, sizeof buf) ? buf : "/";
}

uint32_t Dos::free_memory() const {
  const size_t top = blocks_.empty() ? kResidentSize : blocks_.back().offset + blocks_.back().size;
  return top >= limit_ ? 0 : static_cast<uint32_t>(limit_ - top);
}

void Dos::set_free_memory(uint32_t bytes) {
  const size_t top = blocks_.empty() ? kResidentSize : blocks_.back().offset + blocks_.back().size;
  limit_ = std::min<size_t>(memory_.size(), top + bytes);
}

uint8_t* Dos::far_alloc(size_t bytes) {
  if (bytes == 0) bytes = 1;
  size_t at = kResidentSize;
  auto it = blocks_.begin();
  for (; it != blocks_.end(); ++it) {
    if (it->offset - at >= bytes) break;
    at = it->offset + it->size;
  }
  if (it == blocks_.end() && (at > limit_ || limit_ - at < bytes)) return nullptr;
  blocks_.insert(it, Block{at, bytes});
  return memory_.data() + at;
}

void Dos::far_free(uint8_t* block) {
  if (!block) return;
  const size_t offset = static_cast<size_t>(block - memory_.data());
  std::erase_if(blocks_, [&](const Block& b) { return b.offset == offset; });
}

void Dos::write_stdout(std::string_view text) {
  if (capturing_) {
    captured_.append(text);
    return;
  }
  while (!text.empty()) {
    const ssize_t n = ::write(1, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
}

std::string Dos::current_directory(char drive) const {
  if (drive != 'C') return "";
  std::string dir = host_cwd_.substr(1);
  std::replace(dir.begin(), dir.end(), '/', '\\');
  return dir;
}

std::string Dos::host_path(const std::string& dos_name) const {
  std::string name = dos_name;
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.size() >= 2 && name[1] == ':') {
    const char drive = static_cast<char>(name[0] & ~0x20);
    if (drive != 'C') return "";  // no such drive
    name = name.substr(2);
    if (name.empty() || name[0] != '/') name = host_cwd_ + "/" + name;
  } else if (name.empty() || name[0] != '/') {
    name = host_cwd_ + "/" + name;
  }
  return name;
}

bool Dos::change_directory(const std::string& name) {
  const std::string path = host_path(name);
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  char buf[PATH_MAX];
  if (!::realpath(path.c_str(), buf)) return false;
  host_cwd_ = buf;
  return true;
}

int Dos::open_file(const std::string& name, Access access) {
  const std::string path = host_path(name);
  if (path.empty()) return -1;
  const int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -1;
  return ::open(path.c_str(), flags | O_CLOEXEC);
}

int Dos::create_file(const std::string& name) {
  const std::string path = host_path(name);
  if (path.empty()) return -1;
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

long Dos::read_file(int handle, void* buffer, size_t bytes) {
  size_t done = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (done < bytes) {
    const ssize_t n = ::read(handle, p + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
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
    const ssize_t n = ::write(handle, p + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

bool Dos::close_file(int handle) { return handle >= 0 && ::close(handle) == 0; }

}  // namespace platform
