// The README's worked example of a structure editor: the file it quotes is compiled
// here, and the editor it builds shows and changes a structure in the real form.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "editors/editor.h"
#include "forms/component_form.h"
#include "forms/type_descriptor.h"
#include "smbios/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/screen_reader.h"
#include "ui/screen.h"

namespace editors {
extern const forms::TypeDescriptor example_type;
}

namespace {

using support::Keys;
using support::screen_text;

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ExampleEditor, TheReadmeQuotesTheCompiledExampleWhole) {
  const std::string readme = read_text(TABRIX_SOURCE_DIR "/README.md");
  const std::string example = read_text(TABRIX_SOURCE_DIR "/tests/editors/example_editor.cpp");
  ASSERT_FALSE(example.empty());
  EXPECT_NE(readme.find("```cpp\n" + example + "```\n"), std::string::npos)
      << "README.md must quote tests/editors/example_editor.cpp as it stands";
}

TEST(ExampleEditor, ShowsAndChangesItsFields) {
  support::ScriptedMachine machine(
      support::table_bytes({support::make_structure(3, 7, {1, 0x83, 0, 0, 0}, {"Maker"})}));
  ASSERT_TRUE(support::start_without_menu(machine));
  support::open_first_of_type(machine, 3);
  forms::EditSession& form = machine.session().panels.form;
  const forms::TypeDescriptor& example = editors::example_type;
  ui::fill_window(22, 5, 79, 23, 0x77);  // the form area, as the form clears it
  forms::show_labels(example.fields, forms::kFirstFieldRow);
  editors::display_structure(form, example);
  EXPECT_EQ(screen_text(25, 8, 25), "Manufacturer Name : Maker");
  EXPECT_EQ(screen_text(25, 9, 18), "Chassis lock : Yes");
  EXPECT_EQ(screen_text(25, 10, 14), "Type : Desktop");

  // The lock to "No" and the kind to "Other": one byte, sent once.
  ASSERT_TRUE(support::with_keys(machine, Keys().down().minus().down().plus().f10(), [&] {
    forms::send_changes(form.panels, editors::run_editor(form, example));
  }));
  const auto requests = support::requests(machine);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].command, platform::pnp::ByteChanged);
  EXPECT_EQ(requests[0].field_offset, 0x05);
  EXPECT_EQ(requests[0].change_value, 0x01u);
  EXPECT_EQ(support::stored(machine, 7).formatted[5], 0x01);
}

}  // namespace
