// The fields later SMBIOS versions added to the forms of types 0 to 4 and the
// Memory Device form, over the real-shaped tables of the test support: each edited
// and sent with F10 changes exactly its bytes (and its twin's), the texts they are
// typed as, the twins kept in step, the UUID's byte order by the table's SMBIOS
// version, structures of the 2.0 lengths without any later field, and a form that
// scrolls with the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "smbios/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/real_tables.h"
#include "support/screen_reader.h"

namespace {

using support::char_at;
using support::operator+;
using support::EditorScenario;
using support::Keys;
using support::screen_text;
namespace pnp = platform::pnp;

using Changes = std::vector<std::pair<uint8_t, uint8_t>>;  // (offset, new value)

// The keys that empty a text field of the line editor and type `text` instead.
Keys retype(const std::string& text) { return Keys().backspace(70).text(text); }

struct EditCase {
  const char* name;
  bool three;  // the SMBIOS 3.x machine; else the 2.7 desktop
  uint16_t handle;
  Keys keys;  // in the open editor, F10 added
  Changes changes;
  std::vector<std::string> strings = {};  // the strings afterwards; empty: as they were
};

TEST(LaterFields, EachChangesExactlyItsBytesAndItsTwin) {
  const EditCase cases[] = {
      // System (2.7, little-endian UUID): 01234567-89ab-... is stored 67 45 23 01 ab 89 ef cd.
      {"UUID",
       false,
       0x0001,
       Keys().down(4).then(retype("01234567-89AB-CDEF-0123-456789abcdef")),
       {{0x08, 0x67},
        {0x09, 0x45},
        {0x0A, 0x23},
        {0x0B, 0x01},
        {0x0C, 0xAB},
        {0x0D, 0x89},
        {0x0E, 0xEF},
        {0x0F, 0xCD},
        {0x10, 0x01},
        {0x11, 0x23},
        {0x12, 0x45},
        {0x13, 0x67},
        {0x14, 0x89},
        {0x15, 0xAB},
        {0x16, 0xCD},
        {0x17, 0xEF}}},
      {"wake-up type", false, 0x0001, Keys().down(5).plus(), {{0x18, 0x07}}},
      {"system family",
       false,
       0x0001,
       Keys().down(7).text("X"),
       {},
       {"Halcyon Computer Corp.", "Quasar 7720", "Rev A02", "QX7720-0099841", "SKU-7720-DT", "QuasarX"}},
      // Base Board.
      {"feature flags", false, 0x0002, Keys().down(5).enter().plus().enter(), {{0x09, 0x08}}},
      {"chassis handle", false, 0x0002, Keys().down(7).text("0300"), {{0x0B, 0x00}, {0x0C, 0x03}}},
      {"board type", false, 0x0002, Keys().down(8).minus(), {{0x0D, 0x09}}},
      {"board asset tag",
       false,
       0x0002,
       Keys().down(4).backspace(4).text("7"),
       {},
       {"Halcyon Computer Corp.", "0K7720", "A01", "/QX7720/CN1296", "Asset-7", "Board Slot"}},
      // Enclosure.
      {"states and security",
       false,
       0x0003,
       Keys().down(6).plus().down().minus().down().plus(2).down().plus(),
       {{0x09, 0x04}, {0x0A, 0x02}, {0x0B, 0x05}, {0x0C, 0x04}}},
      {"OEM information and height",
       false,
       0x0003,
       Keys().down(10).text("C0FFEE01").down().text("2"),
       {{0x0D, 0x01}, {0x0E, 0xEE}, {0x0F, 0xFF}, {0x10, 0xC0}, {0x11, 0x02}}},
      {"chassis SKU behind the contained elements",
       false,
       0x0003,
       Keys().down(14).text("-2"),
       {},
       {"Halcyon Computer Corp.", "Desk 2", "QX7720-0099841", "Asset-0042", "SKU-Chassis-2"}},
      // Processor.
      {"cache handle", false, 0x0004, Keys().down(13).text("0009"), {{0x1A, 0x09}}},
      {"part number",
       false,
       0x0004,
       Keys().down(18).text("B"),
       {},
       {"SOCKET 0", "Intel(R) Corporation", "Intel(R) Pentium(R) CPU G2120 @ 3.10GHz",
        "To Be Filled By O.E.M.", "Asset-CPU", "Part-CPUB"}},
      {"core count without its word (2.7)", false, 0x0004, Keys().down(19).text("6"), {{0x23, 0x06}}},
      {"characteristics", false, 0x0004, Keys().down(22).enter().plus().enter(), {{0x26, 0xFE}}},
      // Processor Family 2 steps to the next family SMBIOS names; the byte follows.
      {"family 2 and its byte", false, 0x0004, Keys().down(23).plus(), {{0x06, 0x0C}, {0x28, 0x0C}}},
      // From C6h (Core i7) 39 families up: 100h (ARMv7), the first of the word.
      {"family 2 beyond the byte",
       true,
       0x0400,
       Keys().down(23).plus(39),
       {{0x06, 0xFE}, {0x28, 0x00}, {0x29, 0x01}}},
      // A count above 255 in its SMBIOS 3.0 word: the byte says FFh; a small one is in both.
      {"core count 2 above 255",
       true,
       0x0400,
       Keys().down(24).text("300"),
       {{0x23, 0xFF}, {0x2A, 0x2C}, {0x2B, 0x01}}},
      {"thread count in both", true, 0x0400, Keys().down(21).text("12"), {{0x25, 12}, {0x2E, 12}}},
      // Memory Device: a size of 32 GB goes into the extended size; one below 32 MB in kB.
      {"size in the extended size",
       false,
       0x0015,
       Keys().down(4).then(retype("32 GB")),
       {{0x0C, 0xFF}, {0x0D, 0x7F}, {0x1D, 0x80}}},
      {"size in kB", true, 0x1100, Keys().down(4).then(retype("512 kB")), {{0x0C, 0x00}, {0x0D, 0x82}}},
      {"array handle, set and type",
       true,
       0x1100,
       Keys().text("1001").down(6).text("7").down(3).plus(),
       {{0x04, 0x01}, {0x0F, 0x07}, {0x12, 0x1B}}},
      {"speed and voltage",
       true,
       0x1100,
       Keys().down(11).then(retype("2933 MT/s")).down(7).then(retype("1.35 V")),
       {{0x15, 0x75}, {0x16, 0x0B}, {0x22, 0x46}, {0x23, 0x05}}},
      {"type detail and rank",
       true,
       0x1100,
       Keys().down(10).enter().down(12).plus().enter().down(6).text("4"),
       {{0x13, 0x80}, {0x14, 0x20}, {0x1B, 0x04}}},
      {"device part number",
       true,
       0x1100,
       Keys().down(15).backspace(3).text("8G"),
       {},
       {"DIMM 0", "Bank 0", "Nebula Memory", "7A1B2C3D", "NM4U3200-8G"}},
      // The other later fields, each once.
      {"system SKU number",
       false,
       0x0001,
       Keys().down(6).text("Z"),
       {},
       {"Halcyon Computer Corp.", "Quasar 7720", "Rev A02", "QX7720-0099841", "SKU-7720-DTZ", "Quasar"}},
      {"location in the chassis",
       false,
       0x0002,
       Keys().down(6).text("!"),
       {},
       {"Halcyon Computer Corp.", "0K7720", "A01", "/QX7720/CN1296", "Asset-0042", "Board Slot!"}},
      {"power cords", false, 0x0003, Keys().down(12).text("2"), {{0x12, 0x02}}},
      {"L2 and L3 cache handles",
       false,
       0x0004,
       Keys().down(14).text("0010").down().text("0011"),
       {{0x1C, 0x10}, {0x1E, 0x11}}},
      {"processor serial number and asset tag",
       false,
       0x0004,
       Keys().down(16).backspace(30).text("SN1").down().backspace(9).text("AT1"),
       {},
       {"SOCKET 0", "Intel(R) Corporation", "Intel(R) Pentium(R) CPU G2120 @ 3.10GHz", "SN1", "AT1",
        "Part-CPU"}},
      {"cores enabled without the word (2.7)", false, 0x0004, Keys().down(20).text("2"), {{0x24, 0x02}}},
      {"cores enabled 2 and its byte", true, 0x0400, Keys().down(25).text("4"), {{0x24, 0x04}, {0x2C, 0x04}}},
      {"error handle and widths",
       true,
       0x1100,
       Keys().down().text("0005").down().text("72").down().text("72"),
       {{0x06, 0x05}, {0x07, 0x00}, {0x08, 72}, {0x0A, 72}}},
      {"form factor", true, 0x1100, Keys().down(5).plus(), {{0x0E, 0x0A}}},
      {"locators",
       true,
       0x1100,
       Keys().down(7).text("X").down().text("Y"),
       {},
       {"DIMM 0X", "Bank 0Y", "Nebula Memory", "7A1B2C3D", "NM4U3200-16G"}},
      // The asset tag had no string: a new one, named by its byte.
      {"device manufacturer, serial number and asset tag",
       true,
       0x1100,
       Keys().down(12).text("1").down().text("2").down().text("A"),
       {{0x19, 0x06}},
       {"DIMM 0", "Bank 0", "Nebula Memory1", "7A1B2C3D2", "NM4U3200-16G", "A"}},
      {"configured speed and voltages",
       true,
       0x1100,
       Keys().down(17).then(retype("2666")).down(2).then(retype("1.35")).down().then(retype("1.25 V")),
       {{0x20, 0x6A}, {0x21, 0x0A}, {0x24, 0x46}, {0x25, 0x05}, {0x26, 0xE2}, {0x27, 0x04}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto table = c.three ? support::smbios3_table() : support::smbios27_table();
    EditorScenario s(table);
    const platform::StoredStructure before = s.stored(c.handle);
    s.edit(c.handle, Keys(c.keys).f10());
    for (const auto& r : s.requests()) {
      EXPECT_EQ(r.result, pnp::DMI_SUCCESS);
      EXPECT_LT(r.field_offset, before.formatted.size()) << "no request past the structure's length";
    }
    auto expected = before.formatted;
    for (auto [offset, value] : c.changes) expected[offset] = value;
    const platform::StoredStructure after = s.stored(c.handle);
    EXPECT_EQ(after.formatted, expected);
    EXPECT_EQ(after.strings, c.strings.empty() ? before.strings : c.strings);
    // Every other structure as it was.
    for (const auto& other : table) {
      if (other.handle() == c.handle) continue;
      EXPECT_EQ(s.stored(other.handle()).formatted, other.formatted);
    }
  }
}

TEST(LaterFields, TheBiosInformationsLaterFieldsAreShownOnlyAsTheFormIs) {
  EditorScenario s(support::smbios3_table());
  s.edit(0x0000,
         Keys().down(6).backspace(3).text("9.9").down().text("1.1").down().backspace(5).text("64 MB").f10());
  EXPECT_TRUE(s.requests().empty());
  EXPECT_TRUE(s.flash_unchanged());
}

TEST(LaterFields, ATextThatNamesNoValueIsRefusedAndTheFieldKeepsItsValue) {
  struct Case {
    const char* name;
    uint16_t handle;
    Keys keys;
    const char* message;
  } cases[] = {
      {"a UUID one digit short", 0x0100, Keys().down(4).then(retype("01234567-89ab-cdef-0123-456789abcde")),
       "Not a value of this field: type e.g."},
      {"a size in no unit", 0x1100, Keys().down(4).then(retype("16 parsecs")),
       "Not a value of this field: type e.g."},
      // Speeds from 65535 MT/s on go into the extended speed of SMBIOS 3.3, which
      // this structure does not hold.
      {"a speed past the word without its twin", 0x1100, Keys().down(11).then(retype("70000")),
       "Too fast: the structure has no extended speed"},
      {"a voltage with four decimals", 0x1100, Keys().down(18).then(retype("1.2345")),
       "Not a value of this field: type e.g."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorScenario s(support::smbios3_table());
    s.edit(c.handle, Keys(c.keys).enter());
    EXPECT_NE(support::screen_dump().find(c.message), std::string::npos) << support::screen_dump();
    EditorScenario sent(support::smbios3_table());
    sent.edit(c.handle, Keys(c.keys).enter().enter().esc().f10());
    EXPECT_TRUE(sent.requests().empty());
    EXPECT_TRUE(sent.flash_unchanged());
  }
}

TEST(LaterFields, TheUuidIsStoredInTheByteOrderOfTheTablesVersion) {
  // A System of the SMBIOS 2.1 length: the table implies 2.1, before the
  // little-endian fields of 2.6, so the UUID goes in the order it is written.
  auto system = support::structure(
      1, 1, support::Bytes{1, 2, 3, 4} + support::Bytes(16, 0xAA) + support::byte(6), {"A", "B", "C", "D"});
  EditorScenario viewed({system});
  viewed.view(1);
  EXPECT_EQ(screen_text(32, 12, 36), "aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa");
  EXPECT_EQ(screen_text(25, 13, 27), "Wake-up Type : Power Switch");
  EXPECT_EQ(screen_text(25, 14, 10), std::string(10, ' '));  // no SKU number in a 2.1 structure
  EditorScenario s({system});
  s.edit(1, Keys().down(4).then(retype("00112233-4455-6677-8899-aabbccddeeff")).f10());
  const auto stored = s.stored(1).formatted;
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 8, stored.begin() + 24),
            (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB,
                                  0xCC, 0xDD, 0xEE, 0xFF}));
}

TEST(LaterFields, AStructureOfThe20LengthShowsNoLaterFieldAndSendsNothingPastIt) {
  // The sample machine's structures have the SMBIOS 2.0 lengths: the forms end with
  // their 2.0 fields, Down from the last wraps to the first, and what is sent stays
  // inside each structure.
  struct Case {
    uint8_t type;
    int fields;
    Keys keys;
  } cases[] = {
      {1, 4, Keys().up().text("9")},
      {2, 4, Keys().down(3).text("8")},
      {3, 6, Keys().down(7).plus()},  // past the last field to the first, then the lock
      {4, 13, Keys().down(13).down(12).plus()},
  };
  const std::vector<uint8_t> bytes = support::ScriptedMachine::sample_table();
  std::string error;
  const auto sample = platform::parse_table(bytes.data(), bytes.size(), error);
  ASSERT_TRUE(sample) << error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    uint16_t handle = 0;
    for (const auto& st : *sample)
      if (st.type() == c.type) handle = st.handle();
    EditorScenario viewed(*sample);
    viewed.view(handle);
    EXPECT_NE(screen_text(25, 8 + c.fields - 1, 3), "   ");
    EXPECT_EQ(screen_text(23, 8 + c.fields, 57), std::string(57, ' '));
    EXPECT_NE(char_at(23, 23), 0x19);
    EditorScenario s(*sample);
    s.edit(handle, Keys(c.keys).f10());
    for (const auto& r : s.requests()) EXPECT_LT(r.field_offset, s.stored(handle).formatted.size());
  }
}

