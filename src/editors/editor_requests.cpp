// The requests of an editor: F10 in edit mode compares the working copies with
// the structure as stored and asks for a request per changed string and value (a
// value's later twins following it); F10 in add mode assembles the whole structure.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bios/dmi_services.h"
#include "editors/editor.h"
#include "editors/editor_internal.h"
#include "editors/structure_strings.h"

namespace editors {

namespace {

uint8_t* structure() { return bios::StructureBuffer(); }
size_t buffer_size() { return bios::structure_buffer_size(); }

bool changes_value(FieldKind kind) {
  return kind == FieldKind::Option || kind == FieldKind::Typed || kind == FieldKind::BitList ||
         kind == FieldKind::Text;
}

// A value of the formatted area that F10 compares and sends as one request.
struct StoredValue {
  uint8_t offset;
  uint8_t width;  // 1 ByteChanged, 2 WordChanged, 4 DoubleWordChanged
  bool sign_extended;
};

// What F10 sends, from the fields the structure holds: each value a field can
// change, once, in the order of the offsets; fields packed into one byte or word
// share it; a value wider than a dword goes as dwords (a 64-bit bit list, a UUID);
// the bytes a later SMBIOS version added to a bit list go one by one, and a
// field's twin with it, where the structure's length holds them.
std::vector<StoredValue> stored_values(const Editor& editor) {
  std::vector<StoredValue> values;
  auto add = [&](unsigned offset, unsigned width, bool sign) {
    for (auto& v : values)
      if (v.offset == offset) {
        v.width = std::max<uint8_t>(v.width, static_cast<uint8_t>(width));
        v.sign_extended = v.sign_extended || sign;
        return;
      }
    values.push_back({static_cast<uint8_t>(offset), static_cast<uint8_t>(width), sign});
  };
  for (uint8_t i = 0; i < editor.field_count(); ++i) {
    const Field& f = editor.layout_of(i);
    if (!changes_value(f.kind) || !editor.present(i)) continue;
    const unsigned offset = editor.offset_of(i);
    const unsigned width = forms::field_bytes(f);
    if (width > 4) {
      for (unsigned at = 0; at < width; at += 4) add(offset + at, std::min(4u, width - at), false);
    } else {
      add(offset, width, f.sign_extended);
    }
    for (unsigned b = 0; b < f.later_bytes; ++b)
      if (offset + width + b < editor.length) add(offset + width + b, 1, false);
    if (f.twin_width != 0 && f.twin_offset + f.twin_width <= editor.length)
      add(f.twin_offset, f.twin_width, false);
  }
  std::sort(values.begin(), values.end(), [](auto& a, auto& b) { return a.offset < b.offset; });
  return values;
}

// A ByteChanged, WordChanged or DoubleWordChanged request for the structure whose
// header is `header`.
bios::DmiRequest value_request(uint8_t offset, uint8_t width, uint32_t value,
                               const std::vector<uint8_t>& header) {
  const uint8_t command = width == 1   ? bios::ByteChanged
                          : width == 2 ? bios::WordChanged
                                       : bios::DoubleWordChanged;
  return {.Command = command, .FieldOffset = offset, .ChangeValue = value, .data = header};
}

}  // namespace

forms::Changes changes_to_send(const Editor& editor) {
  const EditorLayout& layout = *editor.layout;
  // The structure's header: the BIOS finds the structure by its handle.
  const std::vector<uint8_t> header(structure(), structure() + 4);
  forms::Changes changes;

  bool has_strings = false;
  for (uint8_t i = 0; i < editor.field_count(); ++i) {
    const Field& f = layout.fields[i];
    if (f.kind != FieldKind::String) continue;
    has_strings = true;
    const std::string& text = editor.strings[i];
    if (!editor.present(i) || text == stored_string(f, editor.offset_of(i))) continue;
    const size_t n = text.size();
    if (4 + n + 2 > buffer_size()) {  // the request cannot be built in this buffer
      changes.push_back(forms::Change::refused(bios::DMI_BAD_PARAMETER));
      continue;
    }
    // The text behind the header with its NUL and one more.
    bios::DmiRequest request{.Command = bios::StringChanged,
                             .FieldOffset = editor.offset_of(i),
                             .DataLength = static_cast<uint16_t>(n + 1),
                             .data = header};
    request.data.insert(request.data.end(), text.begin(), text.end());
    request.data.insert(request.data.end(), {0, 0});
    changes.push_back(forms::Change::send(std::move(request)));
  }
  // Also undoes the text the string requests wrote over the formatted area.
  if (has_strings) changes.push_back(forms::Change::read_again());

  // A twin lies behind the value it follows (a later field). The working copy
  // follows it once the value was taken; the twin's own turn then sends nothing,
  // unless the value was refused (the twin's own working copy goes, where it
  // differs) or the twin was (it goes once more).
  struct Followed {
    size_t value;                // the place of the value's request
    std::optional<size_t> twin;  // the place of the twin's request, when one goes
    uint32_t follows;            // what the twin became
  };
  std::map<unsigned, Followed> followed;  // by the twin's offset
  auto sent_value = [&](const StoredValue& value, uint32_t now) {
    uint32_t change = now;
    const unsigned bits = 8u * value.width;
    if (value.sign_extended && bits < 32 && (now >> (bits - 1)) & 1u) change |= ~width_mask(value.width);
    return value_request(value.offset, value.width, change, header);
  };
  for (const StoredValue& value : stored_values(editor)) {
    const uint32_t stored = stored_value(value.offset, value.width);
    const uint32_t now = editor.raw(value.offset, value.width);
    if (const auto it = followed.find(value.offset); it != followed.end()) {
      const Followed& twin = it->second;
      if (now != stored) changes.push_back(forms::Change::if_refused(sent_value(value, now), twin.value));
      if (twin.twin)
        changes.push_back(forms::Change::if_refused(sent_value(value, twin.follows), *twin.twin));
      continue;
    }
    if (now == stored) continue;
    const size_t place = changes.size();
    changes.push_back(forms::Change::send(sent_value(value, now)));
    // Its later twins follow, once the value itself was taken.
    for (const Twin& twin : layout.twins) {
      if (twin.offset != value.offset) continue;
      if (twin.twin_offset + twin.twin_width > formatted_length()) continue;  // not in this structure
      // From the twin's working copy: a later field of the form may have changed it.
      const uint32_t twin_stored = stored_value(twin.twin_offset, twin.twin_width);
      const uint32_t follows =
          twin.follow(now, editor.raw(twin.twin_offset, twin.twin_width)) & width_mask(twin.twin_width);
      Followed& f = followed[twin.twin_offset] = {place, std::nullopt, follows};
      if (follows == twin_stored) continue;
      f.twin = changes.size();
      changes.push_back(
          forms::Change::follow(value_request(twin.twin_offset, twin.twin_width, follows, header)));
    }
  }
  return changes;
}

forms::Change assemble_structure(Editor& editor) {
  const EditorLayout& layout = *editor.layout;
  size_t total = layout.fixed_length;
  bool has_strings = false;
  for (uint8_t i = 0; i < editor.field_count(); ++i)
    if (layout.fields[i].kind == FieldKind::String && editor.present(i)) {
      has_strings = true;
      total += editor.strings[i].size() + 1;
    }
  total += has_strings ? 1 : 2;  // the set's closing NUL; a structure without strings has two
  if (total > buffer_size()) return forms::Change::refused(bios::DMI_ADD_STRUCTURE_FAILED);
  uint8_t* s = structure();
  s[1] = layout.fixed_length;
  for (const StoredValue& value : stored_values(editor)) {
    const uint32_t now = editor.raw(value.offset, value.width);
    for (unsigned b = 0; b < value.width && value.offset + b < layout.fixed_length; ++b)
      s[value.offset + b] = static_cast<uint8_t>(now >> (8 * b));
  }
  size_t at = layout.fixed_length;
  uint8_t number = 1;
  for (uint8_t i = 0; i < editor.field_count(); ++i) {
    const Field& f = layout.fields[i];
    if (f.kind != FieldKind::String || !editor.present(i)) continue;
    if (f.string_number == 0) s[editor.offset_of(i)] = number;
    ++number;
    const size_t n = editor.strings[i].size();
    if (n > 0) std::memcpy(s + at, editor.strings[i].data(), n);
    at += n;
    s[at++] = 0;
  }
  s[at++] = 0;
  if (!has_strings) s[at++] = 0;
  if (layout.assemble) {
    at = layout.assemble(editor, at);
    if (at == 0) return forms::Change::refused(bios::DMI_ADD_STRUCTURE_FAILED);
  }
  return forms::Change::send(bios::add_request(std::vector<uint8_t>(s, s + at), layout.add_change_mask));
}

}  // namespace editors
