// The emulated PC for the fuzz targets, built once per process: a flash store in a
// scratch folder (on a memory file system where there is one, so that its durable
// writes cost nothing), scripted keys, captured output, and the program run on
// them. Each input resets what a run changes instead of building a whole machine:
// the files the last input made go (the scratch folder's file layer knows them),
// the flash store is opened anew over the input's table, and the keys, DOS's
// arena, drives and captured output start afresh. A target so
// runs thousands of inputs a second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "smbios/host_files.h"

namespace fuzz {

// The scratch folder, made once per process and removed at its exit.
const std::string& scratch();
std::string scratch_file(const std::string& name);
// The program's name for a file of the scratch folder (drive C: is that folder).
std::string dos_name(const std::string& name);
void write_bytes(const std::string& path, const uint8_t* data, size_t size);
std::vector<uint8_t> read_bytes(const std::string& path);

// The file layer under the machine's flash store and DOS: the host's files, with
// the names every file operation of a run created in the scratch folder, so that
// the next input's reset removes them.
platform::HostFiles& files();
// The names in the scratch folder now, in order.
std::vector<std::string> scratch_names();

// Resets the machine for a new run: the files the last run made are removed, the
// flash holds `table`, the keys are `keys`. False when the store refuses the
// table (a table that is no table, or one larger than the storage size).
bool boot(const std::vector<uint8_t>& table, uint16_t storage_size, const std::vector<uint16_t>& keys);
// Runs the program with its arguments, as a new run, until it ends or the keys run out.
void run(const std::vector<std::string>& arguments);
// The end of a run: the flash store is closed (its lock given back).
void shut_down();
// The flash on disk must always be a valid table; stops the fuzzer when it is not.
void check_flash();
// The end of an input: everything the input made goes (its files, the flash
// store, the keys, the captured output), so that an input frees
// all it allocates and the fuzzer's leak check stays quiet.
void finish();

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
