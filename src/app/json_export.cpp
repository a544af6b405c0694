#include "app/json_export.h"

#include <nlohmann/json.hpp>

#include "app/field_access.h"
#include "bios/keywords.h"
#include "bios/structure_image.h"
#include "editors/registry.h"
#include "pc/flash_transfer.h"
#include "pc/machine.h"
#include "smbios/flash_store.h"
#include "smbios/smbios_types.h"

namespace app {

namespace {

using nlohmann::json;

// Integers a double holds exactly: up to 2^53 - 1.
constexpr uint64_t kExactLimit = (1ull << 53) - 1;

std::string hex_bytes(const uint8_t* data, size_t size) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kHex[data[i] >> 4]);
    out.push_back(kHex[data[i] & 15]);
  }
  return out;
}

json number_value(uint64_t n) {
  if (n <= kExactLimit) return n;
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(n));
  return text;
}

json field_entry(const bios::Image& s, uint8_t revision, const FieldKeyword& k, unsigned item) {
  std::string text, why;
  RawField raw;
  if (!read_field(s, revision, k, item, text, why) || !raw_field(s, k, item, raw)) return nullptr;
  json entry = {{"keyword", k.grouped ? k.name + "." + std::to_string(item) : k.name},
                {"name", field_label(k.type->fields[k.field])},
                {"value", text}};
  if (k.grouped) entry["item"] = item;
  if (raw.is_string)
    entry["string_number"] = raw.string_number;
  else if (raw.number)
    entry["raw"] = number_value(*raw.number);
  else
    entry["raw"] = hex_bytes(raw.bytes.data(), raw.bytes.size());
  return entry;
}

json structure_entry(const bios::Image& s, uint8_t revision) {
  const uint8_t length = s.size() > 1 ? s[1] : 0;
  json entry = {{"handle", bios::image_handle(s)},
                {"type", s[0]},
                {"name", platform::smbios_type_name(s[0])},
                {"length", length}};
  json fields = json::array();
  if (editors::type_registry().find(s[0]))
    for (const FieldKeyword& k : field_keywords()) {
      if (k.type->type != s[0]) continue;
      const unsigned items = k.grouped ? group_items(s, *k.type) : 1;
      for (unsigned item = 1; item <= items; ++item)
        if (json f = field_entry(s, revision, k, k.grouped ? item : 0); !f.is_null()) fields.push_back(f);
    }
  entry["fields"] = fields;
  entry["strings"] = bios::strings_of(s);
  entry["bytes"] = hex_bytes(s.data(), std::min<size_t>(length, s.size()));
  return entry;
}

}  // namespace

std::string table_json(const std::vector<std::vector<uint8_t>>& table, platform::SmbiosVersion version) {
  json structures = json::array();
  for (const bios::Image& s : table) structures.push_back(structure_entry(s, revision_of(version)));
  const json whole = {
      {"schema_version", kJsonSchemaVersion}, {"smbios_version", version.text()}, {"structures", structures}};
  // Strings are the table's bytes: any that are not UTF-8 show U+FFFD.
  return whole.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool export_json(const std::string& file, std::string& message) {
  std::vector<std::vector<uint8_t>> table;
  for (const auto& s : platform::machine().store->structures()) s.append_to(table.emplace_back());
  const std::string text = table_json(table, platform::flash_version());
  if (file == "-") {
    platform::machine().dos.write_stdout(text);
    message.clear();
    return true;
  }
  std::string fault;
  if (!platform::write_whole(file, {text.begin(), text.end()}, fault)) {
    message = file + ": cannot be written: " + fault;
    return false;
  }
  message = "exported " + std::to_string(table.size()) + " structures as JSON to " + file;
  return true;
}

}  // namespace app
