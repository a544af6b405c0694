// The raw view as the editor of last resort, through the browser's F2: hexadecimal
// digits over the bytes after the header (never the header), strings edited, added
// and removed (refused where a later string is named), the structure stored again
// as one whole with F10, a refusal part-way putting it back, a kill finished or
// undone at the next start, and a flash that may not change keeping it show-only.
#include "forms/raw_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "smbios/pnp_codes.h"
#include "support/form_scenario.h"
#include "support/keys.h"
#include "support/real_tables.h"
#include "support/screen_reader.h"

namespace {

using platform::StoredStructure;
using support::attr_at;
using support::Keys;
using support::screen_dump;
using support::screen_text;
using support::ScriptedMachine;
namespace key = platform::key;
namespace pnp = platform::pnp;

constexpr uint16_t kOem = 0x2100;

// A System (its strings named by 04h to 07h), an OEM structure of a layout nobody
// knows (browser: one Down), and the end of the table (two Downs).
std::vector<StoredStructure> table() {
  return {
      support::system_structure(1, "Maker"),
      support::structure(0xDD, kOem, support::Bytes{0x01, 0x02, 0x03, 0x04, 0x01}, {"OEM data", "second"}),
      support::structure(127, 0xFEFF, {})};
}

Keys raw(int downs) { return Keys().down(downs).key(forms::kRawViewKey); }

TEST(RawEditor, HexDigitsTypeOverTheBytesAfterTheHeaderAndF10StoresTheStructureAgain) {
  ScriptedMachine m(support::table_bytes(table()));
  // Left cannot reach the header: the cursor starts on byte 04h and stays there.
  support::run(m, Keys(raw(1)).key(key::Left, 3).text("aBc").f10());
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].command, pnp::DeleteStructure);
  EXPECT_EQ(r[0].handle, kOem);
  EXPECT_EQ(r[1].command, pnp::AddStructure);
  EXPECT_EQ(r[1].handle, kOem);
  const auto s = support::stored(m, kOem);
  EXPECT_EQ(s.formatted, (std::vector<uint8_t>{0xDD, 0x09, 0x00, 0x21, 0xAB, 0xC2, 0x03, 0x04, 0x01}));
  EXPECT_EQ(s.strings, (std::vector<std::string>{"OEM data", "second"}));
  EXPECT_EQ(screen_text(32, 4, 33), " ===      UPDATE SUCCESS      ===");
  // Both requests were checked by the BIOS first.
  EXPECT_GE(m.check_calls().size(), 2u);

  // Before F10 the changed bytes show in the colour of changes, the cursor on the
  // digit that comes next, and the hint line names the keys.
  ScriptedMachine shown(support::table_bytes(table()));
  support::run(shown, Keys(raw(1)).text("aBc"));
  EXPECT_EQ(screen_text(32, 4, 33), " ===      Edit Component     === ");
  EXPECT_EQ(screen_text(23, 9, 30), "00h DD 09 00 21 AB C2 03 04 01");
  EXPECT_EQ(attr_at(39, 9), 0x7C);
  EXPECT_NE(attr_at(42, 9), 0x79);  // changed, and under the cursor
  EXPECT_EQ(attr_at(45, 9), 0x79);
  EXPECT_EQ(attr_at(27, 9), 0x79);  // the header as stored
  EXPECT_EQ(screen_text(1, 25, 71),
            "\x18\x19-Row \x1B\x1A-Byte 0..F-Type ENTER-Edit INS/DEL-String F10-Update ESC-Abort");
}

