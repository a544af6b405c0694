#include "app/field_access.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "bios/structure_image.h"
#include "bios/structure_requests.h"
#include "editors/editor.h"
#include "editors/field_kinds.h"
#include "editors/registry.h"
#include "forms/panels.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"

namespace app {

namespace {

using forms::Field;
using forms::FieldKind;
using forms::TypeDescriptor;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool in_group(const TypeDescriptor& t, const Field& f) {
  return t.group_size != 0 && !f.locate && f.offset >= t.group_first &&
         f.offset < t.group_first + t.group_size;
}

// The field that keeps this one's value a second time on a row of its own (the
// family byte's Processor Family 2, a count byte's word): its twin is this field.
int partner_of(const TypeDescriptor& t, size_t i) {
  const Field& f = t.fields[i];
  if (f.twin.width == 0 || f.kind == FieldKind::String) return -1;
  for (size_t j = 0; j < t.fields.size(); ++j) {
    const Field& g = t.fields[j];
    if (j != i && g.kind != FieldKind::String && g.offset == f.twin.offset && g.twin.width != 0 &&
        g.twin.offset == f.offset)
      return static_cast<int>(j);
  }
  return -1;
}

// The fields the form may change; those of a type the form shows only (the BIOS
// Information) too: the command line is where they change.
bool takes_values(const Field& f) {
  if (!f.editable) return false;
  switch (f.kind) {
    case FieldKind::String:
    case FieldKind::Option:
    case FieldKind::Typed:
    case FieldKind::BitList: return true;
    case FieldKind::Text: return f.text->example[0] != '\0';
    case FieldKind::Shown: return false;
  }
  return false;
}

std::vector<FieldKeyword> all_keywords() {
  std::vector<FieldKeyword> out;
  for (const TypeDescriptor* t : editors::type_registry().types) {
    if (!t->keyword) continue;
    for (size_t i = 0; i < t->fields.size(); ++i) {
      const Field& f = t->fields[i];
      const std::string part = forms::field_keyword(f);
      // A twin's own row is the same keyword; a value the form only draws (a label
      // without a value, a handle list) has no text of its own.
      if (part.empty() || (partner_of(*t, i) >= 0 && static_cast<size_t>(partner_of(*t, i)) < i)) continue;
      if (f.kind == FieldKind::Shown && !f.dmidecode) continue;
      out.push_back({t, static_cast<uint8_t>(i), std::string(t->keyword) + "." + part, in_group(*t, f),
                     takes_values(f)});
    }
  }
  return out;
}

// The structure's formatted area.
std::span<const uint8_t> formatted_of(const bios::Image& s) {
  return {s.data(), std::min<size_t>(s.size(), s.size() > 1 ? s[1] : 0)};
}

uint64_t bytes_at(std::span<const uint8_t> f, unsigned offset, unsigned width) {
  uint64_t v = 0;
  for (unsigned i = 0; i < width && i < 8 && offset + i < f.size(); ++i)
    v |= static_cast<uint64_t>(f[offset + i]) << (8 * i);
  return v;
}

// The field as it stands in item `item` (from 1) of its group, or as it is.
Field placed(const TypeDescriptor& t, const Field& f, std::span<const uint8_t> formatted, unsigned item) {
  Field g = f;
  g.offset = static_cast<uint8_t>(forms::field_offset(f, formatted));
  if (item > 1) g.offset = static_cast<uint8_t>(g.offset + (item - 1) * t.group_size);
  g.locate = nullptr;
  return g;
}

// The bytes of the field's value as the structure holds them (a bit list with the
// later bytes its length reaches).
unsigned held_width(const Field& f, std::span<const uint8_t> formatted) {
  if (f.kind != FieldKind::BitList) return f.width;
  unsigned width = forms::field_bytes(f);
  while (width < f.width && f.offset + width < formatted.size()) ++width;
  return width;
}

// The field's own number: its bits of the stored value, shifted down.
uint64_t field_number(const Field& g, std::span<const uint8_t> formatted) {
  const uint64_t all = bytes_at(formatted, g.offset, held_width(g, formatted));
  return g.mask == 0 ? all : (all & g.mask) >> forms::mask_shift(g.mask);
}

uint64_t field_maximum(const Field& g, std::span<const uint8_t> formatted) {
  const uint64_t bits = g.mask != 0 ? g.mask : forms::width_mask(held_width(g, formatted));
  return bits >> forms::mask_shift(bits);
}

bool holds(const Field& g, std::span<const uint8_t> formatted) {
  return g.offset + forms::field_bytes(g) <= formatted.size();
}

// Of a field and its partner, the one that holds the value in this structure: the
// partner where the field's stored value sends readers to it (FEh for a family in
// the word, FFh for a count of 255 or more).
size_t value_field(const TypeDescriptor& t, size_t i, std::span<const uint8_t> formatted) {
  const int j = partner_of(t, i);
  if (j < 0) return i;
  const Field& f = t.fields[i];
  const Field& g = t.fields[static_cast<size_t>(j)];
  if (!forms::field_present(g, formatted) || !holds(g, formatted)) return i;
  if (!f.twin.follow) return g.width > f.width ? static_cast<size_t>(j) : i;
  const uint64_t own = bytes_at(formatted, f.offset, f.width);
  return f.twin.follow(own, bytes_at(formatted, f.twin.offset, f.twin.width)) != own ? static_cast<size_t>(j)
                                                                                     : i;
}

// The field keyword's place in `s` checked: the field (in its item) lies within the
// structure's length.
bool locate_field(const bios::Image& s, const FieldKeyword& k, unsigned item, Field& out, std::string& why) {
  const std::span<const uint8_t> formatted = formatted_of(s);
  const TypeDescriptor& t = *k.type;
  const Field& f = t.fields[k.field];
  if (k.grouped) {
    const unsigned count = group_items(s, t);
    if (item == 0 || item > count) {
      why = bios::structure_words(s) + " holds " + std::to_string(count) + " item" + (count == 1 ? "" : "s") +
            " of its group: there is no item " + std::to_string(item) + " (" + k.name + ".N)";
      return false;
    }
  }
  const Field g = placed(t, f, formatted, k.grouped ? item : 0);
  if (!holds(g, formatted) || !forms::field_present(f, formatted)) {
    why = bios::structure_words(s) + " is " + std::to_string(formatted.size()) +
          " bytes long and does not hold " + k.name + " (at offset " + std::to_string(g.offset) +
          ", a field a later SMBIOS version added)";
    return false;
  }
  out = g;
  return true;
}

std::string bit_list_text(uint64_t value, unsigned width) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", static_cast<int>(2 * width),
                static_cast<unsigned long long>(value));
  return text;
}

