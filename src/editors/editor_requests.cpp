// The requests of an editor: F10 in edit mode compares the working copies with
// the structure the form handed and asks for a request per changed string and
// value (twins included); F10 in add mode assembles the whole structure.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editors/editor.h"
#include "editors/editor_internal.h"

namespace editors {

namespace {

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
// share it; a value wider than a dword goes as dwords (a 64-bit bit list, a UUID,
// an 8-byte extended size); the bytes a later SMBIOS version added to a bit list
// go one by one, and a field's twin with it, where the structure's length holds
// them.
std::vector<StoredValue> stored_values(const Editor& editor) {
  std::vector<StoredValue> values;
  auto add_one = [&](unsigned offset, unsigned width, bool sign) {
    for (auto& v : values)
      if (v.offset == offset) {
        v.width = std::max<uint8_t>(v.width, static_cast<uint8_t>(width));
        v.sign_extended = v.sign_extended || sign;
        return;
      }
    values.push_back({static_cast<uint8_t>(offset), static_cast<uint8_t>(width), sign});
  };
  auto add = [&](unsigned offset, unsigned width, bool sign) {
    if (width <= 4) return add_one(offset, width, sign);
    for (unsigned at = 0; at < width; at += 4) add_one(offset + at, std::min(4u, width - at), false);
  };
  for (uint8_t i = 0; i < editor.field_count(); ++i) {
    const Field& f = editor.layout_of(i);
    if (!changes_value(f.kind) || !editor.present(i)) continue;
    const unsigned offset = editor.offset_of(i);
    const unsigned width = forms::field_bytes(f);
    add(offset, width, f.sign_extended);
    for (unsigned b = 0; b < f.later_bytes; ++b)
      if (offset + width + b < editor.length) add(offset + width + b, 1, false);
    if (forms::twin_present(f, editor.bytes())) add(f.twin.offset, f.twin.width, false);
  }
  std::sort(values.begin(), values.end(), [](auto& a, auto& b) { return a.offset < b.offset; });
  return values;
}

// A ByteChanged, WordChanged or DoubleWordChanged request for the structure whose
// header is `header`.
bios::DmiRequest value_request(const StoredValue& value, uint64_t now, const std::vector<uint8_t>& header) {
  const uint8_t command = value.width == 1   ? bios::ByteChanged
                          : value.width == 2 ? bios::WordChanged
                                             : bios::DoubleWordChanged;
  auto change = static_cast<uint32_t>(now & width_mask(value.width));
  const unsigned bits = 8u * value.width;
  if (value.sign_extended && bits < 32 && (now >> (bits - 1)) & 1u)
    change |= static_cast<uint32_t>(~width_mask(value.width));
  return {.Command = command, .FieldOffset = value.offset, .ChangeValue = change, .data = header};
}

}  // namespace

forms::Changes changes_to_send(const Editor& editor) {
  const forms::OpenStructure& stored = editor.stored;
  // The structure's header: the BIOS finds the structure by its handle.
  std::vector<uint8_t> header(4, 0);
  std::copy_n(stored.bytes.begin(), std::min<size_t>(4, stored.bytes.size()), header.begin());
  forms::Changes changes;

  for (uint8_t i = 0; i < editor.field_count(); ++i) {
    const Field& f = editor.layout_of(i);
    if (f.kind != FieldKind::String) continue;
    const std::string& text = editor.strings[i];
    if (!editor.present(i) || text == stored_string(stored, f, editor.offset_of(i))) continue;
    const size_t n = text.size();
    if (stored.largest != 0 && 4 + n + 2 > stored.largest) {  // the BIOS cannot take the request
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
  for (const StoredValue& value : stored_values(editor)) {
    const uint64_t now = editor.raw(value.offset, value.width);
    if (now == stored.value(value.offset, value.width)) continue;
    changes.push_back(forms::Change::send(value_request(value, now, header)));
  }
  return changes;
}

forms::Change assemble_structure(const Editor& editor) {
  const forms::TypeDescriptor& type = editor.type;
  const forms::OpenStructure& stored = editor.stored;
  // The structure as the Add command prepared it, then the fields' values.
  std::vector<uint8_t> image(std::max<size_t>(type.fixed_length, 4), 0);
  for (size_t b = 0; b < image.size() && b < stored.bytes.size(); ++b) image[b] = stored.bytes[b];
  image[1] = type.fixed_length;
  for (const StoredValue& value : stored_values(editor)) {
    const uint64_t now = editor.raw(value.offset, value.width);
    for (unsigned b = 0; b < value.width && value.offset + b < type.fixed_length; ++b)
      image[value.offset + b] = static_cast<uint8_t>(now >> (8 * b));
  }
  uint8_t number = 1;
  bool has_strings = false;
  for (uint8_t i = 0; i < editor.field_count(); ++i) {
    const Field& f = editor.layout_of(i);
    if (f.kind != FieldKind::String || !editor.present(i)) continue;
    has_strings = true;
    if (f.string_number == 0 && editor.offset_of(i) < image.size()) image[editor.offset_of(i)] = number;
    ++number;
    image.insert(image.end(), editor.strings[i].begin(), editor.strings[i].end());
    image.push_back(0);
  }
  image.push_back(0);
  if (!has_strings) image.push_back(0);  // a structure without strings ends in two NULs
  if (editor.ops.assemble && !editor.ops.assemble(editor, image))
    return forms::Change::refused(bios::DMI_ADD_STRUCTURE_FAILED);
  if (stored.largest != 0 && image.size() > stored.largest)
    return forms::Change::refused(bios::DMI_ADD_STRUCTURE_FAILED);
  return forms::Change::add(image, type.add_change_mask);
}

}  // namespace editors
