#include "app/field_commands.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "app/field_access.h"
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

void say(const std::string& text) {
  platform::machine().dos.write_stderr("tabrix: " + bios::escaped(text) + "\n");
}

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
    message = origin + "'" + bios::shown(text) + "' is not KEYWORD=VALUE";
    return false;
  }
  out.field = trimmed(text.substr(0, equals));
  out.value = text.substr(equals + 1);
  if (!out.value.empty() && out.value.back() == '\r') out.value.pop_back();
  out.origin = origin;
  return true;
}

// "oem-string-2:0B00h", "processor.core-count:2" and the like name one place: the
// keyword or descriptor field, its string's number or item, and the structure picked.
using Place = std::tuple<const void*, unsigned, uint16_t>;

// The work a run's settings make of a table: the Set DMI Structure requests, the
// change each one carries out, and the structures added.
struct Plan {
  struct Change {
    FieldTarget target;
    const bios::FieldName& name() const { return target.name; }
    const Image* structure;  // nullptr: a structure the settings add
    uint16_t handle;
    std::string value, origin;
  };
  std::vector<Change> changes;
  std::vector<Image> requests;
  std::vector<size_t> owner;       // the change each request carries out
  std::vector<std::string> added;  // which structure was added, for each one
};

std::string setting_words(const Plan::Change& c) {
  return c.origin + bios::shown(c.name().text) + "=" + bios::shown(c.value);
}

// The lowest handle from 1 on that no structure of `table` and none of `taken` has.
uint16_t free_handle(const std::vector<Image>& table, const std::map<uint8_t, uint16_t>& taken) {
  std::vector<bool> used(0x10000, false);
  for (const Image& s : table) used[bios::image_handle(s)] = true;
  for (const auto& [type, handle] : taken) used[handle] = true;
  uint16_t h = 1;
  while (h < 0xFEFF && used[h]) ++h;
  return h;
}

