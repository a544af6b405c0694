/*
 * Turns the command line's options into an installed machine. The store's path comes first, then a
 * check whether the file is there, which decides between an error, new directories and a plain
 * open. The machine is built around the store only once that is open, so a failure installs
 * nothing.
 */
#include "terminal/boot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "pc/machine.h"
#include "smbios/sample_machine.h"
#include "terminal/line_keys.h"
#include "terminal/terminal_presenter.h"

namespace platform {

namespace {
// Makes each prefix in turn: /a/b/c gives /a, /a/b, then /a/b/c. The search starts one past the
// last slash, so the leading one yields no empty prefix, and EEXIST counts as success.
bool make_directories(const std::string& dir) {
  std::string path;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    path = dir.substr(0, pos);
    if (path.empty()) continue;
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}
}  // namespace

bool boot_machine(const Options& options, const StoreCreation& creation, std::string& error,
                  HostFiles& files) {
  bool is_default = false;
  const std::string path = flash_path(options, is_default, error);
  if (path.empty()) return false;
  // stat follows symbolic links: a link to a store that is not there yet names a missing store.
  FileStatus st;
  // Only ENOENT means missing; after other failures the open goes ahead and decides.
  const bool missing = files.status(path, st) != 0 && errno == ENOENT;
  if (missing && !creation.allowed) {
    error = "flash store " + path +
            " does not exist: bring a table with --import FILE, or start tabrix (the menus) once to "
            "create it holding the built-in sample machine";
    return false;
  }
  if (is_default && missing) {
    const std::string dir = path.substr(0, path.find_last_of('/'));
    if (!make_directories(dir)) {
      error = "flash store " + path + ": cannot create the directory " + dir + ": " + std::strerror(errno);
      return false;
    }
  }
  const std::optional<uint16_t> storage_size =
      options.storage_size_given ? std::optional<uint16_t>(options.storage_size) : std::nullopt;
  auto store = FlashStore::open(
      path, storage_size, creation.table ? *creation.table : sample_machine_table(), error, files,
      creation.look_only ? FlashStore::Use::Look : FlashStore::Use::Change, creation.replacing);
  if (!store) return false;
  auto m = std::make_unique<Machine>(std::move(store));
  m->video.set_mode(options.mono ? 7 : 3);
  m->speaker.real_time = true;
  m->keyboard.set_source(std::make_unique<LineKeys>());
  // The presenter refers to the machine's own video and keyboard, so the machine must exist first.
  m->presenter = std::make_unique<TerminalPresenter>(m->video, m->keyboard);
  install_machine(std::move(m));
  return true;
}

}  // namespace platform
