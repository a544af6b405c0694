// The bit-flag check list over the scripted machine: placing and scrolling a long
// list, wrap-around of a short one, hidden bits, which keys keep the bits, the
// show-only refusal, and the socketed bit of a show-only BIOS Information form.
#include "ui/bit_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "forms/component_form.h"
#include "pc/keyboard.h"
#include "smbios/bytes.h"
#include "support/editor_scenario.h"
#include "support/form_scenario.h"
#include "support/screen_reader.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/screen.h"

namespace {

using support::attr_at;
using support::char_at;
using support::screen_text;
namespace key = ui::key;

// Thirty shown items for bits 2 to 31, as the BIOS characteristics have them.
std::vector<const char*> thirty_items() {
  static std::vector<std::string> texts;
  texts.clear();
  for (int bit = 0; bit < 32; ++bit) texts.push_back(bit < 2 ? "$" : "Item " + std::to_string(bit) + "$");
  texts[17] = "BIOS ROM is socketed$";
  std::vector<const char*> out;
  for (auto& t : texts) out.push_back(t.c_str());
  out.push_back("");
  return out;
}

// Rows 1 to 24 (the list writes its own hint line on row 25).
std::vector<uint8_t> form_rows() {
  auto cells = support::screen_cells();
  cells.resize(80 * 24 * 2);
  return cells;
}

class BitListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    ASSERT_TRUE(app::initialise_program(machine_.session(), status));
  }
  // The structure at (type, slot 0) becomes the open one.
  void open_type(uint8_t type) { support::open_first_of_type(machine_, type); }
  // The edit session of the form the list is opened from.
  forms::EditSession& form() { return machine_.session().panels.form; }
  ui::Input& input() { return machine_.session().input; }
  void keys(const std::vector<uint16_t>& k) { support::add_keys(machine_, k); }
  // Opens the list; false when the key script ran out while it was open.
  bool open(uint8_t column, uint8_t row, const char* title, const std::vector<const char*>& items,
            uint32_t& word) {
    try {
      uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                          static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
      ui::edit_bit_list(input(), form(), column, row, title, items.data(), bytes);
      word = platform::get_dword(bytes);
      return true;
    } catch (const platform::KeyScriptEnded&) {
      return false;
    }
  }
  support::ScriptedMachine machine_;
};

TEST_F(BitListTest, ALongListIsMovedUpAndScrollsOneRowAtATime) {
  open_type(4);
  form().bit_list_field = 0;
  const auto items = thirty_items();
  uint32_t word = 0;
  keys(support::repeated(key::Down, 30));  // to the last row, then 16 scrolls and one more
  EXPECT_FALSE(open(48, 12, "Test flags", items, word));
  // Moved to row 8 with 14 rows: frame rows 8 and 23, a scroll bar on the left border.
  EXPECT_EQ(char_at(48, 8), 0xC9);
  EXPECT_EQ(char_at(48, 23), 0xC8);
  EXPECT_EQ(char_at(48, 9), 0x1E);
  EXPECT_EQ(char_at(48, 22), 0x1F);
  EXPECT_EQ(screen_text(49, 9, 7), "Item 18");
  EXPECT_EQ(screen_text(49, 22, 7), "Item 31");
  EXPECT_EQ(screen_text(70, 22, 5), " NO  ");
  EXPECT_EQ(attr_at(49, 22), 0x17 ^ 0x77);  // the highlight on the last row
  EXPECT_EQ(char_at(48, 10 + (29 * 12) / 30), 0xFE);
  // The title centred in the top border of a box as wide as its widest item.
  EXPECT_EQ(screen_text(48 + 20 / 2 - 10 / 2 + 2, 8, 14), "\xB5 Test flags \xC6");
  EXPECT_EQ(char_at(48 + 27, 8), 0xBB);

  uint32_t again = 0;
  std::vector<uint16_t> back = support::repeated(key::Down, 30);
  const auto ups = support::repeated(key::Up, 14);  // to the first row, then one scroll back
  back.insert(back.end(), ups.begin(), ups.end());
  keys(back);
  EXPECT_FALSE(open(48, 12, "Test flags", items, again));
  EXPECT_EQ(screen_text(49, 9, 20), "BIOS ROM is socketed");
  EXPECT_EQ(screen_text(49, 10, 7), "Item 18");
  EXPECT_EQ(attr_at(49, 9), 0x17 ^ 0x77);
}

