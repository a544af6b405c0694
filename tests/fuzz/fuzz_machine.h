// The emulated PC for the fuzz targets: a flash store in a scratch folder (on a
// memory file system where there is one, so that its durable writes cost
// nothing), scripted keys, captured output, and the program run on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The scratch folder, made once per process and removed at its exit.
const std::string& scratch();
// Empties it (what the program saved for the last input).
void clear_scratch();
std::string scratch_file(const std::string& name);
// The program's name for a file of the scratch folder (drive C: is that folder).
std::string dos_name(const std::string& name);
void write_bytes(const std::string& path, const uint8_t* data, size_t size);
std::vector<uint8_t> read_bytes(const std::string& path);

// Installs a machine whose flash holds `table`, with drives C: and D: over the
// scratch folder; false when the store refuses the table (a table that is no
// table, or one larger than the storage size).
bool boot(const std::vector<uint8_t>& table, uint16_t storage_size, const std::vector<uint16_t>& keys);
// Runs the program with its arguments, as a new run, until it ends or the keys run out.
void run(const std::vector<std::string>& arguments);
// The flash on disk must always be a valid table; stops the fuzzer when it is not.
void check_flash();
// Removes the machine.
void shut_down();

// A stream of the input's bytes, read front to back, zeros once it is used up.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  size_t left() const { return size_ - at_; }
  const uint8_t* rest() const { return data_ + at_; }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

// A key the program acts on somewhere (or a typed character), chosen by a byte.
uint16_t key_from(uint8_t byte);

}  // namespace fuzz