std::string text_of(const Field& g, const bios::Image& s, uint8_t revision) {
  const std::span<const uint8_t> formatted = formatted_of(s);
  switch (g.kind) {
    case FieldKind::String:
      return bios::dmidecode_string(s, g.string_number != 0 ? g.string_number : formatted[g.offset]);
    case FieldKind::Text: return g.text->show(formatted, g, revision);
    case FieldKind::BitList: return bit_list_text(field_number(g, formatted), held_width(g, formatted));
    case FieldKind::Typed:
      if (g.choices)
        if (const char* name =
                editors::listed_text(*g.choices, static_cast<uint16_t>(field_number(g, formatted))))
          return name;
      return editors::format_number(field_number(g, formatted), g.number);
    case FieldKind::Option:
    case FieldKind::Shown:
      if (g.choices)
        return editors::describe(*g.choices, static_cast<uint16_t>(field_number(g, formatted))).text;
      return editors::format_number(field_number(g, formatted), g.number);
  }
  return "";
}

// A number as given: decimal, or hexadecimal with 0x or a trailing h (hexadecimal
// without them for a field typed in hexadecimal).
std::optional<uint64_t> number_of(std::string text, bool hex) {
  text = trimmed(text);
  if (text.size() > 2 && (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)) {
    text = text.substr(2);
    hex = true;
  } else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
    text.pop_back();
    hex = true;
  }
  if (text.empty() || text.size() > (hex ? 16u : 19u)) return std::nullopt;
  for (char c : text)
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
      return std::nullopt;
  return std::stoull(text, nullptr, hex ? 16 : 10);
}

// A name among `names` (the codes 0 to `most`): exactly, else without regard to
// case where only one fits.
std::optional<uint64_t> named_code(const std::string& value, uint64_t most,
                                   std::string (*name)(const forms::Enumeration&, uint16_t),
                                   const forms::Enumeration& e) {
  std::optional<uint64_t> found;
  bool twice = false;
  const std::string wanted = lower(trimmed(value));
  for (uint64_t code = 0; code <= std::min<uint64_t>(most, 0xFFFF); ++code) {
    const std::string text = name(e, static_cast<uint16_t>(code));
    if (text.empty()) continue;
    if (text == value) return code;
    if (lower(text) == wanted) {
      twice = twice || found.has_value();
      found = code;
    }
  }
  return twice ? std::nullopt : found;
}

