// A pseudo-terminal for presenter tests: the program side (the slave) is the
// terminal the presenter draws on; a thread keeps everything it writes, and the
// test types keys into the master side.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace support {

class PseudoTerminal {
 public:
  // `read_now` false: the reading thread starts with start_reading(), so that a
  // test can fork first (a child forked while another thread runs may find the
  // allocator's lock held, as the sanitizers' allocator shows).
  PseudoTerminal(int columns, int rows, bool read_now = true) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
      throw std::runtime_error("no pseudo-terminal");
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal");
    resize(columns, rows);
    if (read_now) start_reading();
  }
  ~PseudoTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    ::close(slave_);
    ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  void start_reading() {
    if (!reader_.joinable()) reader_ = std::thread([this] { read_loop(); });
  }
  int fd() const { return slave_; }  // the terminal as the program sees it
  void resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  // Keys, as the terminal would send them.
  void type(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

  // Everything written to the terminal since the last call. A marker written
  // after the program's output shows where that output ends.
  std::string take() {
    const std::string marker = "\x01"
                               "end-of-output-" +
                               std::to_string(++markers_) + "\x01";
    (void)!::write(slave_, marker.data(), marker.size());
    std::unique_lock<std::mutex> lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::seconds(10),
                           [&] { return received_.find(marker) != std::string::npos; }))
      throw std::runtime_error("the terminal's output did not arrive");
    const size_t at = received_.find(marker);
    std::string out = received_.substr(0, at);
    received_.erase(0, at + marker.size());
    return out;
  }

 private:
  void read_loop() {
    char buffer[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      received_.append(buffer, static_cast<size_t>(n));
      arrived_.notify_all();
    }
  }

  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string received_;
  int markers_ = 0;
};

// Terminal bytes for a failure message: Esc as \e, other control bytes as ^X.
inline std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1B)
      out += "\\e";
    else if (c < 0x20 || c == 0x7F)
      out += "^" + std::string(1, static_cast<char>(c ^ 0x40));
    else
      out += static_cast<char>(c);
  }
  return out;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_.c_str(), old_.c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

}  // namespace support
