// The DOS directory search (functions 4Eh and 4Fh) over host directories, with the
// DOS wildcard rules.
#include "pc/dos.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>

#include "pc/dos_host.h"
#include "pc/text.h"

namespace platform {

namespace {

// A name's two parts for the wildcard rule: the extension follows the last ".",
// unless that "." leads the name ("." and ".." and ".profile" have none).
void split_name(std::string_view name, std::string_view& base, std::string_view& ext) {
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
    if (p != '?' && upper_case(p) != upper_case(part[i])) return false;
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
  date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

Dos::DirEntry entry_of(const std::string& name, const struct stat& st) {
  Dos::DirEntry e;
  e.attribute = dos_attributes(st);
  dos_date_time(st.st_mtime, e.date, e.time);
  e.size = S_ISDIR(st.st_mode)         ? 0
           : st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu
                                       : static_cast<uint32_t>(st.st_size);
  e.name = name;
  return e;
}

}  // namespace

bool Dos::matches(std::string_view pattern, std::string_view name) {
  std::string_view pbase, pext, nbase, next;
  split_name(pattern, pbase, pext);
  split_name(name, nbase, next);
  return part_matches(pbase, nbase) && part_matches(pext, next);
}

bool Dos::find_first(const std::string& pattern, uint8_t attributes, DirEntry& entry) {
  found_.clear();
  next_found_ = 0;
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
  if (!unreadable_directories.count(dir)) d = ::opendir(dir.c_str());
  if (!d) {
    const int e = unreadable_directories.count(dir) ? EIO : errno;
    if (e == ENOENT || e == ENOTDIR) {
      fail(kPathNotFound);
    } else {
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
    if (::stat(join(dir, {name}).c_str(), &st) != 0) continue;   // gone, or a dangling link
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;  // devices, pipes, sockets
    if (S_ISDIR(st.st_mode) && !(attributes & kDirectory)) continue;
    (dot ? dots : others).push_back(entry_of(name, st));
  }
  ::closedir(d);
  std::sort(dots.begin(), dots.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name.size() < b.name.size(); });
  std::sort(others.begin(), others.end(), [](const DirEntry& a, const DirEntry& b) {
    const auto lower = [](const std::string& s) {
      std::string t = s;
      for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return t;
    };
    const std::string la = lower(a.name), lb = lower(b.name);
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

}  // namespace platform
