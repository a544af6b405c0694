// The DOS the program runs on: the conventional-memory arena with its free-memory
// figure, standard output, and file services over the host file system.
//
// DOS names: "X:" names a drive (C: is the host root), "\" and "/" both separate
// directories, and a name without a drive or a leading separator is relative to
// the current directory of the current drive. A host path such as "/tmp/a.dmi"
// is therefore also a valid DOS name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Dos {
 public:
  static constexpr uint32_t kConventionalMemory = 640 * 1024;
  static constexpr uint32_t kResidentSize = 112 * 1024;  // DOS, drivers and the program image

  Dos();

  // Memory: bytes free above the highest allocated block, as a heap reports them.
  uint32_t free_memory() const;
  void set_free_memory(uint32_t bytes);  // test doubles: a machine with less memory
  uint8_t* far_alloc(size_t bytes);      // nullptr when the arena cannot hold it
  void far_free(uint8_t* block);

  // Standard output. The real machine writes to file descriptor 1; a capturing
  // machine keeps the text.
  void write_stdout(std::string_view text);
  void capture_stdout(bool on) { capturing_ = on; }
  const std::string& captured_stdout() const { return captured_; }

  // Files. Handles are small integers; -1 reports a failure.
  enum class Access { Read, ReadWrite, Write };
  int open_file(const std::string& name, Access access);
  int create_file(const std::string& name);  // create or truncate, for writing
  long read_file(int handle, void* buffer, size_t bytes);
  long write_file(int handle, const void* buffer, size_t bytes);
  bool close_file(int handle);

  // Drives and directories.
  char current_drive() const { return current_drive_; }
  std::string current_directory(char drive) const;  // without drive and leading "\"
  bool change_directory(const std::string& name);
  std::string host_path(const std::string& dos_name) const;

  // The program's critical-error handler; DOS calls it when a device fails.
  std::function<void()> critical_error_handler;

 private:
  struct Block {
    size_t offset, size;
  };
  std::vector<uint8_t> memory_;
  std::vector<Block> blocks_;  // sorted by offset
  size_t limit_;
  bool capturing_ = false;
  std::string captured_;
  char current_drive_ = 'C';
  std::string host_cwd_;  // current directory of C:, as a host path
};

}  // namespace platform
