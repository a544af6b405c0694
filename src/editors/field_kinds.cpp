#include "editors/field_kinds.h"

#include <algorithm>
#include <cstdio>

namespace editors {

namespace {

const Choice* find(std::span<const Choice> list, uint16_t code) {
  for (const Choice& c : list)
    if (c.code == code) return &c;
  return nullptr;
}

// The step path: the explicit one, or the listed codes in their order.
size_t path_size(const Enumeration& e) { return e.path.empty() ? e.choices.size() : e.path.size(); }
uint16_t path_at(const Enumeration& e, size_t i) { return e.path.empty() ? e.choices[i].code : e.path[i]; }

}  // namespace

const char* listed_text(const Enumeration& e, uint16_t code) {
  const Choice* c = find(e.choices, code);
  return c ? c->text : nullptr;
}

ShownChoice describe(const Enumeration& e, uint16_t code) {
  if (const char* text = listed_text(e, code)) return {text, true};
  if (e.number) {
    const uint64_t n = e.number(code);
    if (n != kNoNumber) return {format_number(n, {.digits = e.digits}), true};
  }
  if (const Choice* c = find(e.other_names, code)) return {c->text, false};
  return {unknown_code(code), false};
}

uint16_t step_choice(const Enumeration& e, uint16_t code, int direction) {
  const size_t n = path_size(e);
  if (n == 0) return code;
  for (size_t i = 0; i < n; ++i) {
    if (path_at(e, i) != code) continue;
    if (direction > 0) return path_at(e, i + 1 < n ? i + 1 : 0);
    return path_at(e, i > 0 ? i - 1 : n - 1);
  }
  if (e.off_path) return e.off_path(code, direction);
  return direction > 0 ? path_at(e, 0) : path_at(e, n - 1);
}

std::string format_number(uint64_t value, const NumberFormat& format) {
  char digits[24];
  std::snprintf(digits, sizeof digits, format.hex ? "%0*llX" : "%0*llu", std::max<int>(format.digits, 1),
                static_cast<unsigned long long>(value));
  return digits;
}

std::string unknown_code(uint32_t code) {
  char text[24];
  std::snprintf(text, sizeof text, code > 0xFF ? "Unknown (%04Xh)" : "Unknown (%02Xh)", code);
  return text;
}

uint64_t size_64k_blocks(uint16_t code) { return 64ull * (code + 1ull); }


const char* const voltage_items[] = {"5V   Supported$", "3.3V Supported$", "2.9V Supported$", ""};

const char* const memory_type_items[] = {
    "Other Memory$",   "Unknown Memory$", "Standard Memory$", "Fast Page Memory$",
    "EDO Memory$",     "Parity Memory$",  "ECC Memory$",      "SIMM$",
    "DIMM$",           "Burst EDO$",      "SDRAM$",           ""};

uint64_t memory_size_mb(uint16_t code) { return code < kFirstLargeMemorySize ? 1ull << code : kNoNumber; }

namespace {

constexpr size_t kLargeMemorySizes = 256 - kFirstLargeMemorySize;

struct MemorySizeTexts {
  char text[kLargeMemorySizes][6];
};

constexpr void put_decimal(char*& out, uint32_t value) {
  char digits[10] = {};
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
}

constexpr MemorySizeTexts make_memory_size_texts() {
  MemorySizeTexts t{};
  for (size_t i = 0; i < kLargeMemorySizes; ++i) {
    const auto code = static_cast<uint32_t>(kFirstLargeMemorySize + i);
    char* out = t.text[i];
    if (code <= 16) {  // 65536 is the widest number that keeps to five cells
      put_decimal(out, 1u << code);
    } else {
      *out++ = '2';
      *out++ = '^';
      put_decimal(out, code);
    }
  }
  return t;
}

constexpr MemorySizeTexts kMemorySizeTexts = make_memory_size_texts();

constexpr std::array<Choice, kLargeMemorySizes> make_memory_size_names() {
  std::array<Choice, kLargeMemorySizes> names{};
  for (size_t i = 0; i < kLargeMemorySizes; ++i)
    names[i] = {static_cast<uint16_t>(kFirstLargeMemorySize + i), kMemorySizeTexts.text[i]};
  return names;
}

}  // namespace

constexpr std::array<Choice, kLargeMemorySizes> memory_size_names = make_memory_size_names();

}  // namespace editors
