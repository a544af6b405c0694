#include "terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "terminal/terminal_presenter.h"
#include "terminal/terminal_signals.h"

namespace platform {

int TerminalPresenter::read_input(int timeout_ms) {
  if (!active()) return kNoInput;
  for (;;) {
    if (terminal_signals::take_window_change()) {
      follow_window_size();
      return kResized;
    }
    pollfd fds[2] = {{config_.in_fd, POLLIN, 0}, {terminal_signals::wake_fd(), POLLIN, 0}};
    ++input_waits_;
    const int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;  // a signal: a window change is taken above
      return kClosed;
    }
    if (ready == 0) return kNoInput;
    if (fds[1].revents & POLLIN) continue;
    unsigned char byte = 0;
    const ssize_t n = ::read(config_.in_fd, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return kClosed;  // end of input or an error: the terminal has gone away
  }
}

std::optional<uint16_t> TerminalKeys::next_key(int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  presenter_.present();
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  KeyDecoder& decoder = presenter_.decoder();
  std::vector<uint16_t> keys;
  for (;;) {
    while (!queue_.empty()) {
      const uint16_t key = queue_.front();
      queue_.pop_front();
      // While the window is too small nobody sees what a key would do: only
      // Ctrl-C counts, and ends the program.
      if (presenter_.showing_notice()) {
        if (key == 0x2E03) presenter_.interrupt();
        continue;
      }
      return key;
    }
    int wait = -1;  // until a byte or a window change arrives
    if (decoder.pending()) {
      wait = presenter_.escape_delay();
    } else if (timeout_ms >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left <= 0 ? 0 : static_cast<int>(left);
    }
    const int c = presenter_.read_input(wait);
    if (c == TerminalPresenter::kResized) continue;
    if (c == TerminalPresenter::kClosed) {
      // Nobody can type any more: as a hang-up ends the program, or Esc where
      // the presenter leaves signals alone.
      presenter_.hang_up();
      return 0x011B;
    }
    if (c == TerminalPresenter::kNoInput) {
      if (!presenter_.active()) return std::nullopt;
      if (decoder.pending())
        decoder.flush(keys);
      else if (timeout_ms >= 0 && Clock::now() >= deadline)
        return std::nullopt;
    } else {
      decoder.feed(static_cast<unsigned char>(c), keys);
    }
    queue_.insert(queue_.end(), keys.begin(), keys.end());
    keys.clear();
  }
}

}  // namespace platform
