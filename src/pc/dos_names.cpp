// DOS drives and names: the drive table, the current directory of each drive,
// and how a DOS name becomes a host path (case-blind, never above a drive's root).
#include "pc/dos.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>

#include "pc/dos_host.h"
#include "pc/text.h"

namespace platform {

void Dos::map_drive(char letter, const std::string& host_root) {
  letter = upper_case(letter);
  if (letter < 'A' || letter > 'Z') return;
  Drive d;
  d.root = host_root.empty() ? "/" : host_root;
  while (d.root.size() > 1 && d.root.back() == '/') d.root.pop_back();
  drives_[letter] = d;
}

void Dos::set_drive_ready(char letter, bool ready) {
  letter = upper_case(letter);
  if (letter < 'A' || letter > 'Z') return;
  drives_[letter].ready = ready;
}

bool Dos::locate(const std::string& name, Location& where, bool report_critical) {
  std::string_view rest = name;
  char letter = current_drive_;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    letter = upper_case(rest[0]);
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

std::string Dos::join(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const auto& p : parts) {
    if (path.empty() || path.back() != '/') path += '/';
    path += p;
  }
  return path;
}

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
  if (!const_cast<Dos*>(this)->locate(dos_name, where, false)) return "";
  return host_of(where);
}

std::string Dos::name_of_host_file(const std::string& path) const {
  char best = 0;
  size_t best_root = 0;
  for (const auto& [letter, drive] : drives_) {
    if (!drive.ready || drive.root.empty()) continue;
    const std::string& root = drive.root;
    const bool holds = root == "/" ? path.size() > 1 && path[0] == '/'
                                   : path.size() > root.size() + 1 &&
                                         path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
    if (holds && (best == 0 || root.size() > best_root)) {
      best = letter;
      best_root = root.size();
    }
  }
  if (!best) return "";
  std::string rest = path.substr(best_root == 1 ? 1 : best_root + 1);
  for (char& c : rest)
    if (c == '/') c = '\\';
  return std::string(1, best) + ":\\" + rest;
}

std::string Dos::current_directory(char drive) const {
  const auto it = drives_.find(upper_case(drive));
  if (it == drives_.end() || !it->second.ready) return "";
  std::string dir;
  for (const auto& p : it->second.cwd) {
    if (!dir.empty()) dir += '\\';
    dir += p;
  }
  return dir;
}

bool Dos::get_current_directory(char drive, std::string& directory) {
  drive = upper_case(drive);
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
  drives_[where.drive].cwd = where.parts;
  last_error_ = kNoError;
  return true;
}

}  // namespace platform
