// Writes the real-machine tables of the test support as dmidecode dumps, for the
// end-to-end tests: `real_table_dump 27 FILE` (the SMBIOS 2.7 desktop),
// `real_table_dump 3 FILE` (the 3.x machine), or `real_table_dump 3-dangling FILE`
// (the 3.x machine with its chassis as some real tables have it: no version, and an
// asset tag whose string number 3 points past the two strings the set holds).
#include <cstdio>
#include <string>

#include "support/real_tables.h"
#include "support/scripted_machine.h"

int main(int argc, char** argv) {
  const std::string which = argc == 3 ? argv[1] : "";
  if (which != "27" && which != "3" && which != "3-dangling") {
    std::fprintf(stderr, "usage: real_table_dump 27|3|3-dangling FILE\n");
    return 2;
  }
  auto table = which == "27" ? support::desktop27_machine() : support::server3_machine();
  if (which == "3-dangling")
    for (auto& s : table)
      if (s.type() == 3) {
        s.formatted[6] = 0;  // version
        s.formatted[8] = 3;  // asset tag
      }
  const auto bytes = platform::serialize_table(table);
  support::write_file(argv[2], which == "27"
                                   ? support::dump_2x(bytes, 2, 7, static_cast<uint16_t>(table.size()))
                                   : support::dump_3x(bytes, 3, 2, 0));
  return 0;
}