// Plans the settings on `table` (read by `version`). Returns 0, or 1 with the
// reason the first refused setting is refused.
int plan_settings(const std::vector<Image>& table, platform::SmbiosVersion version,
                  const std::vector<Setting>& settings, size_t largest, Plan& plan, std::string& message) {
  // Each place once, with the value of its last setting, in the order first given.
  std::map<Place, size_t> seen;
  std::map<uint8_t, uint16_t> adding;  // type: the handle of the structure added for it
  for (const Setting& s : settings) {
    FieldTarget target;
    std::string error;
    std::vector<const Image*> picked;
    if (!parse_target(s.field, target, error)) {
      message = s.origin + error;
      return 1;
    }
    const bios::FieldName& name = target.name;
    const bool numbered = name.keyword && name.keyword->kind == bios::FieldKind::NumberedString;
    // oem-string-N and system-configuration-option-N on a table without their
    // structure: one is added (only string 1 on can be given to it).
    const bool absent =
        std::none_of(table.begin(), table.end(), [&](const Image& t) { return t[0] == name.type; });
    if (absent && numbered && !name.ordinal && !name.by_handle) {
      if (!adding.count(name.type)) adding[name.type] = free_handle(table, adding);
    } else if (!bios::pick_structures(table, name, picked, error)) {
      message = s.origin + error;
      return 1;
    } else if (picked.size() > 1) {
      std::string choices;
      for (size_t i = 0; i < picked.size(); ++i)
        choices += std::string(i == 0                   ? ""
                               : i + 1 == picked.size() ? " or "
                                                        : ", ") +
                   s.field + ":" + std::to_string(i + 1) + " (handle " +
                   bios::hex_handle(bios::image_handle(*picked[i])) + ")";
      message = s.origin + s.field + ": the flash holds " + std::to_string(picked.size()) + " " +
                bios::type_heading(name.type) + " structures; name one as " + choices;
      return 1;
    }
    const Image* structure = picked.empty() ? nullptr : picked[0];
    if (!numbered) {
      if (!target.field) {
        message = s.origin + bios::shown(s.field) + ": no form field holds this keyword's value";
        return 1;
      }
      target.item = pick_item(*structure, *target.field, target.item, error);
      if (target.field->grouped && target.item == 0) {
        message = s.origin + error;
        return 1;
      }
    }
    const uint16_t handle = structure ? bios::image_handle(*structure) : adding[name.type];
    const Place place{numbered ? static_cast<const void*>(name.keyword) : target.field,
                      numbered ? name.number : target.item, handle};
    if (const auto it = seen.find(place); it != seen.end()) {
      plan.changes[it->second].value = s.value;
      plan.changes[it->second].origin = s.origin;
      continue;
    }
    seen[place] = plan.changes.size();
    plan.changes.push_back({target, structure, handle, s.value, s.origin});
  }

  // The requests: the fields of each structure changed together in the editor's
  // working copies, in the order the structures were first named; the numbered
  // strings of a structure change together in a working copy, written back whole
  // (or added) after the others.
  std::map<uint16_t, std::vector<size_t>> numbered;              // handle: its changes
  std::vector<std::pair<uint16_t, std::vector<size_t>>> fields;  // handle: its changes, in order
  for (size_t i = 0; i < plan.changes.size(); ++i) {
    const Plan::Change& c = plan.changes[i];
    if (!c.target.field) {
      numbered[c.handle].push_back(i);
      continue;
    }
    auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == c.handle; });
    if (it == fields.end()) it = fields.insert(fields.end(), {c.handle, {}});
    it->second.push_back(i);
  }
  for (const auto& [handle, indices] : fields) {
    std::vector<FieldValue> values;
    for (size_t i : indices)
      values.push_back({plan.changes[i].target.field, plan.changes[i].target.item, plan.changes[i].value});
    size_t refused = 0;
    std::string why;
    if (!field_requests(*plan.changes[indices.front()].structure, revision_of(version), values, largest,
                        plan.requests, refused, why)) {
      const Plan::Change& c = plan.changes[indices[refused]];
      message = setting_words(c) + ": " + why;
      return 1;
    }
    plan.owner.resize(plan.requests.size(), indices.back());
  }
  const auto rewrite = [&](const Image* old_image, const Image& empty, const std::vector<size_t>& indices) {
    std::vector<bios::NumberedValue> values;
    for (size_t i : indices) values.push_back({&plan.changes[i].name(), plan.changes[i].value});
    Image working = old_image ? *old_image : empty;
    size_t refused = 0;
    std::string error;
    if (!bios::edit_numbered_strings(working, values, !old_image, refused, error)) {
      message = plan.changes[indices[refused]].origin + error;
      return false;
    }
    if (old_image && working != *old_image) {
      for (Image& r : bios::structure_rewrite(*old_image, working)) plan.requests.push_back(std::move(r));
    } else if (!old_image && working[4] > 0) {
      plan.requests.push_back(bios::structure_addition(working));
      plan.added.push_back("added " + std::string(working[0] == 11 ? "an " : "a ") +
                           bios::type_heading(working[0]) + " structure (type " + std::to_string(working[0]) +
                           ") with handle " + bios::hex_handle(bios::image_handle(working)) + " for " +
                           plan.changes[indices.front()].name().text);
    }
    plan.owner.resize(plan.requests.size(), indices.back());
    return true;
  };
  for (const Image& s : table)
    if (const auto it = numbered.find(bios::image_handle(s));
        it != numbered.end() && !rewrite(&s, {}, it->second))
      return 1;
  for (const auto& [type, handle] : adding)
    if (!rewrite(nullptr, bios::empty_numbered_structure(type, handle), numbered[handle])) return 1;
  return 0;
}

}  // namespace

