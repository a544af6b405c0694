/*
 * Forwards screen calls to the installed machine's presenter; without one, starting succeeds and
 * the other three calls do nothing.
 */
#include "pc/presenter.h"

#include "pc/machine.h"

namespace platform {

bool screen_start(std::string& error) {
  auto& p = machine().presenter;
  return !p || p->start(error);
}

void screen_stop() {
  if (auto& p = machine().presenter) p->stop();
}

void screen_present() {
  if (auto& p = machine().presenter) p->present();
}

void screen_print_row(int row) {
  if (auto& p = machine().presenter) p->print_row(row);
}

}  // namespace platform
