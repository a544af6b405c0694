// The BIOS keyboard before a real run or a test attaches a key source: it has no
// key waiting, and reading it answers Esc, as the end of input does.
#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include "pc/key_codes.h"

namespace {

TEST(Keyboard, WithoutAKeySourceNothingWaitsAndAReadIsEsc) {
  platform::Keyboard keyboard;
  EXPECT_EQ(keyboard.source(), nullptr);
  EXPECT_FALSE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.read(), platform::key::Esc);
}

}  // namespace