std::string enumeration_name(const forms::Enumeration& e, uint16_t code) {
  const editors::ShownChoice shown = editors::describe(e, code);
  return shown.text == editors::unknown_code(code) ? "" : shown.text;
}
std::string listed_name(const forms::Enumeration& e, uint16_t code) {
  const char* text = editors::listed_text(e, code);
  return text ? text : "";
}
// dmidecode's name of a code, where the enumeration's code list names it: what
// `--get` prints for dmidecode's keywords is taken back by `--set`.
std::string dmidecode_name(const forms::Enumeration& e, uint16_t code) {
  const platform::SmbiosCode* c = e.codes ? platform::find_code(*e.codes, code) : nullptr;
  return c ? c->dmidecode : "";
}

// A speed or clock that dmidecode prints as "2400 MHz" (0 as "Unknown") while the
// form shows its digits: it takes dmidecode's text too.
bool megahertz_field(const Field& f) {
  if (!f.own_format || f.kind != FieldKind::Typed || f.number.hex || !f.dmidecode) return false;
  const std::string name = f.dmidecode;
  return name.find("Speed") != std::string::npos || name.find("Clock") != std::string::npos;
}

// The number a value names for an enumeration, a typed number or a bit list;
// nothing with the reason when it names none the field holds.
std::optional<uint64_t> code_of(const Field& g, std::span<const uint8_t> formatted, std::string value,
                                std::string& why) {
  const uint64_t most = field_maximum(g, formatted);
  std::optional<uint64_t> code;
  if (g.kind == FieldKind::Option && g.choices) {
    code = named_code(value, most, enumeration_name, *g.choices);
    if (!code) code = named_code(value, most, dmidecode_name, *g.choices);
    // A name of a code past what the structure holds (a family from 100h on in a
    // processor without Processor Family 2): say so rather than "not a value".
    if (!code && most < 0xFFFF) {
      if (const auto past = named_code(value, 0xFFFF, dmidecode_name, *g.choices)) {
        char text[96];
        std::snprintf(text, sizeof text, "code %llXh, past what this structure holds (at most %llXh)",
                      static_cast<unsigned long long>(*past), static_cast<unsigned long long>(most));
        why = text;
        return std::nullopt;
      }
    }
  }
  if (g.kind == FieldKind::Typed && g.choices) code = named_code(value, most, listed_name, *g.choices);
  if (!code && g.kind == FieldKind::Typed) {
    const std::string unit = g.number.unit ? trimmed(g.number.unit) : megahertz_field(g) ? "MHz" : "";
    const std::string t = trimmed(value);
    if (!unit.empty() && t.size() > unit.size() && lower(t.substr(t.size() - unit.size())) == lower(unit))
      value = t.substr(0, t.size() - unit.size());
    if (megahertz_field(g) && lower(t) == "unknown") value = "0";
  }
  if (!code) code = number_of(value, g.kind == FieldKind::Typed && g.number.hex);
  if (!code) {
    why = g.kind == FieldKind::Option
              ? "not a value this field takes: give its name as the form shows it or its "
                "SMBIOS code as a number"
          : g.kind == FieldKind::BitList
              ? "not a bit list: give the bits as a number (0x1C)"
              : std::string("not a number") + (g.number.hex ? " (hexadecimal)" : "");
    return std::nullopt;
  }
  if (*code > most) {
    why = "too large: this field holds at most " + std::to_string(most);
    return std::nullopt;
  }
  return code;
}

bool printable(const std::string& value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    return static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) == 127;
  });
}

// The editor's working copies over a structure, as the component form hands it,
// without any screen.
struct Workbench {
  ui::Input input;
  bios::Dmi dmi;
  forms::Panels panels{dmi, input, editors::type_registry()};
};

bios::Image request_bytes(const bios::DmiRequest& r) {
  bios::Image out(platform::pnp::kRequestHeaderSize, 0);
  out[platform::pnp::kRequestCommand] = r.Command;
  out[platform::pnp::kRequestFieldOffset] = r.FieldOffset;
  platform::put_dword(out.data() + platform::pnp::kRequestChangeMask, r.ChangeMask);
  platform::put_dword(out.data() + platform::pnp::kRequestChangeValue, r.ChangeValue);
  platform::put_word(out.data() + platform::pnp::kRequestDataLength, r.DataLength);
  out.insert(out.end(), r.data.begin(), r.data.end());
  return out;
}

}  // namespace