TEST(LaterFields, AFormLongerThanItsRowsScrollsWithTheCursor) {
  EditorScenario top(support::smbios3_table());
  top.view(0x0400);
  // At its top the form shows the 2.0 fields on their rows, then the first later ones.
  EXPECT_EQ(screen_text(25, 8, 26), "Socket Designation : CPU 0");
  EXPECT_EQ(screen_text(25, 20, 38), "Processor Upgrade : Socket LGA775     ");
  EXPECT_EQ(screen_text(25, 21, 24), "L1 Cache Handle : 0x0700");
  EXPECT_EQ(screen_text(25, 23, 30), "L3 Cache Handle : Not Provided");
  EXPECT_EQ(char_at(23, 8), ' ');
  EXPECT_EQ(char_at(23, 23), 0x19);  // more below

  // Down past row 23 scrolls a row: the 2.0 field on row 8 leaves, the next comes.
  EditorScenario one(support::smbios3_table());
  one.edit(0x0400, Keys().down(16));
  EXPECT_EQ(screen_text(25, 8, 16), "Processor Type :");
  EXPECT_EQ(screen_text(25, 23, 15), "Serial Number :");
  EXPECT_EQ(char_at(23, 8), 0x18);
  EXPECT_EQ(char_at(23, 23), 0x19);

  // Up from the first field goes to the last, the form scrolled to its end.
  EditorScenario last(support::smbios3_table());
  last.edit(0x0400, Keys().up());
  EXPECT_EQ(screen_text(25, 23, 19), "Thread Count 2 : 16");
  EXPECT_EQ(screen_text(25, 8, 20), "Status : CPU Enabled");
  EXPECT_EQ(char_at(23, 8), 0x18);
  EXPECT_EQ(char_at(23, 23), ' ');

  // And Down from the last back to the top, where F10 sends a change made below.
  EditorScenario round(support::smbios3_table());
  round.edit(0x0400, Keys().up().text("17").down().f10());
  EXPECT_EQ(screen_text(25, 8, 26), "Socket Designation : CPU 0");
  const auto r = round.requests();
  ASSERT_EQ(r.size(), 2u);  // the word and the byte it keeps in step
  EXPECT_EQ(r[0].field_offset, 0x25);
  EXPECT_EQ(r[0].change_value, 17u);
  EXPECT_EQ(r[1].field_offset, 0x2E);
  EXPECT_EQ(r[1].change_value, 17u);
}