int gather_settings(const platform::Options& options, std::vector<Setting>& settings, std::string& message) {
  settings.clear();
  for (const std::string& file : options.set_files) {
    std::vector<uint8_t> bytes;
    std::string fault;
    if (!platform::read_input_file(file, bytes, fault)) {
      message = bios::shown(file) + ": cannot be read: " + fault;
      return 2;
    }
    std::string text(bytes.begin(), bytes.end());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a UTF-8 byte order mark
    size_t at = 0;
    for (unsigned line = 1; at < text.size(); ++line) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string row = text.substr(at, end - at);
      at = end + 1;
      const std::string content = trimmed(row);
      if (content.empty() || content[0] == '#') continue;
      Setting s;
      if (!split_setting(row.substr(row.find_first_not_of(" \t")),
                         bios::shown(file) + ":" + std::to_string(line) + ": ", s, message))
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
  // Every keyword and value, before anything changes.
  FieldTarget target;
  for (const Setting& s : settings) {
    std::string why;
    if (!parse_target(s.field, target, message)) {
      message = s.origin + message;
      return 1;
    }
    const bool numbered = target.name.keyword && target.name.keyword->kind == bios::FieldKind::NumberedString;
    if (numbered ? !bios::printable(s.value)
                 : target.field && !check_field_value(*target.field, s.value, why)) {
      message = s.origin + bios::shown(s.field) + "=" + bios::shown(s.value) + ": " +
                (numbered ? "a string may not hold control characters" : why);
      return 1;
    }
  }
  if (!options.get.empty() && !parse_target(options.get, target, message)) return 1;
  return 0;
}

int check_settings_on(const platform::TableFile& file, const std::vector<Setting>& settings,
                      std::string& message) {
  std::string fault;
  const auto parsed = platform::parse_table(file.table.data(), file.table.size(), fault);
  if (!parsed) {
    message = fault;
    return 1;
  }
  std::vector<Image> table;
  for (const auto& s : *parsed) s.append_to(table.emplace_back());
  Plan plan;
  return plan_settings(table, file.version.known() ? file.version : platform::implied_version(*parsed),
                       settings, 0, plan, message);
}

std::string keyword_list(const std::string& type, std::string& error) {
  std::string out;
  const forms::TypeDescriptor* only = nullptr;
  if (!type.empty() && !(only = type_of_keyword(type))) {
    error = "unknown type '" + bios::shown(type) + "': give one of";
    for (const FieldKeyword& k : field_keywords())
      if (&k == &field_keywords().front() || k.type != (&k - 1)->type)
        error += std::string(" ") + k.type->keyword;
    return "";
  }
  if (!only)
    for (const bios::Keyword& k : bios::keywords()) out += bios::listed_name(k) + "\n";
  for (const FieldKeyword& k : field_keywords())
    if (!only || k.type == only)
      out += k.name + (k.grouped ? ".N" : "") + (k.settable ? "" : " (read only)") + "\n";
  return out;
}

int apply_settings(bios::Dmi& dmi, const std::vector<Setting>& settings, bool quiet) {
  const std::vector<Image> table = read_structures(dmi);
  Plan plan;
  std::string message;
  if (plan_settings(table, platform::flash_version(), settings, dmi.dmiStorageSize, plan, message) != 0) {
    say(message + "; the flash was not changed");
    return 1;
  }
  const bios::ApplyOutcome outcome = bios::apply_all_or_nothing(dmi, plan.requests);
  if (outcome.unwritten) {
    say(outcome.reason + "; the flash was not changed");
    return 1;
  }
  if (!outcome.applied) {
    const size_t refused = std::min(outcome.refused, plan.owner.size() - 1);
    say(setting_words(plan.changes[plan.owner.empty() ? 0 : plan.owner[refused]]) +
        ": the flash refuses it: " + outcome.reason + "; the flash was not changed");
    return 1;
  }
  if (!quiet)
    platform::machine().dos.write_stdout(
        "tabrix: " + std::to_string(plan.changes.size()) + " field" + (plan.changes.size() == 1 ? "" : "s") +
        " set in the flash store " + bios::escaped(platform::machine().store->path()) +
        (plan.requests.empty() ? " (it held these values already)" : "") + "\n");
  for (const std::string& line : plan.added) say(line);
  return 0;
}

int print_field(bios::Dmi& dmi, const std::string& field) {
  const std::vector<Image> table = read_structures(dmi);
  FieldTarget target;
  std::string error;
  std::vector<const Image*> picked;
  if (!parse_target(field, target, error) || !bios::pick_structures(table, target.name, picked, error)) {
    say(error);
    return 1;
  }
  const platform::SmbiosVersion version = platform::flash_version();
  bool printed = false;
  for (const Image* s : picked) {
    std::string text, why;
    bool read = false;
    if (target.name.keyword) {
      read = bios::field_text(*s, target.name, version, text, why);
    } else {
      const unsigned item = pick_item(*s, *target.field, target.item, why);
      read = (item != 0 || !target.field->grouped) &&
             read_field(*s, revision_of(version), *target.field, item, text, why);
    }
    if (read) {
      platform::machine().dos.write_stdout(text + "\n");
      printed = true;
    } else {
      say(field + ": " + why);
    }
  }
  return printed ? 0 : 1;
}

std::string uuid_order_warning(bios::Dmi& dmi) {
  const platform::SmbiosVersion version = platform::flash_version();
  if (version.major > 2 || (version.major == 2 && version.minor >= 6)) return "";
  bios::FieldName name;
  std::string ignored;
  bios::parse_field_name("system-uuid", name, ignored);
  for (const Image& s : read_structures(dmi)) {
    std::string here, guest;
    if (s[0] != 1 || !bios::field_text(s, name, version, here, ignored) ||
        !bios::field_text(s, name, {2, 6, 0}, guest, ignored) || here == guest)
      continue;
    return "warning: the UUID of " + bios::structure_words(s) + ", " + here +
           ", is stored in the byte order of the table's SMBIOS " + version.text() +
           "; a guest that QEMU boots with the table reads it by the rules of SMBIOS 2.6 and later, as " +
           guest + " (see the README's section on VMs)";
  }
  return "";
}

}  // namespace app