TEST(RawEditor, StringsAreEditedAddedAndRemovedWhereNoLaterStringIsNamed) {
  struct Case {
    const char* name;
    Keys keys;  // in the raw editor of the System, whose cursor starts on byte 04h
    std::vector<uint8_t> formatted;
    std::vector<std::string> strings;
  } cases[] = {
      {"edited, and one added at the end",
       Keys().down().enter().text("X").enter().key(key::Ins).text("Added").enter(),
       {1, 8, 1, 0, 1, 2, 3, 4},
       {"MakerX", "Product", "Version", "Serial", "Added"}},
      // The last string goes, and the byte that named it says "no string".
      {"the last removed",
       Keys().down(4).key(key::Del),
       {1, 8, 1, 0, 1, 2, 3, 0},
       {"Maker", "Product", "Version"}},
      {"the last emptied",
       Keys().down(4).enter().backspace(6).enter(),
       {1, 8, 1, 0, 1, 2, 3, 0},
       {"Maker", "Product", "Version"}},
      // An added string with no text is no string.
      {"an empty string added",
       Keys().key(key::Ins).enter(),
       {1, 8, 1, 0, 1, 2, 3, 4},
       {"Maker", "Product", "Version", "Serial"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedMachine m(support::table_bytes(table()));
    support::run(m, Keys(raw(0)).then(c.keys).f10());
    const auto s = support::stored(m, 1);
    EXPECT_EQ(s.formatted, c.formatted);
    EXPECT_EQ(s.strings, c.strings);
  }
}

TEST(RawEditor, AStringThatALaterStringNumberFollowsStays) {
  // String 2 of the System: byte 06h names string 3, whose number would change.
  for (const Keys& keys : {Keys().down(2).key(key::Del), Keys().down(2).enter().backspace(7).enter()}) {
    ScriptedMachine m(support::table_bytes(table()));
    support::run(m, Keys(raw(0)).then(keys));
    EXPECT_NE(screen_dump().find("String 2 stays: byte 06h names string 3"), std::string::npos)
        << screen_dump();
    ScriptedMachine sent(support::table_bytes(table()));
    support::run(sent, Keys(raw(0)).then(keys).esc().f10());
    EXPECT_TRUE(sent.set_calls().empty());
    EXPECT_EQ(sent.flash_bytes(), support::table_bytes(table()));
  }
  // A structure of a layout nobody knows: any string may go.
  ScriptedMachine oem(support::table_bytes(table()));
  support::run(oem, Keys(raw(1)).down().key(key::Del).f10());
  EXPECT_EQ(support::stored(oem, kOem).strings, (std::vector<std::string>{"second"}));
}

TEST(RawEditor, OemStringsAreCountedByTheirPlace) {
  // OEM Strings number their strings by place: the count at 04h names strings 1 to
  // 3, so only the last may go, and the count follows it.
  const std::vector<StoredStructure> oem = {
      support::structure(11, 1, support::Bytes{3}, {"one", "two", "three"}),
      support::structure(127, 0xFEFF, {})};
  ScriptedMachine last(support::table_bytes(oem));
  support::run(last, Keys(raw(0)).down(3).key(key::Del).f10());
  EXPECT_EQ(support::stored(last, 1).formatted, (std::vector<uint8_t>{11, 5, 1, 0, 2}));
  EXPECT_EQ(support::stored(last, 1).strings, (std::vector<std::string>{"one", "two"}));
  ScriptedMachine middle(support::table_bytes(oem));
  support::run(middle, Keys(raw(0)).down(2).key(key::Del));
  EXPECT_NE(screen_dump().find("String 2 stays: byte 04h counts 3 strings"), std::string::npos)
      << screen_dump();
}

TEST(RawEditor, EscAndF10WithoutAChangeWriteNothing) {
  for (const Keys& keys : {Keys(raw(1)).text("ff").down().enter().text("!").enter().esc(), Keys(raw(1)).f10(),
                           Keys(raw(0)).key(forms::kRawViewKey)}) {
    ScriptedMachine m(support::table_bytes(table()));
    support::run(m, keys);
    EXPECT_TRUE(m.set_calls().empty());
    EXPECT_EQ(m.flash_bytes(), support::table_bytes(table()));
  }
}

TEST(RawEditor, ARefusalPartWayPutsTheStructureBack) {
  // The deletion goes through, the addition is refused: the old structure stays
  // under its handle, and the status line says it was not written.
  ScriptedMachine m(support::table_bytes(table()));
  m.bios().fail_set_call(2, pnp::DMI_ADD_STRUCTURE_FAILED);
  support::run(m, Keys(raw(1)).text("77").down().enter().text("?").enter().f10().esc());
  const auto r = support::requests(m);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].command, pnp::DeleteStructure);
  EXPECT_EQ(r[1].command, pnp::AddStructure);
  EXPECT_EQ(r[1].result, pnp::DMI_ADD_STRUCTURE_FAILED);
  EXPECT_EQ(m.flash_bytes(), support::table_bytes(table()));
  EXPECT_EQ(screen_text(32, 4, 43), " ===  NOT WRITTEN: STRUCTURE AS IT WAS  ===");
  EXPECT_FALSE(std::filesystem::exists(m.flash_path() + ".journal"));

  // A structure that would not fit the storage is refused before anything changes:
  // the BIOS's code, then (after a key) the note that it was not written.
  const uint16_t size = static_cast<uint16_t>(support::table_bytes(table()).size() + 8);
  ScriptedMachine full(support::table_bytes(table()), size);
  support::run(full, Keys(raw(1)).key(key::Ins).text("a string too long to fit").enter().f10());
  EXPECT_NE(screen_dump().find("DMI ADD STRUCTURE FAILED"), std::string::npos) << screen_dump();
  ScriptedMachine noted(support::table_bytes(table()), size);
  support::run(noted, Keys(raw(1)).key(key::Ins).text("a string too long to fit").enter().f10().esc());
  EXPECT_TRUE(noted.set_calls().empty());
  EXPECT_EQ(noted.flash_bytes(), support::table_bytes(table()));
  EXPECT_EQ(screen_text(32, 4, 43), " ===  NOT WRITTEN: STRUCTURE AS IT WAS  ===");
}