TEST(LaterFields, AShownOnlyFieldBelowTheFormsTopBringsTheNoticeAndTheFormStaysScrolled) {
  // A Memory Device of the SMBIOS 3.2 layout: its Module Product ID is shown only.
  const auto device = support::memory_device(0x2200, 0x1000, "DIMM B1", 32768);
  EditorScenario s({device});
  s.edit(0x2200, Keys().up(7).text("1"));
  EXPECT_NE(support::screen_dump().find("The DMI Component is Show Only"), std::string::npos);
  // After a key the form is drawn again where it stood, at its end.
  EditorScenario after({device});
  after.edit(0x2200, Keys().up(7).text("1").esc());
  EXPECT_EQ(screen_text(25, 8, 8), "Rank : 2");
  EXPECT_EQ(screen_text(25, 23, 19), "Logical Size : None");
  EXPECT_EQ(screen_text(32, 4, 33), " ===      Edit Component     === ");
  EditorScenario sent({device});
  sent.edit(0x2200, Keys().up(7).text("1").esc().f10());
  EXPECT_TRUE(sent.requests().empty());
}

TEST(LaterFields, TheBiosCharacteristicsListHoldsTheExtensionBytesWhereTheStructureDoes) {
  // The 2.7 desktop's BIOS holds both extension bytes: the list's last items are
  // theirs (UEFI supported; manufacturing mode not enabled).
  EditorScenario with(support::smbios27_table());
  with.edit(0x0000, Keys().down(4).enter().down(44));
  EXPECT_NE(support::screen_dump().find("Manufacturing mode is enabled"), std::string::npos);
  EXPECT_NE(support::screen_dump().find("UEFI is supported"), std::string::npos);
  // A BIOS structure of the 2.0 length: the list ends with the 2.0 items.
  auto bios = support::smbios27_table()[0];
  bios.formatted.resize(0x12);
  bios.formatted[1] = 0x12;
  EditorScenario without({bios});
  without.edit(0x0000, Keys().down(4).enter().down(44));
  EXPECT_EQ(support::screen_dump().find("ACPI is supported"), std::string::npos);
  EXPECT_NE(support::screen_dump().find("PC-98"), std::string::npos);
}

