// The values the forms show and take as texts: each kind over the bytes of a
// formatted area, with the texts dmidecode prints for it, the texts a person types
// (units, case, blanks), the twin a value spills into where the structure holds it,
// and the texts that name no value the field can hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/field_kinds.h"
#include "forms/field_table.h"

namespace {

using editors::TextKind;
using forms::Field;

// The field at 0Ch (two bytes) with a twin dword at 1Ch, over a formatted area of
// `length` bytes (20h holds the twin, 1Ch does not).
constexpr Field kSize =
    forms::with_twin(forms::text_field("Size :", 0x0C, 2, editors::device_size_text), 0x1C, 4);
constexpr Field kSpeed =
    forms::with_twin(forms::text_field("Speed :", 0x0C, 2, editors::speed_text), 0x1C, 4);
constexpr Field kVoltage = forms::text_field("Voltage :", 0x0C, 2, editors::voltage_text);
constexpr Field kRelease = forms::text_field("Release :", 0x0C, 2, editors::release_text);
constexpr Field kRomSize = forms::text_field("ROM :", 0x0C, 2, editors::rom_size_text);
constexpr Field kBytes = forms::text_field("Size :", 0x0C, 8, editors::byte_size_text);
constexpr Field kJedec = forms::text_field("ID :", 0x0C, 2, editors::jedec_id_text);
constexpr Field kHandles = forms::text_field("Handles :", 0x0C, 1, editors::handle_list_text);

std::vector<uint8_t> area(size_t length, std::vector<std::pair<unsigned, uint8_t>> bytes = {}) {
  std::vector<uint8_t> f(length, 0);
  for (auto [at, value] : bytes) f[at] = value;
  return f;
}

// The kinds tested here store their values alike under every SMBIOS version.
constexpr uint8_t kRevision = 0x32;

std::string shown(const Field& f, const std::vector<uint8_t>& bytes) {
  return f.text->show(bytes, f, kRevision);
}

TEST(TextKinds, EachValueShowsAsDmidecodeWritesIt) {
  struct Case {
    const Field* field;
    std::vector<uint8_t> bytes;
    const char* text;
  } cases[] = {
      {&kSize, area(0x20), "No Module Installed"},
      {&kSize, area(0x20, {{0x0C, 0xFF}, {0x0D, 0xFF}}), "Unknown"},
      {&kSize, area(0x20, {{0x0D, 0x10}}), "4 GB"},
      {&kSize, area(0x20, {{0x0C, 0x00}, {0x0D, 0x06}}), "1536 MB"},
      {&kSize, area(0x20, {{0x0C, 0x00}, {0x0D, 0x82}}), "512 kB"},
      {&kSize, area(0x20, {{0x0C, 0xFF}, {0x0D, 0x7F}, {0x1D, 0x80}}), "32 GB"},  // the extended size
      {&kSize, area(0x1C, {{0x0C, 0xFF}, {0x0D, 0x7F}}), "32767 MB"},             // no extended size held
      {&kSpeed, area(0x20), "Unknown"},
      {&kSpeed, area(0x20, {{0x0C, 0x75}, {0x0D, 0x0B}}), "2933 MT/s"},
      {&kSpeed, area(0x20, {{0x0C, 0xFF}, {0x0D, 0xFF}, {0x1C, 0x80}, {0x1D, 0x25}}), "9600 MT/s"},
      {&kVoltage, area(0x0E), "Unknown"},
      {&kVoltage, area(0x0E, {{0x0C, 0xB0}, {0x0D, 0x04}}), "1.2 V"},
      {&kVoltage, area(0x0E, {{0x0C, 0x46}, {0x0D, 0x05}}), "1.35 V"},
      {&kVoltage, area(0x0E, {{0x0C, 0xE8}, {0x0D, 0x03}}), "1.0 V"},
      {&kVoltage, area(0x0E, {{0x0C, 0xD2}, {0x0D, 0x04}}), "1.234 V"},
      {&kRelease, area(0x0E, {{0x0C, 4}, {0x0D, 6}}), "4.6"},
      {&kRelease, area(0x0E, {{0x0C, 0xFF}, {0x0D, 0xFF}}), "Not Supported"},
      {&kRomSize, area(0x0E, {{0x0C, 0x20}}), "32 MB"},
      {&kRomSize, area(0x0E, {{0x0C, 0x30}, {0x0D, 0x40}}), "48 GB"},
      {&kRomSize, area(0x0E, {{0x0D, 0x80}}), "Unknown (8000h)"},
      {&kBytes, area(0x14), "None"},
      {&kBytes,
       area(0x14, {{0x0C, 0xFF},
                   {0x0D, 0xFF},
                   {0x0E, 0xFF},
                   {0x0F, 0xFF},
                   {0x10, 0xFF},
                   {0x11, 0xFF},
                   {0x12, 0xFF},
                   {0x13, 0xFF}}),
       "Unknown"},
      {&kBytes, area(0x14, {{0x10, 0x08}}), "32 GB"},
      {&kJedec, area(0x0E), "Unknown"},
      {&kJedec, area(0x0E, {{0x0C, 0x80}, {0x0D, 0x2C}}), "Bank 1, Hex 0x2C"},
      {&kHandles, area(0x12, {{0x0C, 2}, {0x0D, 0x04}, {0x0F, 0x11}}), "2 (0x0004, 0x0011)"},
      {&kHandles, area(0x0E, {{0x0C, 0}}), "0"},
      {&kHandles, area(0x0F, {{0x0C, 3}, {0x0D, 0x04}}), "3 (0x0004)"},  // no more handles held than bytes
  };
  for (const auto& c : cases) EXPECT_EQ(shown(*c.field, c.bytes), c.text);
}

TEST(TextKinds, TypedTextsGoIntoTheValueAndItsTwin) {
  struct Case {
    const Field* field;
    size_t length;
    const char* typed;
    std::vector<std::pair<unsigned, uint8_t>> expected;  // the bytes that are not zero afterwards
    const char* shown;
  } cases[] = {
      {&kSize, 0x20, "16 GB", {{0x0D, 0x40}}, "16 GB"},
      {&kSize, 0x20, "  16gb ", {{0x0D, 0x40}}, "16 GB"},
      {&kSize, 0x20, "2048", {{0x0D, 0x08}}, "2 GB"},  // MB when no unit is given
      {&kSize, 0x20, "512 kB", {{0x0D, 0x82}}, "512 kB"},
      {&kSize, 0x20, "1024 KB", {{0x0C, 0x01}}, "1 MB"},  // a whole MB in MB
      {&kSize, 0x20, "32 GB", {{0x0C, 0xFF}, {0x0D, 0x7F}, {0x1D, 0x80}}, "32 GB"},
      {&kSize, 0x20, "2 TB", {{0x0C, 0xFF}, {0x0D, 0x7F}, {0x1E, 0x20}}, "2 TB"},
      {&kSize, 0x20, "no module installed", {}, "No Module Installed"},
      {&kSize, 0x20, "Unknown", {{0x0C, 0xFF}, {0x0D, 0xFF}}, "Unknown"},
      {&kSpeed, 0x20, "3200", {{0x0C, 0x80}, {0x0D, 0x0C}}, "3200 MT/s"},
      {&kSpeed, 0x20, "3200 MHz", {{0x0C, 0x80}, {0x0D, 0x0C}}, "3200 MT/s"},
      {&kSpeed,
       0x20,
       "70000 MT/s",
       {{0x0C, 0xFF}, {0x0D, 0xFF}, {0x1C, 0x70}, {0x1D, 0x11}, {0x1E, 0x01}},
       "70000 MT/s"},
      {&kVoltage, 0x0E, "1.35", {{0x0C, 0x46}, {0x0D, 0x05}}, "1.35 V"},
      {&kVoltage, 0x0E, "1.2 v", {{0x0C, 0xB0}, {0x0D, 0x04}}, "1.2 V"},
      {&kVoltage, 0x0E, "1100 mV", {{0x0C, 0x4C}, {0x0D, 0x04}}, "1.1 V"},
      {&kRelease, 0x0E, "5.17", {{0x0C, 5}, {0x0D, 17}}, "5.17"},
      {&kRomSize, 0x0E, "16 MB", {{0x0C, 0x10}}, "16 MB"},
      {&kRomSize, 0x0E, "48 GB", {{0x0C, 0x30}, {0x0D, 0x40}}, "48 GB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The value and its twin start as something else: every byte is set by the text.
    std::vector<uint8_t> bytes(c.length, 0);
    for (size_t i = 0x0C; i < c.length; ++i) bytes[i] = 0x5A;  // bytes 0 to 0Bh stay 0
    ASSERT_EQ(c.field->text->take(c.typed, bytes, *c.field, kRevision), nullptr);
    std::vector<uint8_t> expected(c.length, 0x5A);
    std::fill_n(expected.begin() + 0x0C, c.field->width, 0);
    if (c.field->twin.width != 0 && c.field->twin.offset + c.field->twin.width <= c.length)
      std::fill_n(expected.begin() + c.field->twin.offset, c.field->twin.width, 0);
    for (size_t i = 0; i < 0x0C; ++i) expected[i] = 0;
    for (auto [at, value] : c.expected) expected[at] = value;
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(shown(*c.field, bytes), c.shown);
  }
}

TEST(TextKinds, ATextThatNamesNoValueTheFieldHoldsChangesNothing) {
  // `why`: the reason the field gives, or "" for a text that names none of its values.
  struct Case {
    const Field* field;
    size_t length;
    const char* typed;
    const char* why = "";
  } cases[] = {
      {&kSize, 0x20, "16 parsecs"},
      {&kSize, 0x20, ""},
      {&kSize, 0x20, "1.5 GB"},
      {&kSize, 0x20, "32769 kB"},  // no whole MB, past the kB the word holds
      {&kSize, 0x1C, "32 GB", "Too large: the structure has no extended size"},
      {&kSpeed, 0x1C, "70000", "Too fast: the structure has no extended speed"},
      {&kSpeed, 0x20, "fast"},
      {&kVoltage, 0x0E, "1.2345"},
      {&kVoltage, 0x0E, "70 V"},
      {&kVoltage, 0x0E, "1.5 mV"},
      {&kRelease, 0x0E, "4"},
      {&kRelease, 0x0E, "256.1"},
      {&kRomSize, 0x0E, "20000 MB"},
      {&kRomSize, 0x0E, "16 TB"},
      {&kJedec, 0x0E, "Bank 1, Hex 0x2C"},  // shown only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<uint8_t> bytes(c.length, 0x5A);
    const auto before = bytes;
    const char* why = c.field->text->take(c.typed, bytes, *c.field, kRevision);
    ASSERT_NE(why, nullptr);
    EXPECT_STREQ(why, c.why);
    EXPECT_EQ(bytes, before);
  }
}

}  // namespace
