// The working copies of an editor: a field's value read from and written to its
// bits of the formatted area, where each field stands in this structure and on the
// form's rows, and the copies loaded from the structure the form handed.
#include <algorithm>
#include <string>

#include "editors/editor.h"
#include "editors/editor_internal.h"

namespace editors {

using forms::mask_shift;

const TypeOperations& no_operations() {
  static constexpr TypeOperations kNone{};
  return kNone;
}

Editor::Editor(forms::EditSession& session, const forms::TypeDescriptor& descriptor)
    : form(session),
      type(descriptor),
      ops(descriptor.operations ? *descriptor.operations : no_operations()),
      stored(session.structure) {}

uint64_t field_maximum(const Field& f) {
  const uint64_t bits = f.mask != 0 ? f.mask : width_mask(f.width);
  return bits >> mask_shift(bits);
}

std::string_view stored_string(const forms::OpenStructure& stored, const Field& f, uint8_t offset) {
  return f.string_number != 0 ? stored.string(f.string_number) : stored.field_string(offset);
}

uint64_t Editor::raw(unsigned offset, unsigned width) const {
  uint64_t v = 0;
  for (unsigned i = 0; i < width && i < 8 && offset + i < sizeof formatted; ++i)
    v |= static_cast<uint64_t>(formatted[offset + i]) << (8 * i);
  return v;
}

void Editor::set_raw(unsigned offset, unsigned width, uint64_t v) {
  for (unsigned i = 0; i < width && i < 8 && offset + i < sizeof formatted; ++i)
    formatted[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t Editor::value(uint8_t f) const {
  const Field& s = layout_of(f);
  const uint64_t all = raw(offset_of(f), s.width);
  if (s.mask == 0) return all;
  return (all & s.mask) >> mask_shift(s.mask);
}

void Editor::set_value(uint8_t f, uint64_t v) {
  const Field& s = layout_of(f);
  if (s.mask == 0) {
    set_raw(offset_of(f), s.width, v);
    return;
  }
  const uint64_t all = raw(offset_of(f), s.width);
  set_raw(offset_of(f), s.width, (all & ~uint64_t{s.mask}) | ((v << mask_shift(s.mask)) & s.mask));
}

bool Editor::stored_here(uint8_t f) const {
  return offset_of(f) + forms::field_bytes(layout_of(f)) <= length;
}

int Editor::place_of(uint8_t f) const {
  for (uint8_t i = 0; i < present_count; ++i)
    if (order[i] == f) return i;
  return -1;
}

bool Editor::visible(uint8_t f) const {
  const int place = place_of(f);
  return place >= first_shown && place < first_shown + kFormRows;
}

uint8_t Editor::row_of(uint8_t f) const {
  return static_cast<uint8_t>(kFirstFieldRow + std::max(place_of(f) - first_shown, 0));
}

void load_working_copies(Editor& editor, bool apply_rules) {
  // The whole formatted area: the fields of the 2.0 layout past a short structure's
  // length load as zeros.
  editor.length = editor.stored.length();
  for (unsigned b = 0; b < editor.length; ++b) editor.formatted[b] = editor.stored.byte(b);
  for (uint8_t i = 0; i < editor.field_count() && i < kMaxFields; ++i) {
    const Field& f = editor.layout_of(i);
    const unsigned offset = forms::field_offset(f, editor.bytes());
    editor.offsets[i] = static_cast<uint8_t>(std::min(offset, 255u));
    if (forms::field_present(f, editor.bytes())) editor.order[editor.present_count++] = i;
    if (f.kind == FieldKind::String) editor.strings[i] = stored_string(editor.stored, f, editor.offsets[i]);
  }
  if (apply_rules && editor.ops.load) editor.ops.load(editor);
}

}  // namespace editors