TEST_F(BitListTest, AShortListWrapsAndHiddenBitsTakeNoRow) {
  open_type(4);
  form().bit_list_field = 0;
  const std::vector<const char*> items = {"$", "One$", "$", "Three$", "Four$", ""};
  const auto before = form_rows();
  struct Case {
    std::vector<uint16_t> keys;
    uint32_t result;
    uint16_t last;
  };
  const Case cases[] = {
      {{key::Down, key::Plus, key::Enter}, 0x18, key::Enter},  // row 1 is bit 3
      {{key::Up, key::PadMinus, key::F10}, 0x00, key::F10},    // Up wraps to bit 4
      {{key::Plus, key::Plus, key::Minus, key::Enter}, 0x12, key::Enter},
      {{key::Plus, key::Down, key::Plus, key::Esc}, 0x10, key::Esc},  // Esc keeps nothing
  };
  for (const auto& c : cases) {
    uint32_t w = 0x10;
    keys(c.keys);
    ASSERT_TRUE(open(40, 10, "Bits", items, w));
    EXPECT_EQ(w, c.result);
    EXPECT_EQ(input().last_key, c.last);
    EXPECT_EQ(form_rows(), before);  // the cells under the box are back
  }

  uint32_t word = 0x10;
  keys({key::Down, key::Down, key::Down, key::Down});  // row 1 again after wrapping
  EXPECT_FALSE(open(40, 10, "Bits", items, word));
  EXPECT_EQ(screen_text(41, 11, 5), "One  ");
  EXPECT_EQ(screen_text(41, 12, 5), "Three");
  EXPECT_EQ(screen_text(41, 13, 5), "Four ");
  EXPECT_EQ(screen_text(47, 13, 5), " YES ");
  EXPECT_EQ(attr_at(41, 12), 0x17 ^ 0x77);
  EXPECT_EQ(char_at(40, 14), 0xC8);  // three rows: the bottom border right below them
}

TEST_F(BitListTest, AChangeOfAShowOnlyFieldBringsTheNoticeAndKeepsTheBits) {
  open_type(5);  // Memory Controller: field 9 is show-only
  form().bit_list_field = 9;
  const std::vector<const char*> items = {"One$", "Two$", ""};
  uint32_t word = 1;
  keys({key::Plus});
  EXPECT_FALSE(open(40, 12, "Bits", items, word));
  EXPECT_EQ(screen_text(1, 25, 15), "\x18\x19-Move cursor ");  // the show-only hint line
  EXPECT_EQ(screen_text(23, 11, 54), "  ********** The DMI Component is Show Only ********* ");

  keys({key::Plus, key::Enter});
  ASSERT_TRUE(open(40, 12, "Bits", items, word));
  EXPECT_EQ(word, 1u);
  EXPECT_EQ(input().last_key, key::Enter);  // the key that closed the notice
  EXPECT_EQ(form().show_only_notice_shown, 0);
  EXPECT_EQ(screen_text(32, 4, 33), " ===      Edit Component     === ");

  // In add mode every bit may change.
  form().add_mode = 1;
  keys({key::Plus, key::Enter});
  ASSERT_TRUE(open(40, 12, "Bits", items, word));
  EXPECT_EQ(word, 0u);
}

TEST_F(BitListTest, TheSocketedBitOfAShowOnlyBiosInformationFormMayChange) {
  open_type(0);
  form().show_only_mode = 1;
  form().bit_list_field = 4;
  const auto items = thirty_items();
  const uint32_t start = 0x0B9A9080;  // the sample machine's characteristics
  uint32_t word = start;

  // On another bit: the show-only title; on the socketed bit: the edit title and the
  // hint line that offers + and -.
  keys(support::repeated(key::Down, 14));
  EXPECT_FALSE(open(48, 12, "BIOS Characteristics", items, word));
  EXPECT_EQ(screen_text(32, 4, 33), " ===   Show Only Component   === ");
  EXPECT_EQ(attr_at(32, 4), 0x8E);
  keys(support::repeated(key::Down, 15));
  EXPECT_FALSE(open(48, 12, "BIOS Characteristics", items, word));
  EXPECT_EQ(screen_text(32, 4, 33), " ===      Edit Component     === ");
  EXPECT_EQ(screen_text(1, 25, 15), "\x18\x19-Move cursor ");
  EXPECT_EQ(screen_text(16, 25, 15), "F10-Update DMI ");

  // + toggles bit 17; Enter keeps it and asks for F10.
  std::vector<uint16_t> toggle = support::repeated(key::Down, 15);
  toggle.insert(toggle.end(), {key::Plus, key::Enter});
  keys(toggle);
  ASSERT_TRUE(open(48, 12, "BIOS Characteristics", items, word));
  EXPECT_EQ(word, start ^ (1u << 17));
  EXPECT_EQ(form().socketed_bit_changed, 1);
  EXPECT_EQ(form().f10_prompt_shown, 1);
  EXPECT_EQ(screen_text(32, 4, 33), " ===   Press F10 to Update   === ");

  // Any other bit is refused with the notice; the prompt for F10 stays.
  uint32_t other = start;
  keys({key::Plus, key::Esc});
  ASSERT_TRUE(open(48, 12, "BIOS Characteristics", items, other));
  EXPECT_EQ(other, start);
  EXPECT_EQ(screen_text(32, 4, 33), " ===   Press F10 to Update   === ");
}

TEST_F(BitListTest, EscOnTheSocketedBitForgetsAToggleNotYetKept) {
  open_type(0);
  form().show_only_mode = 1;
  form().bit_list_field = 4;
  const auto items = thirty_items();
  uint32_t word = 0;
  std::vector<uint16_t> k = support::repeated(key::Down, 15);
  k.insert(k.end(), {key::Plus, key::Esc});
  keys(k);
  ASSERT_TRUE(open(48, 12, "BIOS Characteristics", items, word));
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(form().socketed_bit_changed, 0);
  EXPECT_EQ(form().f10_prompt_shown, 0);
  EXPECT_EQ(screen_text(32, 4, 33), " ===   Show Only Component   === ");
}

}  // namespace
