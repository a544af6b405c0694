// The numbered strings' Set DMI Structure requests: the strings of a structure
// changed together in a working copy, and the requests that turn one structure
// into another or add one.
#include <algorithm>
#include <cstring>
#include <map>

#include "bios/keywords.h"
#include "bios/structure_image.h"
#include "bios/structure_requests.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"

namespace bios {

namespace pnp = platform::pnp;

namespace {

Image request(uint8_t command, uint8_t offset, uint32_t mask, uint32_t value, const Image& s) {
  Image r(pnp::kRequestHeaderSize, 0);
  r[pnp::kRequestCommand] = command;
  r[pnp::kRequestFieldOffset] = offset;
  platform::put_dword(r.data() + pnp::kRequestChangeMask, mask);
  platform::put_dword(r.data() + pnp::kRequestChangeValue, value);
  r.insert(r.end(), s.begin(), s.begin() + 4);  // the structure's header: the BIOS finds it by handle
  return r;
}

}  // namespace

Image empty_numbered_structure(uint8_t type, uint16_t handle) {
  return {type, 5, static_cast<uint8_t>(handle), static_cast<uint8_t>(handle >> 8), 0, 0, 0};
}

bool edit_numbered_strings(Image& working, const std::vector<NumberedValue>& values, bool added,
                           size_t& refused, std::string& error) {
  refused = 0;
  if (values.empty()) return true;
  const Keyword& k = *values.front().name->keyword;
  const auto where = [&](size_t i) {
    refused = i;
    return shown(values[i].name->text) + "=" + shown(values[i].value) + ": ";
  };
  if (working[1] < 5) {
    error = where(0) + structure_words(working) + " is too short to count its strings";
    return false;
  }
  auto strings = strings_of(working);
  const unsigned count = working[k.offset];
  if (count > strings.size()) {
    error = where(0) + structure_words(working) + " counts " + std::to_string(count) + " strings but holds " +
            std::to_string(strings.size());
    return false;
  }
  for (size_t i = 0; i < values.size(); ++i)
    if (!printable(values[i].value)) {
      error = where(i) + "a string may not hold control characters";
      return false;
    }
  // The strings as they become, by number; past the count only those given.
  std::map<unsigned, size_t> given;  // number: the setting
  for (size_t i = 0; i < values.size(); ++i) given[values[i].name->number] = i;
  const std::string stem = std::string(k.name) + "-";
  for (const auto& [number, i] : given) {
    if (number <= count + 1 || given.count(number - 1)) continue;
    error = where(i) + (added ? "the flash holds no " + std::string(type_heading(k.type)) + " structure; " +
                                    stem + "1 adds one"
                              : structure_words(working) + " holds " + std::to_string(count) +
                                    " strings: there is no " + stem + std::to_string(number) + "; " + stem +
                                    std::to_string(count + 1) + " adds one");
    return false;
  }
  std::vector<std::string> counted(strings.begin(), strings.begin() + count);
  const std::vector<std::string> uncounted(strings.begin() + count, strings.end());
  for (const auto& [number, i] : given) {
    if (number > counted.size()) counted.resize(number);
    counted[number - 1] = values[i].value;
  }
  // The last strings may go; a string emptied before one that stays would renumber it.
  const size_t total = counted.size();
  while (!counted.empty() && counted.back().empty()) counted.pop_back();
  for (size_t n = 0; n < counted.size(); ++n) {
    if (!counted[n].empty()) continue;
    const auto it = given.find(static_cast<unsigned>(n + 1));
    error = where(it == given.end() ? 0 : it->second) +
            "these strings are numbered by their place: emptying string " + std::to_string(n + 1) + " of " +
            std::to_string(total) + " would renumber the others";
    return false;
  }
  working.resize(working[1]);
  working[k.offset] = static_cast<uint8_t>(counted.size());
  counted.insert(counted.end(), uncounted.begin(), uncounted.end());
  for (const std::string& t : counted) {
    working.insert(working.end(), t.begin(), t.end());
    working.push_back(0);
  }
  if (counted.empty()) working.push_back(0);
  working.push_back(0);
  return true;
}

Image structure_addition(const Image& image) {
  Image add = request(pnp::AddStructure, 0, 0, 0, image);
  add.resize(pnp::kRequestHeaderSize);
  add.insert(add.end(), image.begin(), image.end());
  platform::put_word(add.data() + pnp::kRequestDataLength, static_cast<uint16_t>(image.size()));
  return add;
}

std::vector<Image> structure_rewrite(const Image& old_image, const Image& new_image) {
  return {request(pnp::DeleteStructure, 0, 0, 0, old_image), structure_addition(new_image)};
}

}  // namespace bios
