// The key decoder: any bytes a terminal may send, with a key string of a terminal
// description added first. Every key it gives is a key word, and a pause always
// brings it back to its ground state.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "terminal/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Bytes in(data, size);
  platform::KeyDecoder decoder((in.byte() & 1) != 0);
  std::string sequence;
  for (int n = in.byte() % 8; n > 0; --n) sequence += static_cast<char>(in.byte());
  const auto key = static_cast<uint16_t>(in.byte() | (in.byte() << 8));
  decoder.add_sequence(sequence, key);
  std::vector<uint16_t> keys;
  while (in.left() > 0) {
    const uint8_t b = in.byte();
    decoder.feed(b, keys);
  }
  decoder.flush(keys);
  if (decoder.pending()) std::abort();
  for (uint16_t k : keys)
    if (k == 0) std::abort();
  return 0;
}
