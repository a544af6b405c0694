#include "pc/equipment.h"

#include <algorithm>

#include "pc/machine.h"

namespace platform {

uint16_t equipment_list() {
  const Machine& m = machine();
  uint16_t word = m.video.mode() == 7 ? 0x0030 : 0x0020;
  const unsigned drives = std::min(m.diskette_drives, 4u);
  if (drives > 0) word = static_cast<uint16_t>(word | 0x0001 | ((drives - 1) << 6));
  return word;
}

unsigned diskette_drive_count(uint16_t equipment) {
  return (equipment & 0x0001) ? ((equipment >> 6) & 3u) + 1 : 0;
}

}  // namespace platform
