#include "app/field_commands.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "bios/keywords.h"
#include "bios/pool_programming.h"
#include "bios/structure_image.h"
#include "bios/structure_requests.h"
#include "pc/flash_transfer.h"
#include "pc/machine.h"

namespace app {

namespace {

using bios::Image;

void say(const std::string& text) { platform::machine().dos.write_stderr("tabrix: " + text + "\n"); }

// The structures of the flash as the BIOS delivers them, in its chain's order.
std::vector<Image> read_structures(bios::Dmi& dmi) {
  std::vector<Image> table;
  bios::walk_bios_structures(dmi, [&] {
    const uint8_t* s = bios::StructureBuffer();
    const size_t length = bios::structure_length(s, dmi.dmiStorageSize);
    if (length == 0) return false;
    table.emplace_back(s, s + length);
    return true;
  });
  return table;
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// KEYWORD=VALUE; the keyword loses the blanks around it, the value keeps its own.
bool split_setting(const std::string& text, const std::string& origin, Setting& out, std::string& message) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || trimmed(text.substr(0, equals)).empty()) {
    message = origin + "'" + text + "' is not KEYWORD=VALUE";
    return false;
  }
  out.field = trimmed(text.substr(0, equals));
  out.value = text.substr(equals + 1);
  if (!out.value.empty() && out.value.back() == '\r') out.value.pop_back();
  out.origin = origin;
  return true;
}

// "oem-string-2:0B00h" and the like name one place: the keyword, its string's
// number and the structure picked.
using Place = std::tuple<const bios::Keyword*, unsigned, uint16_t>;

}  // namespace

int gather_settings(const platform::Options& options, std::vector<Setting>& settings, std::string& message) {
  settings.clear();
  for (const std::string& file : options.set_files) {
    std::vector<uint8_t> bytes;
    std::string fault;
    if (!platform::read_input_file(file, bytes, fault)) {
      message = file + ": cannot be read: " + fault;
      return 2;
    }
    const std::string text(bytes.begin(), bytes.end());
    size_t at = 0;
    for (unsigned line = 1; at < text.size(); ++line) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string row = text.substr(at, end - at);
      at = end + 1;
      const std::string content = trimmed(row);
      if (content.empty() || content[0] == '#') continue;
      Setting s;
      if (!split_setting(row.substr(row.find_first_not_of(" \t")), file + ":" + std::to_string(line) + ": ",
                         s, message))
        return 1;
      settings.push_back(std::move(s));
    }
  }
  for (const std::string& given : options.sets) {
    Setting s;
    if (!split_setting(given, "", s, message)) return 1;
    s.origin = "";
    settings.push_back(std::move(s));
  }
  return 0;
}

std::string keyword_list() {
  std::string out;
  for (const bios::Keyword& k : bios::keywords()) out += bios::listed_name(k) + "\n";
  return out;
}

int apply_settings(bios::Dmi& dmi, const std::vector<Setting>& settings, bool quiet) {
  const std::vector<Image> table = read_structures(dmi);
  const platform::SmbiosVersion version = platform::flash_version();

  // Each place once, with the value of its last setting, in the order first given.
  struct Change {
    bios::FieldName name;
    const Image* structure;
    std::string value, origin;
  };
  std::vector<Change> changes;
  std::map<Place, size_t> seen;
  for (const Setting& s : settings) {
    bios::FieldName name;
    std::string error;
    std::vector<const Image*> picked;
    if (!bios::parse_field_name(s.field, name, error) || !bios::pick_structures(table, name, picked, error)) {
      say(s.origin + error + "; the flash was not changed");
      return 1;
    }
    if (picked.size() > 1) {
      std::string choices;
      for (size_t i = 0; i < picked.size(); ++i)
        choices += std::string(i == 0                   ? ""
                               : i + 1 == picked.size() ? " or "
                                                        : ", ") +
                   s.field + ":" + std::to_string(i + 1) + " (handle " +
                   bios::hex_handle(bios::image_handle(*picked[i])) + ")";
      say(s.origin + s.field + ": the flash holds " + std::to_string(picked.size()) + " " +
          bios::type_heading(name.keyword->type) + " structures; name one as " + choices +
          "; the flash was not changed");
      return 1;
    }
    const Place place{name.keyword, name.number, bios::image_handle(*picked[0])};
    if (const auto it = seen.find(place); it != seen.end()) {
      changes[it->second].value = s.value;
      changes[it->second].origin = s.origin;
      continue;
    }
    seen[place] = changes.size();
    changes.push_back({name, picked[0], s.value, s.origin});
  }

  // The requests, in the order the fields were given; numbered strings change a
  // working copy of their structure, written back whole after the others.
  std::vector<Image> requests;
  std::vector<size_t> owner;  // the change each request carries out
  std::map<uint16_t, Image> rewritten;
  for (size_t i = 0; i < changes.size(); ++i) {
    const Change& c = changes[i];
    std::string error;
    bool ok = true;
    if (c.name.keyword->kind == bios::FieldKind::NumberedString) {
      const uint16_t handle = bios::image_handle(*c.structure);
      auto it = rewritten.try_emplace(handle, *c.structure).first;
      ok = bios::edit_numbered_string(it->second, c.name, c.value, error);
    } else {
      ok = bios::field_requests(*c.structure, c.name, c.value, version, requests, error);
      owner.resize(requests.size(), i);
    }
    if (!ok) {
      say(c.origin + error + "; the flash was not changed");
      return 1;
    }
  }
  for (const Image& s : table) {
    const auto it = rewritten.find(bios::image_handle(s));
    if (it == rewritten.end() || it->second == s) continue;
    size_t last = 0;
    for (size_t i = 0; i < changes.size(); ++i)
      if (bios::image_handle(*changes[i].structure) == it->first) last = i;
    for (Image& r : bios::structure_rewrite(s, it->second)) requests.push_back(std::move(r));
    owner.resize(requests.size(), last);
  }

  const bios::ApplyOutcome outcome = bios::apply_all_or_nothing(dmi, requests);
  if (outcome.unwritten) {
    say(outcome.reason + "; the flash was not changed");
    return 1;
  }
  if (!outcome.applied) {
    const Change& c = changes[owner.empty() ? 0 : owner[std::min(outcome.refused, owner.size() - 1)]];
    say(c.origin + c.name.text + "=" + c.value + ": the flash refuses it: " + outcome.reason +
        "; the flash was not changed");
    return 1;
  }
  if (!quiet)
    platform::machine().dos.write_stdout("tabrix: " + std::to_string(changes.size()) + " field" +
                                         (changes.size() == 1 ? "" : "s") + " set in the flash store " +
                                         platform::machine().store->path() +
                                         (requests.empty() ? " (it held these values already)" : "") + "\n");
  return 0;
}

int print_field(bios::Dmi& dmi, const std::string& field) {
  const std::vector<Image> table = read_structures(dmi);
  bios::FieldName name;
  std::string error;
  std::vector<const Image*> picked;
  if (!bios::parse_field_name(field, name, error) || !bios::pick_structures(table, name, picked, error)) {
    say(error);
    return 1;
  }
  const platform::SmbiosVersion version = platform::flash_version();
  bool printed = false;
  for (const Image* s : picked) {
    std::string text, why;
    if (bios::field_text(*s, name, version, text, why)) {
      platform::machine().dos.write_stdout(text + "\n");
      printed = true;
    } else {
      say(field + ": " + why);
    }
  }
  return printed ? 0 : 1;
}

}  // namespace app