TEST(LaterFields, ASpeedFromFFFFhOnStandsInTheExtendedSpeedOfSmbios33) {
  // A Memory Device of the 3.3 layout (5Ch): speed FFFFh, extended speed 9600 MT/s.
  auto device = support::memory_device(0x2200, 0x1000, "DIMM B1", 16384);
  device.formatted.resize(0x5C, 0);
  device.formatted[1] = 0x5C;
  device.formatted[0x15] = 0xFF;
  device.formatted[0x16] = 0xFF;
  device.formatted[0x54] = 0x80;
  device.formatted[0x55] = 0x25;
  EditorScenario viewed({device});
  viewed.view(0x2200);
  EXPECT_EQ(screen_text(25, 19, 17), "Speed : 9600 MT/s");
  EditorScenario s({device});
  s.edit(0x2200, Keys().down(11).then(retype("4800")).f10());
  const auto stored = s.stored(0x2200).formatted;
  EXPECT_EQ(stored[0x15] | stored[0x16] << 8, 4800);
  EXPECT_EQ(stored[0x54] | stored[0x55] << 8, 0);  // the extended speed no longer used
  EditorScenario fast({device});
  fast.edit(0x2200, Keys().down(11).then(retype("70000 MT/s")).f10());
  const auto faster = fast.stored(0x2200).formatted;
  EXPECT_EQ(faster[0x15] | faster[0x16] << 8, 0xFFFF);
  EXPECT_EQ(faster[0x54] | faster[0x55] << 8 | faster[0x56] << 16, 70000);
}

