// Texts the forms show exactly as the program has always spelled them, typing
// slips included: "LapTop" and "Sub Noteboot" among the chassis types, "Unknow" as
// the cache's operational mode 3, "Vlots" in the slots' characteristics. Users and
// their scripts that read the screen know these texts; they are kept on purpose,
// and a change to any of them is a change of the program's texts.
#include <gtest/gtest.h>

#include <string>

#include "support/editor_scenario.h"
#include "support/screen_reader.h"

namespace {

using support::EditorScenario;
using support::Keys;
using support::make_structure;

bool screen_shows(const std::string& text) { return support::screen_dump().find(text) != std::string::npos; }

TEST(DeliberateSpellings, TheFormsShowTheirTextsAsTheyHaveAlwaysBeenSpelled) {
  struct Case {
    const char* text;
    platform::StoredStructure structure;
    Keys keys;  // in the editor, to bring the text on screen
  };
  const Case cases[] = {
      {"Type : LapTop", make_structure(3, 3, {1, 0x09, 0, 0, 0}, {"Maker"}), {}},
      {"Type : Sub Noteboot", make_structure(3, 3, {1, 0x0E, 0, 0, 0}, {"Maker"}), {}},
      {"Operational Mode : Unknow ",
       make_structure(7, 3, {1, 0x03, 0x03, 0, 0, 0, 0, 0, 0, 0, 0}, {"L1"}),
       {}},
      {"Provides 5.0 Vlots", make_structure(9, 3, {1, 0x06, 0x05, 0x03, 0x04, 1, 0, 0x02}, {"ISA1"}),
       Keys().down(6).enter()},
      {"Provides 3.3 Vlots", make_structure(9, 3, {1, 0x06, 0x05, 0x03, 0x04, 1, 0, 0x04}, {"ISA1"}),
       Keys().down(6).enter()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EditorScenario s({c.structure});
    s.edit(3, c.keys);
    EXPECT_TRUE(screen_shows(c.text)) << support::screen_dump();
  }
}

}  // namespace