const std::vector<FieldKeyword>& field_keywords() {
  static const std::vector<FieldKeyword> kAll = all_keywords();  // the registry's, fixed at build
  return kAll;
}

std::string field_label(const forms::Field& f) {
  if (f.dmidecode) return f.dmidecode;
  std::string label;
  for (const char* p = f.label; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x01 && c <= 0x10) {
      if (p[1] == '\0') break;
      ++p;  // a colour escape
      continue;
    }
    label.push_back(static_cast<char>(c));
  }
  return trimmed(label.substr(0, label.rfind(':')));
}

const forms::TypeDescriptor* type_of_keyword(const std::string& name) {
  for (const TypeDescriptor* t : editors::type_registry().types)
    if (t->keyword && lower(name) == t->keyword) return t;
  return nullptr;
}

unsigned group_items(const bios::Image& s, const forms::TypeDescriptor& type) {
  const size_t length = formatted_of(s).size();
  if (type.group_size == 0 || length < type.group_first) return 0;
  return static_cast<unsigned>((length - type.group_first) / type.group_size);
}

unsigned pick_item(const bios::Image& s, const FieldKeyword& k, unsigned item, std::string& why) {
  if (!k.grouped || item != 0) return item;
  const unsigned count = group_items(s, *k.type);
  if (count == 1) return 1;
  why = bios::structure_words(s) + " holds " + std::to_string(count) + " items of its group: name one as " +
        k.name + ".1" + (count > 1 ? " to " + k.name + "." + std::to_string(count) : std::string());
  return 0;
}

