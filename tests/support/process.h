// Running the real program, build/tabrix, as a separate process.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace support {

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// Runs `program` with `arguments`, feeding `input` on standard input.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& input = "");

// A running process with pipes on its standard streams.
class Child {
 public:
  Child(const std::string& program, const std::vector<std::string>& arguments);
  ~Child();
  pid_t pid() const { return pid_; }
  void write_input(const std::string& text);
  void close_input();
  // Reads standard output until it contains `text` or `timeout_ms` passes.
  bool wait_for_output(const std::string& text, int timeout_ms);
  void kill(int signal);
  ProcessResult wait();

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string out_text_;
};

std::string tabrix_binary();
std::string source_dir();

}  // namespace support
