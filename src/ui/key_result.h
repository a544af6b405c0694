// What a screen did with a key. Every key handler answers with it (a list's, a
// panel's of the main menu, a dialog's) instead of leaving state for its caller to
// find one loop later.
#pragma once

#include <cstdint>

namespace ui {

enum class KeyResult : uint8_t {
  Ignored,  // not a key of this screen: nothing changed
  Moved,    // a key that moves the cursor or the view (whether or not it could move):
            // nothing outside the screen's own rows changed
  Handled,  // the screen acted on the key; it may have shown forms, boxes or hint lines
  Closed,   // the screen is done: the loop that runs it ends
};

}  // namespace ui
