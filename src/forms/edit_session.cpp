#include "forms/edit_session.h"

#include "bios/dmi_services.h"
#include "forms/component_form.h"
#include "forms/panels.h"

namespace forms {

EditSession::EditSession(Panels& p) : panels(p), dmi(p.dmi), input(p.input) {}

void EditSession::begin(uint16_t add, uint16_t show_only) {
  static_cast<ui::FormFlags&>(*this) = ui::FormFlags{};
  add_mode = add;
  show_only_mode = show_only;
}

uint16_t EditSession::field_editable(uint8_t field) const {
  const TypeDescriptor* d = descriptor_of(panels, dmi.inventory.current_type);
  return d && d->field_editable(field) ? 1 : 0;
}

// The one bit a show-only form lets change, unless the flash takes no change at all.
int EditSession::show_only_bit(uint8_t field) const {
  const TypeDescriptor* d = descriptor_of(panels, dmi.inventory.current_type);
  if (!d || d->show_only_bit_field != static_cast<int8_t>(field)) return -1;
  if (bios::flash_refusal() != bios::DMI_SUCCESS) return -1;
  return d->show_only_bit;
}

void EditSession::show_only_notice() { forms::show_only_notice(*this); }

}  // namespace forms
