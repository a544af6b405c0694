// Bytes the terminal receives from the real program: one move of the main menu's
// highlight (Right) against a full repaint of the 80 x 25 screen (what a window
// change costs). Runs build/tabrix on a pseudo-terminal with a fresh flash store,
// for a few terminal types. Not a test: it prints numbers.
//
//   presenter_bench [PATH-TO-TABRIX]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Reads what the program writes until it has been quiet for `quiet_ms` (at most
// ten seconds in all).
std::string read_until_quiet(int fd, int quiet_ms = 250) {
  std::string out;
  char buffer[8192];
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, quiet_ms) <= 0) break;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

void send(int fd, const std::string& keys) { (void)!::write(fd, keys.data(), keys.size()); }

struct Result {
  size_t first = 0, fewest = 0, mean = 0, most = 0, repaint = 0;
  bool ok = false;
};

Result measure(const std::string& tabrix, const char* term, bool mono) {
  Result r;
  char flash_dir[] = "/tmp/tabrix-bench.XXXXXX";
  if (!::mkdtemp(flash_dir)) return r;
  const std::string flash = std::string(flash_dir) + "/flash.smbios";
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return r;
  if (child == 0) {
    ::setenv("TERM", term, 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::unsetenv("NO_COLOR");
    std::vector<const char*> argv = {tabrix.c_str(), "--flash", flash.c_str()};
    if (mono) argv.push_back("--mono");
    argv.push_back(nullptr);
    ::execv(tabrix.c_str(), const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  const std::string first = read_until_quiet(master, 500);
  r.first = first.size();
  // The terminal sends the cursor keys in application mode once the program asks.
  const std::string right = "\x1bOC";
  // Twice round the four items: each move shifts the highlight and draws the new
  // item's panel.
  const int kMoves = 8;
  size_t total = 0;
  for (int i = 0; i < kMoves; ++i) {
    send(master, right);
    const size_t n = read_until_quiet(master).size();
    r.fewest = i == 0 ? n : std::min(r.fewest, n);
    r.most = std::max(r.most, n);
    total += n;
  }
  r.mean = total / kMoves;
  ::kill(child, SIGWINCH);  // a window change: everything is drawn again
  r.repaint = read_until_quiet(master).size();
  send(master, "\x1b");
  read_until_quiet(master, 100);
  send(master, "y");
  read_until_quiet(master);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  ::unlink(flash.c_str());
  ::rmdir(flash_dir);
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && r.first > 0;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef TABRIX_BINARY
  std::string tabrix = TABRIX_BINARY;
#else
  std::string tabrix = "build/tabrix";
#endif
  if (argc > 1) tabrix = argv[1];
  std::printf("Bytes written to the terminal (80 x 25):\n");
  std::printf("%-24s %12s %30s %13s\n", "terminal", "first screen", "menu move: fewest/mean/most",
              "full repaint");
  struct {
    const char* term;
    bool mono;
    const char* label;
  } const runs[] = {{"xterm-256color", false, "xterm-256color"},
                    {"tmux-256color", false, "tmux-256color"},
                    {"screen", false, "screen (8 colours)"},
                    {"xterm-256color", true, "xterm-256color --mono"}};
  int failures = 0;
  for (const auto& run : runs) {
    const Result r = measure(tabrix, run.term, run.mono);
    if (!r.ok) {
      std::printf("%-24s failed to run %s\n", run.label, tabrix.c_str());
      ++failures;
      continue;
    }
    std::printf("%-24s %12zu %14zu /%5zu /%5zu %13zu\n", run.label, r.first, r.fewest, r.mean, r.most,
                r.repaint);
  }
  return failures == 0 ? 0 : 1;
}