struct Killed {};

// F10 replaces the structure in one transaction: a kill before its journal is in
// place leaves the old structure, a kill after it the new one.
TEST(RawEditor, AKillAtAnyStepOfTheWriteLeavesTheOldOrTheNewStructure) {
  struct Case {
    const char* name;
    unsigned kill_at_change;   // the program stops for good after that BIOS change
    unsigned kill_at_durable;  // or after that durable step
    const char* note;
    bool ends_new;
  } cases[] = {
      {"after the deletion", 1, 0, "", false},
      {"after the addition", 2, 0, "", false},
      {"with the journal in place", 0, 1, "was finished: it holds the new structure", true},
      {"with the table in place", 0, 2, "was finished: it holds the new structure", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    const std::string flash = dir.file("flash.smbios");
    support::write_file(flash, support::table_bytes(table()));
    {
      ScriptedMachine m(flash, 8192);
      unsigned changes = 0, durable = 0;
      m.bios().after_change = [&] {
        if (++changes == c.kill_at_change) throw Killed{};
      };
      auto step = [&] {
        if (++durable == c.kill_at_durable) throw Killed{};
      };
      m.files().after_durable = step;
      support::add_keys(m, Keys(raw(1)).text("5A"));
      support::add_keys(m, Keys().f10());
      EXPECT_THROW(m.run({}), Killed);
    }
    ScriptedMachine later(flash, 8192);
    later.run({});
    if (*c.note) {
      EXPECT_NE(later.errors().find("an interrupted change of the structure with handle 2100h " +
                                    std::string(c.note)),
                std::string::npos)
          << later.errors();
    } else {
      EXPECT_EQ(later.errors(), "");
    }
    EXPECT_EQ(support::stored(later, kOem).formatted[4], c.ends_new ? 0x5A : 0x01);
    EXPECT_FALSE(std::filesystem::exists(flash + ".journal"));
  }
}

TEST(RawEditor, AFlashThatMayNotChangeAndTheEndOfTheTableKeepItShowOnly) {
  struct Case {
    const char* name;
    platform::FlashStore::Access access;
    int downs;
    const char* why;
  } cases[] = {
      {"a locked flash", platform::FlashStore::Access::Locked, 1, "another instance holds the flash (91h)"},
      {"the end of the table", platform::FlashStore::Access::ReadWrite, 2,
       "the end of the table never changes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedMachine m(support::table_bytes(table()), 8192, c.access);
    support::run(m, Keys(raw(c.downs)).text("12").key(key::Del));
    EXPECT_EQ(screen_text(32, 4, 33), " ===   Show Only Component   === ");
    EXPECT_EQ(screen_text(23, 5, 11 + static_cast<int>(std::string(c.why).size())),
              "Show only: " + std::string(c.why));
    EXPECT_TRUE(m.set_calls().empty());
  }
}

TEST(RawEditor, AStringLongerThanTheLineEditorTakesIsKeptWhole) {
  const std::string long_text(300, 'L');
  std::vector<StoredStructure> t = table();
  t[1].strings[1] = long_text;
  ScriptedMachine m(support::table_bytes(t));
  support::run(m, Keys(raw(1)).down(2).enter());
  EXPECT_NE(screen_dump().find("String 2 has 300 characters"), std::string::npos) << screen_dump();
  ScriptedMachine kept(support::table_bytes(t));
  support::run(kept, Keys(raw(1)).down(2).enter().esc().up().enter().text("!").enter().f10());
  EXPECT_EQ(support::stored(kept, kOem).strings, (std::vector<std::string>{"OEM data!", long_text}));
}

}  // namespace
