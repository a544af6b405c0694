#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

namespace platform::terminal_signals {

namespace {

// The handlers' state is global because a signal handler receives nothing but the
// signal: what the handlers read and write must be reachable from them.
//
// What the signal handlers need to give the terminal back: prepared at start-up,
// used with async-signal-safe calls only.
struct SignalRestore {
  volatile sig_atomic_t armed = 0;
  int in_fd = -1, out_fd = -1;
  bool have_termios = false;
  termios saved{};
  char sequence[512]{};
  size_t length = 0;
};
SignalRestore g_restore;

constexpr int kRestoreSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT,
                                   SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,  SIGABRT, SIGSEGV,
                                   SIGBUS,  SIGFPE, SIGILL, SIGWINCH, SIGTSTP};
// The actions the signals had before the program set its own (save_original), put
// back when the terminal is given back (restore_original): kept beside the handlers
// they stand in for, as the free functions that install them keep no object.
struct sigaction g_original[std::size(kHandledSignals)];

// Set by the window-change handler, taken by take_window_change; and the action the
// window-change signal had before (a handler of the host's that is called too).
volatile sig_atomic_t g_window_changed = 0;
struct sigaction g_previous_winch;
int g_wake[2] = {-1, -1};  // a pipe the window-change handler writes a byte into

extern "C" void note_window_change(int signal_number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  g_window_changed = 1;
  if (g_wake[1] >= 0) (void)!::write(g_wake[1], "w", 1);
  errno = saved_errno;
  const struct sigaction& previous = g_previous_winch;
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) previous.sa_sigaction(signal_number, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
    previous.sa_handler(signal_number);
  }
}

void write_restore_sequence() {
  size_t done = 0;
  while (done < g_restore.length) {
    const ssize_t n = ::write(g_restore.out_fd, g_restore.sequence + done, g_restore.length - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

extern "C" void restore_terminal_and_die(int signal_number) {
  if (g_restore.armed) {
    g_restore.armed = 0;
    write_restore_sequence();
    if (g_restore.have_termios) ::tcsetattr(g_restore.in_fd, TCSANOW, &g_restore.saved);
  }
  // The handler was installed with SA_RESETHAND: the signal's own action (end the
  // process, with a core dump where it makes one) follows when the handler returns.
  ::raise(signal_number);
}

}  // namespace

void save_original() {
  for (size_t i = 0; i < std::size(kHandledSignals); ++i)
    ::sigaction(kHandledSignals[i], nullptr, &g_original[i]);
}

void restore_original() {
  for (size_t i = 0; i < std::size(kHandledSignals); ++i)
    ::sigaction(kHandledSignals[i], &g_original[i], nullptr);
  for (int& fd : g_wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void save_modes(int in_fd, int out_fd) {
  g_restore.in_fd = in_fd;
  g_restore.out_fd = out_fd;
  g_restore.have_termios = ::tcgetattr(in_fd, &g_restore.saved) == 0;
}

void set_restore_sequence(const std::string& sequence) {
  g_restore.length = std::min(sequence.size(), sizeof g_restore.sequence);
  std::memcpy(g_restore.sequence, sequence.data(), g_restore.length);
}

void restore_modes() {
  if (g_restore.have_termios) ::tcsetattr(g_restore.in_fd, TCSANOW, &g_restore.saved);
}

void install_restore_handlers() {
  struct sigaction action {};
  action.sa_handler = restore_terminal_and_die;
  sigemptyset(&action.sa_mask);
  for (int s : kRestoreSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESETHAND;
  for (int s : kRestoreSignals) ::sigaction(s, &action, nullptr);
  g_restore.armed = 1;
}

void disarm() { g_restore.armed = 0; }

void watch_window_changes() {
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction winch {};
  winch.sa_sigaction = note_window_change;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_SIGINFO;  // no SA_RESTART: a change ends a wait for input
  g_window_changed = 0;
  ::sigaction(SIGWINCH, &winch, &g_previous_winch);
}

int wake_fd() { return g_wake[0]; }

bool take_window_change() {
  if (g_wake[0] >= 0) {
    char drain[64];
    while (::read(g_wake[0], drain, sizeof drain) > 0) {
    }
  }
  if (!g_window_changed) return false;
  g_window_changed = 0;
  return true;
}

}  // namespace platform::terminal_signals
