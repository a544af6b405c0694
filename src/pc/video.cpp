/*
 * Exposes text memory at the mode's segment, blanks windows and follows CRT controller port
 * writes.
 */
#include "pc/video.h"

namespace platform {

uint8_t* Video::segment_memory(uint16_t segment) {
  return segment == (mode_ == 7 ? 0xB000 : 0xB800) ? memory_.data() : nullptr;
}

void Video::scroll_up(uint8_t /*lines*/, uint8_t attribute, uint8_t left, uint8_t top, uint8_t right,
                      uint8_t bottom) {
  for (int r = top; r <= bottom && r < kRows; ++r)
    for (int c = left; c <= right && c < kColumns; ++c) {
      uint8_t* p = cell(c, r);
      p[0] = ' ';
      p[1] = attribute;
    }
}

void Video::out_port(uint16_t port, uint8_t value) {
  if (port == crt_index_port()) {
    // The index is kept between writes: in colour, a value sent to 3D5h sets the cursor start only
    // after 0Ah went to 3D4h.
    crt_index_ = value;
  } else if (port == crt_index_port() + 1 && crt_index_ == 0x0A) {
    cursor_start_ = value;  // cursor start register
  }
}

}  // namespace platform