bool parse_target(const std::string& text, FieldTarget& out, std::string& error) {
  out = FieldTarget{};
  const std::string name = lower(text.substr(0, text.find(':')));
  if (name.find('.') == std::string::npos) {
    if (!bios::parse_field_name(text, out.name, error)) return false;
    const bios::Keyword& k = *out.name.keyword;
    if (k.kind == bios::FieldKind::NumberedString) return true;
    // The descriptor field at the keyword's place changes it.
    for (const FieldKeyword& f : field_keywords()) {
      const Field& field = f.type->fields[f.field];
      if (f.type->type == k.type && field.offset == k.offset && !field.locate) out.field = &f;
    }
    return true;
  }
  out.name.text = text;
  std::string field = name;
  // ".N" after a grouped field: its item.
  if (const auto dot = name.rfind('.');
      dot != std::string::npos && dot + 1 < name.size() &&
      std::all_of(name.begin() + static_cast<long>(dot) + 1, name.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    field = name.substr(0, dot);
    const std::string digits = name.substr(dot + 1);
    out.item = digits.size() <= 3 ? static_cast<unsigned>(std::stoul(digits)) : 1000;
  }
  for (const FieldKeyword& f : field_keywords())
    if (f.name == field) out.field = &f;
  if (!out.field) {
    error = "unknown keyword '" + bios::shown(text.substr(0, text.find(':'))) +
            "' (tabrix --list-keywords lists them)";
    return false;
  }
  if (out.item != 0 && (!out.field->grouped || out.item > 255)) {
    error = "'" + bios::shown(text) + "': " +
            (out.field->grouped ? "the item's number must be 1 to 255" : out.field->name + " has no items");
    return false;
  }
  out.name.type = out.field->type->type;
  return bios::parse_pick(text, out.name, error);
}

bool read_field(const bios::Image& s, uint8_t smbios_revision, const FieldKeyword& k, unsigned item,
                std::string& text, std::string& why) {
  const std::span<const uint8_t> formatted = formatted_of(s);
  Field g;
  if (!locate_field(s, k, item, g, why)) return false;
  const size_t v = value_field(*k.type, k.field, formatted);
  if (v != k.field) g = placed(*k.type, k.type->fields[v], formatted, 0);
  text = text_of(g, s, smbios_revision);
  return true;
}

bool raw_field(const bios::Image& s, const FieldKeyword& k, unsigned item, RawField& out) {
  const std::span<const uint8_t> formatted = formatted_of(s);
  Field g;
  std::string ignored;
  if (!locate_field(s, k, item, g, ignored)) return false;
  const size_t v = value_field(*k.type, k.field, formatted);
  if (v != k.field) g = placed(*k.type, k.type->fields[v], formatted, 0);
  out = RawField{};
  if (g.kind == FieldKind::String) {
    out.is_string = true;
    out.string_number = g.string_number != 0 ? g.string_number : formatted[g.offset];
  } else if (g.width > 8) {
    out.bytes.assign(formatted.begin() + g.offset, formatted.begin() + g.offset + g.width);
  } else {
    out.number = field_number(g, formatted);
  }
  return true;
}

namespace {

// Gives the editor's working copies the value of one field; false with the reason.
bool put_value(editors::Editor& editor, const bios::Image& s, uint8_t smbios_revision, const FieldValue& fv,
               std::string& why) {
  const FieldKeyword& k = *fv.field;
  if (!k.settable) {
    why = k.name + " is shown only: the form does not change it";
    return false;
  }
  Field g;
  if (!locate_field(s, k, fv.item, g, why)) return false;
  const std::span<const uint8_t> formatted = formatted_of(s);
  // A value with a twin on a row of its own is given in the wider of the two,
  // where the structure holds it.
  uint8_t index = k.field;
  if (const int partner = partner_of(*k.type, k.field); partner >= 0) {
    const Field& p = k.type->fields[static_cast<size_t>(partner)];
    const Field wide = placed(*k.type, p, formatted, 0);
    if (p.width > g.width && holds(wide, formatted) && forms::field_present(p, formatted)) {
      index = static_cast<uint8_t>(partner);
      g = wide;
    }
  }
  editor.offsets[index] = g.offset;
  const std::string& value = fv.value;
  switch (g.kind) {
    case FieldKind::String:
      if (!printable(value)) {
        why = "a string may not hold control characters";
        return false;
      }
      editor.strings[index] = value;
      return true;
    case FieldKind::Text:
      if (const char* refused = g.text->take(value, editor.bytes(), g, smbios_revision)) {
        why = *refused ? refused : std::string("not a value this field takes: give it as ") + g.text->example;
        return false;
      }
      return true;
    case FieldKind::Option:
    case FieldKind::Typed:
    case FieldKind::BitList: {
      const auto code = code_of(g, formatted, value, why);
      if (!code) return false;
      editor.set_value(index, *code);
      // The twin follows, as after a change on the form.
      if (g.twin.follow && forms::twin_present(g, editor.bytes())) {
        const uint64_t own = editor.raw(g.offset, g.width);
        editor.set_raw(
            g.twin.offset, g.twin.width,
            g.twin.follow(own, editor.raw(g.twin.offset, g.twin.width)) & forms::width_mask(g.twin.width));
      }
      return true;
    }
    case FieldKind::Shown: break;
  }
  why = k.name + " is shown only: the form does not change it";
  return false;
}

}  // namespace

bool field_requests(const bios::Image& s, uint8_t smbios_revision, const std::vector<FieldValue>& values,
                    size_t largest, std::vector<bios::Image>& requests, size_t& refused, std::string& why) {
  refused = 0;
  if (values.empty()) return true;
  Workbench bench;
  forms::EditSession& form = bench.panels.form;
  form.structure = forms::OpenStructure{s, smbios_revision, {}, largest};
  form.begin(0);
  const forms::TypeDescriptor& type = *values.front().field->type;
  editors::Editor editor(form, type);
  editors::load_working_copies(editor, false);
  for (size_t i = 0; i < values.size(); ++i)
    if (!put_value(editor, s, smbios_revision, values[i], why)) {
      refused = i;
      return false;
    }
  for (const forms::Change& c : editors::changes_to_send(editor)) {
    if (c.kind != forms::Change::Kind::Send) {
      refused = values.size() - 1;
      why = "the BIOS cannot take the change: " + bios::dmi_code_text(c.code);
      return false;
    }
    requests.push_back(request_bytes(c.request));
  }
  return true;
}

bool check_field_value(const FieldKeyword& k, const std::string& value, std::string& why) {
  // A structure of the longest layout, zeros but its header: every field in reach.
  bios::Image s(256, 0);
  s[0] = k.type->type;
  s[1] = 0xFF;
  s.push_back(0);
  s.push_back(0);
  std::vector<bios::Image> requests;
  size_t refused = 0;
  return field_requests(s, 0x30, {{&k, k.grouped ? 1u : 0u, value}}, 0, requests, refused, why);
}

}  // namespace app
