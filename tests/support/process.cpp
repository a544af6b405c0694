/*
 * Runs a program as a child process with pipes on its standard streams and gathers its output and
 * exit status. The constructor forks and starts it; wait closes its input, reads the remaining
 * output and reaps it. Output that wait_for_output has consumed is kept in out_text_, so the
 * result of wait still holds it.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace support {

namespace {
// Blocks until each write end of the pipe is closed, normally when the child exits.
std::string drain(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  return text;
}
}  // namespace

std::string tabrix_binary() { return TABRIX_BINARY; }
std::string source_dir() { return TABRIX_SOURCE_DIR; }

Child::Child(const std::string& program, const std::vector<std::string>& arguments) {
  int in[2], out[2], err[2];
  if (::pipe(in) || ::pipe(out) || ::pipe(err)) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // After dup2 the originals must go: a child holding its own copy of in[1] would never see the
    // end of its input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // execv needs the closing null. It returns only on failure, and the child then exits with 127.
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
}

Child::~Child() {
  // wait sets pid_ to -1, so a child already reaped is not signalled again.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, out_, err_})
    if (fd >= 0) ::close(fd);
}

void Child::write_input(const std::string& text) {
  if (in_ >= 0) (void)!::write(in_, text.data(), text.size());
}

void Child::close_input() {
  if (in_ >= 0) ::close(in_);
  // Makes a second call harmless, as when wait follows an explicit close_input.
  in_ = -1;
}

bool Child::wait_for_output(const std::string& text, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (out_text_.find(text) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check above.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[1024];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    // At end of output no more can come, so the answer is final.
    if (n <= 0) return out_text_.find(text) != std::string::npos;
    out_text_.append(buf, static_cast<size_t>(n));
  }
  return true;
}

void Child::kill(int signal) { ::kill(pid_, signal); }

ProcessResult Child::wait() {
  // A program that reads its input to the end would otherwise not finish.
  close_input();
  ProcessResult r;
  // Reading comes before waitpid because a child blocked on a full pipe cannot exit.
  r.out = out_text_ + drain(out_);
  r.err = drain(err_);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  // A child ended by SIGKILL (9) gives 137.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& input) {
  Child child(program, arguments);
  child.write_input(input);
  return child.wait();
}

}  // namespace support
