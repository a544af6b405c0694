// Structure images: where a structure ends by the SMBIOS rule, and pool records
// taken the SMBIOS way whatever string count their writer used.
#include "bios/structure_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(StructureImage, StructureLengthEndsAtTheTwoNulsAndNeverRunsPastTheBuffer) {
  struct Case {
    Bytes bytes;
    size_t length;
  } cases[] = {
      {{5, 4, 1, 0, 0, 0, 9, 9}, 6},                      // no strings: two NULs
      {{1, 5, 1, 0, 1, 'a', 'b', 0, 0, 9}, 9},            // one string
      {{10, 6, 1, 0, 1, 2, 'a', 0, 'b', 'c', 0, 0}, 12},  // two strings
      {{1, 6, 1, 0, 0, 0, 'a', 0, 0}, 9},                 // zeros in the formatted area are not the end
      {{1, 4, 1, 0, 0}, 0},                               // only one NUL before the end
      {{1, 5, 1, 0, 1, 'a', 'b'}, 0},                     // no terminator at all
      {{1, 2, 1, 0, 0, 0}, 0},                            // length byte below 4
      {{1, 9, 1, 0, 0, 0}, 0},                            // formatted area past the buffer
  };
  for (const auto& c : cases) EXPECT_EQ(bios::structure_length(c.bytes.data(), c.bytes.size()), c.length);
}

TEST(StructureImage, RecordsAreTakenUpToTheirDoubleNulWithMissingNulsAdded) {
  struct Case {
    const char* name;
    Bytes record;
    bool structure;
    Bytes taken;
  } cases[] = {
      {"whole", {1, 5, 1, 0, 1, 'a', 0, 0}, true, {1, 5, 1, 0, 1, 'a', 0, 0}},
      {"bytes after the double NUL",
       {10, 6, 1, 0, 0x83, 1, 'v', 0, 0, 0, 'x'},
       true,
       {10, 6, 1, 0, 0x83, 1, 'v', 0, 0}},
      {"the formatted area alone", {5, 6, 1, 0, 3, 4}, true, {5, 6, 1, 0, 3, 4, 0, 0}},
      {"one NUL after the formatted area", {5, 6, 1, 0, 3, 4, 0}, true, {5, 6, 1, 0, 3, 4, 0, 0}},
      {"cut after its last string's NUL",
       {11, 5, 1, 0, 2, 'a', 0, 'b', 0},
       true,
       {11, 5, 1, 0, 2, 'a', 0, 'b', 0, 0}},
      {"cut inside a string",
       {11, 5, 1, 0, 3, 'a', 0, 'b', 'c'},
       true,
       {11, 5, 1, 0, 3, 'a', 0, 'b', 'c', 0, 0}},
      {"a formatted area longer than the record", {1, 8, 1, 0, 1, 0}, false, {}},
      {"a length byte below 4", {1, 3, 1, 0, 0, 0}, false, {}},
      {"shorter than a header", {1, 4, 1}, false, {}},
  };
  for (const auto& c : cases) {
    Bytes out;
    EXPECT_EQ(bios::normalise_record(c.record.data(), c.record.size(), out), c.structure) << c.name;
    if (c.structure) {
      EXPECT_EQ(out, c.taken) << c.name;
    }
  }
}

}  // namespace