TEST(LaterFields, AUuidOfAllOnesOrAllZerosIsNamedAsDmidecodeNamesIt) {
  for (const auto& [fill, text] :
       {std::pair<uint8_t, const char*>{0xFF, "Not Present"}, {0x00, "Not Settable"}}) {
    auto system = support::smbios3_table()[1];
    std::fill_n(system.formatted.begin() + 8, 16, fill);
    EditorScenario s({system});
    s.view(0x0100);
    EXPECT_EQ(screen_text(32, 12, static_cast<int>(std::strlen(text))), text);
  }
}

}  // namespace

TEST(LaterFields, PageKeysMoveAPageAndHomeAndEndGoToTheEndsExceptInAText) {
  using platform::key::End;
  using platform::key::Home;
  using platform::key::PgDn;
  using platform::key::PgUp;
  struct Case {
    const char* name;
    Keys keys;
    const char* top;     // the label on row 8
    const char* bottom;  // the label on row 23
  } cases[] = {
      {"PgDn moves a page, as far as the form goes", Keys().key(PgDn), "Status :", "Thread Count 2 :"},
      {"PgDn, then PgUp, back to the top", Keys().key(PgDn).key(PgUp),
       "Socket Designation :", "L3 Cache Handle :"},
      {"End goes to the last field", Keys().down().key(End), "Status :", "Thread Count 2 :"},
      {"Home goes back to the first", Keys().down().key(End).key(Home),
       "Socket Designation :", "L3 Cache Handle :"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorScenario s(support::smbios3_table());
    s.edit(0x0400, c.keys);
    EXPECT_EQ(screen_text(25, 8, static_cast<int>(std::strlen(c.top))), c.top);
    EXPECT_EQ(screen_text(25, 23, static_cast<int>(std::strlen(c.bottom))), c.bottom);
  }
  // End lands on the last field: a number typed there goes to the thread count.
  EditorScenario last(support::smbios3_table());
  last.edit(0x0400, Keys().down().key(End).text("17").f10());
  auto r = last.requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].field_offset, 0x25);
  // In an open text (the socket designation) End goes to the text's end.
  EditorScenario text(support::smbios3_table());
  text.edit(0x0400, Keys().key(End).text("X").down().f10());
  EXPECT_EQ(text.stored(0x0400).strings.at(0), "CPU 0X");
}
