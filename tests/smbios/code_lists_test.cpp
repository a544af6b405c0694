// The SMBIOS code lists: every list the header declares is sorted, free of
// repeats, named throughout and found by find_code; and dmidecode, given one
// structure per code (or per bit), prints each code by the list's name, prints
// "<OUT OF SPEC>" for the codes a list leaves out and for the ones SMBIOS added
// after dmidecode 3.4, and nothing of a list for the bits it does not name.
#include "smbios/code_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smbios/smbios_table.h"
#include "support/real_tables.h"
#include "support/scripted_machine.h"

namespace {

namespace codes = platform::codes;
namespace bits = platform::bits;
using platform::BitNames;
using platform::CodeList;

// The # operator turns the identifier into the map key, so a key can't differ from the name of the
// list it stands for. The test that compares these keys with the names read from the header rests
// on that.
#define LIST(name) \
  { #name, codes::name }
// A list newly declared in the header needs a line here, or the comparison with the header's names
// fails. It then also needs a row in kAgreements or a place among the unprinted lists of the
// dmidecode test.
const std::map<std::string, CodeList> kCodeLists = {
    LIST(system_wake_up_types),
    LIST(board_types),
    LIST(chassis_types),
    LIST(chassis_locks),
    LIST(chassis_states),
    LIST(chassis_security_statuses),
    LIST(chassis_unspecified),
    LIST(processor_types),
    LIST(processor_families),
    LIST(processor_sockets),
    LIST(processor_statuses),
    LIST(processor_upgrades),
    LIST(cache_handles),
    LIST(processor_counts),
    LIST(memory_error_detecting_methods),
    LIST(memory_interleaves),
    LIST(memory_module_bank_connections),
    LIST(memory_module_sizes),
    LIST(memory_module_bank_kinds),
    LIST(memory_module_error_statuses),
    LIST(cache_operational_modes),
    LIST(cache_statuses),
    LIST(cache_locations),
    LIST(cache_socketed),
    LIST(cache_error_corrections),
    LIST(cache_system_types),
    LIST(cache_associativities),
    LIST(port_connector_types),
    LIST(port_types),
    LIST(slot_types),
    LIST(slot_bus_widths),
    LIST(slot_usages),
    LIST(slot_lengths),
    LIST(slot_heights),
    LIST(on_board_device_types),
    LIST(on_board_device_statuses),
    LIST(bios_language_formats),
    LIST(structure_types),
    LIST(event_log_access_methods),
    LIST(event_log_validities),
    LIST(event_log_fullness),
    LIST(event_log_header_formats),
    LIST(event_log_descriptor_types),
    LIST(event_log_data_formats),
    LIST(memory_array_locations),
    LIST(memory_array_uses),
    LIST(memory_array_error_corrections),
    LIST(memory_error_handles),
    LIST(memory_device_widths),
    LIST(memory_device_form_factors),
    LIST(memory_device_sets),
    LIST(memory_device_types),
    LIST(memory_device_ranks),
    LIST(memory_device_technologies),
    LIST(memory_product_ids),
    LIST(memory_error_types),
    LIST(memory_error_granularities),
    LIST(memory_error_operations),
    LIST(pointing_device_types),
    LIST(pointing_device_interfaces),
    LIST(battery_chemistries),
    LIST(system_reset_statuses),
    LIST(system_reset_boot_options),
    LIST(system_reset_watchdog_timers),
    LIST(hardware_security_statuses),
    LIST(voltage_probe_locations),
    LIST(probe_statuses),
    LIST(cooling_device_types),
    LIST(temperature_probe_locations),
    LIST(remote_access_connections),
    LIST(system_boot_statuses),
    LIST(management_device_types),
    LIST(management_device_address_types),
    LIST(memory_channel_types),
    LIST(ipmi_interface_types),
    LIST(ipmi_address_spaces),
    LIST(ipmi_register_spacings),
    LIST(ipmi_interrupt_polarities),
    LIST(ipmi_interrupt_trigger_modes),
    LIST(power_supply_types),
    LIST(power_supply_statuses),
    LIST(power_supply_range_switchings),
    LIST(power_supply_plugged),
    LIST(power_supply_presences),
    LIST(power_supply_hot_replaceable),
    LIST(host_interface_types),
    LIST(host_interface_device_types),
    LIST(host_interface_protocols),
    LIST(redfish_ip_assignment_types),
    LIST(redfish_ip_address_formats),
    LIST(processor_architectures),
    LIST(firmware_version_formats),
    LIST(firmware_id_formats),
    LIST(firmware_states),
    LIST(string_property_ids),
};
#undef LIST

// Same scheme as LIST, for the bit lists in the other namespace: the key is the identifier's own
// spelling.
#define BITS(name) \
  { #name, bits::name }
// Unlike the code lists, these have no exemptions: the bit test at the end requires a row in
// kBitAgreements for every key here.
const std::map<std::string, BitNames> kBitLists = {
    BITS(bios_characteristics),
    BITS(bios_characteristics_ext1),
    BITS(bios_characteristics_ext2),
    BITS(board_features),
    BITS(voltages),
    BITS(processor_characteristics),
    BITS(memory_error_correcting_capabilities),
    BITS(memory_speeds),
    BITS(memory_module_types),
    BITS(cache_sram_types),
    BITS(slot_characteristics_1),
    BITS(slot_characteristics_2),
    BITS(memory_device_type_details),
    BITS(memory_device_operating_modes),
    BITS(tpm_characteristics),
    BITS(firmware_characteristics),
};
#undef BITS

// Used in two ways: as the text expected for a code that is missing or newer, and as a name no
// list entry may carry. If an entry did carry it, a listed code could not be told from a missing
// one.
const char* const kOutOfSpec = "<OUT OF SPEC>";

// The names the header declares after `kind` ("CodeList", "BitNames").
std::set<std::string> declared(const std::string& kind) {
  // Reads the header as text from the source tree; TABRIX_SOURCE_DIR has to be a string literal
  // for the path to join at compile time. If the file can't be opened, the text stays empty, no
  // name is found, and the comparison with the tables fails instead of passing quietly.
  std::ifstream in(TABRIX_SOURCE_DIR "/src/smbios/code_lists.h");
  std::stringstream text;
  text << in.rdbuf();
  const std::string header = text.str();
  // Declarations are recognised in this one form only: on a single line, with single spaces, a
  // name of lower-case letters, digits and underscores, and the semicolon right behind it. Keep
  // the header to that form so that its lists are counted.
  const std::regex declaration("extern const " + kind + " ([a-z0-9_]+);");
  std::set<std::string> names;
  // The iterator keeps iterators into the string and a pointer to the regex, so both are named
  // locals that outlive the loop; a temporary in either place would dangle. Group 1 is the bare
  // name.
  for (auto it = std::sregex_iterator(header.begin(), header.end(), declaration);
       it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

// A template because the two tables have different value types. The result is a std::set, so it
// compares directly with what declared() returns.
template <typename Map>
std::set<std::string> keys(const Map& map) {
  std::set<std::string> out;
  for (const auto& [name, list] : map) out.insert(name);
  return out;
}

TEST(CodeLists, EveryDeclaredListIsChecked) {
  // Set equality fails in both directions: for a declared list that has no line in the table, and
  // for a table line whose declaration was not recognised in the header. gtest prints both sets,
  // which shows the odd name.
  EXPECT_EQ(declared("CodeList"), keys(kCodeLists));
  EXPECT_EQ(declared("BitNames"), keys(kBitLists));
}

// The rules checked here carry the other tests: a null name would be undefined behaviour when it
// is turned into a std::string, and a repeated code would leave it open which entry is meant.
TEST(CodeLists, AreSortedWithoutRepeatsAndNamed) {
  for (const auto& [name, list] : kCodeLists) {
    SCOPED_TRACE(name);
    // An ASSERT ends the whole test, so the lists after this one in the map are not looked at
    // until it holds. The same goes for the null checks below.
    ASSERT_FALSE(list.empty());
    for (size_t i = 0; i < list.size(); ++i) {
      // Strictly less covers order and repeats at once: codes 1, 3, 3 fail at entry 2, and 1, 4, 3
      // fail there too. The first entry has nothing before it to compare with.
      if (i > 0) {
        EXPECT_LT(list[i - 1].code, list[i].code) << "at entry " << i;
      }
      ASSERT_NE(list[i].dmidecode, nullptr) << "code " << list[i].code;
      EXPECT_STRNE(list[i].dmidecode, "") << "code " << list[i].code;
      EXPECT_STRNE(list[i].dmidecode, kOutOfSpec) << "code " << list[i].code;
      // The form may be absent, which is a null pointer, but one that is given must have text.
      if (list[i].form) {
        EXPECT_STRNE(list[i].form, "") << "code " << list[i].code;
      }
    }
  }
  for (const auto& [name, list] : kBitLists) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(list.empty());
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) {
        EXPECT_LT(list[i - 1].bit, list[i].bit) << "at entry " << i;
      }
      // The bit test builds its values as uint64_t{1} << bit, and the widest field it fills has 8
      // bytes, so 63 is the highest position that can be tried.
      EXPECT_LT(list[i].bit, 64);
      // The int makes the bit print as a number; an 8-bit type sent to the stream as it is would
      // come out as a character.
      ASSERT_NE(list[i].dmidecode, nullptr) << "bit " << int{list[i].bit};
      EXPECT_STRNE(list[i].dmidecode, "") << "bit " << int{list[i].bit};
    }
  }
}

// Checks find_code against a plain linear scan over all 65536 values a 16-bit code can take, so
// gaps between entries and the values before the first and after the last are covered as well.
TEST(CodeLists, FindCodeFindsEachCodeAndNoOther) {
  for (const auto& [name, list] : kCodeLists) {
    SCOPED_TRACE(name);
    // The counter is wider than the code on purpose: a uint16_t would wrap from FFFFh to 0 and the
    // loop would never end.
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
      const auto listed =
          std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.code == code; });
      const platform::SmbiosCode* found = platform::find_code(list, static_cast<uint16_t>(code));
      // Compares addresses, not contents: find_code must return a pointer to the list's own entry,
      // or null when the scan finds none. ASSERT stops at the first wrong code, which spares a
      // flood of messages from the remaining ones.
      ASSERT_EQ(found, listed == list.end() ? nullptr : &*listed) << "code " << code;
    }
  }
  // An empty list has no first or last entry to look at, so the lookup must cope with that and
  // give null.
  EXPECT_EQ(platform::find_code({}, 0), nullptr);
}

// ---- agreement with dmidecode ----

// Where a list's codes stand in a structure, and how dmidecode prints them: one
// structure of `type` and `length` per code, its formatted area zero but for
// `base`, the code shifted by `shift` into the `width` bytes at `offset`.
// dmidecode's line holds `before` (with the code in hex for a "%02x" in it),
// the name, and `after` (where it follows on the line).
struct Field {
  uint8_t type;
  // The whole length of the formatted part, including the 4-byte header, so it must be at least 4.
  // It also decides which fields dmidecode finds present.
  uint8_t length;
  // Counted from the start of the structure, header included, as the standard's tables do;
  // structure_with takes the 4 header bytes off again.
  uint8_t offset;
  // The field's size in bytes, lowest byte first. It must have room for the code after the shift.
  uint8_t width;
  // Moves the code to its bits within the field. For chassis_locks the shift is 7, so code 1
  // becomes the byte 80h.
  uint8_t shift;
  // Taken before the shift: a field of two bits has 3 here wherever those bits stand. Every code
  // from 0 up to it, this one included, is a candidate.
  uint32_t last;    // the highest code the field holds
  bool every_code;  // dmidecode prints "<OUT OF SPEC>" for each code the list lacks: all are tried
  // Searched as plain text, so it starts with the line's tab: "\tType: " is then not found inside
  // "\tError Correction Type: ", where a space stands before the word.
  std::string before;
  std::string after;
  // Sets what dmidecode wants to see before it prints the field. Offsets count from the
  // structure's start, and a byte may be the field's own, since the code is OR-ed into it.
  std::vector<std::pair<uint8_t, uint8_t>> base = {};  // offset, byte
};

// Builds one structure from the row's positions and a value the caller has already shifted;
// f.shift and f.last are not used here.
platform::StoredStructure structure_with(const Field& f, uint64_t value, uint16_t handle) {
  // The buffer starts behind the 4-byte header, hence the 4 taken off each offset. A length below
  // 4 would wrap to a huge size. An offset outside the structure makes at() throw, so a wrong row
  // stops the test instead of writing past the buffer.
  support::Bytes fields(f.length - 4u, 0);
  for (const auto& [offset, byte] : f.base) fields.at(offset - 4u) = byte;
  // Spreads the value little-endian: family 258h in the word at 28h puts 58h at index 24h and 02h
  // at 25h. OR keeps the bits that base has set in the same bytes, and bits of the value beyond
  // width bytes are dropped.
  for (uint8_t i = 0; i < f.width; ++i)
    fields.at(f.offset - 4u + i) |= static_cast<uint8_t>(value >> (8 * i));
  return support::structure(f.type, handle, fields);
}

// dmidecode's reading of the structures, one block per handle from 0100h on.
std::vector<std::string> dmidecode_blocks_of(const std::vector<platform::StoredStructure>& structures) {
  // A copy, so that the end-of-table structure can be added without changing the caller's vector.
  // Its handle FEFFh lies far above those tried here, which start at 0100h and reach 04FFh in the
  // longest sweep.
  std::vector<platform::StoredStructure> table = structures;
  table.push_back(support::structure(platform::kEndOfTableType, 0xFEFF, {}));
  // Must stay in scope until dmidecode has read the dump inside it.
  support::TempDir dir;
  const std::string dump = dir.file("codes.bin");
  support::write_file(dump, support::dump_3x(platform::serialize_table(table), 3, 4, 0));
  const auto blocks = support::dmidecode_blocks(support::dmidecode_reading(dump));
  std::vector<std::string> out;
  // Looks blocks up by handle, so the caller must give structure i the handle 0100h + i. The
  // result has one entry per structure in the same order; a handle dmidecode did not print gives
  // an empty block, which later shows up as a missing line or missing items.
  for (size_t i = 0; i < structures.size(); ++i) {
    // Room for "Handle 0x0100", 13 characters and the terminator, with some to spare. The
    // upper-case digits have to match dmidecode's spelling of the handle, or the lookup finds
    // nothing.
    char key[20];
    std::snprintf(key, sizeof key, "Handle 0x%04zX", 0x100 + i);
    const auto at = blocks.find(key);
    out.push_back(at == blocks.end() ? "" : at->second);
  }
  return out;
}

// The text of the line holding `before`, from behind it to the line's end (less
// `after` where the line ends with it); "(no line)" where no line holds it.
std::string value_in(const std::string& block, const std::string& before, const std::string& after) {
  // Takes the first occurrence in the block, so a row's text has to be specific enough that no
  // earlier line holds it.
  const size_t at = block.find(before);
  if (at == std::string::npos) return "(no line)";
  const size_t from = at + before.size();
  // On a last line without a newline find() gives npos; the count is then larger than what is left
  // and substr stops at the end of the block.
  std::string value = block.substr(from, block.find('\n', from) - from);
  // With ", Unknown" as the tail, "Populated, Unknown" becomes "Populated". A line that ends
  // otherwise is kept whole, so the comparison fails and shows the full text.
  if (!after.empty() && value.size() >= after.size() && value.ends_with(after))
    value.resize(value.size() - after.size());
  return value;
}

struct Agreement {
  // A key of kCodeLists; a name that is not in the table makes at() throw in the test. One list
  // may have several rows, one for each structure that uses it.
  const char* list;
  Field field;
  // Codes the list does name, though dmidecode 3.4 does not. The test insists that each is in the
  // list.
  std::set<uint16_t> newer = {};  // codes SMBIOS added after dmidecode 3.4: it prints "<OUT OF SPEC>"
};

// Processor Family codes that came after dmidecode 3.4.
const std::set<uint16_t> kNewerFamilies = {
    0x016, 0x0D0, 0x102, 0x258, 0x259, 0x25A, 0x25B, 0x25C, 0x25D, 0x25E, 0x25F, 0x260, 0x261, 0x262,
    0x26C, 0x26D, 0x26E, 0x26F, 0x270, 0x271, 0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307};

// Both ends are included: 40h to 57h gives 24 codes. The wider counter lets the loop end even when
// last is FFFFh.
std::set<uint16_t> codes_from(uint16_t first, uint16_t last) {
  std::set<uint16_t> out;
  for (uint32_t c = first; c <= last; ++c) out.insert(static_cast<uint16_t>(c));
  return out;
}

// Each row gives the list, then type, length, offset, width, shift, last, every_code, before,
// after and base, then the newer codes. The base bytes have to fit the text around the name: for
// power_supply_presences, 01h at 0Fh makes the word 0100h, whose bits 7 to 9 read 2, the status
// printed as the ", Unknown" that is cut off. The sets of newer codes are defined above the table
// because objects in one source file are initialised in order.
const Agreement kAgreements[] = {
    {"system_wake_up_types", {1, 0x1B, 0x18, 1, 0, 0xFF, true, "\tWake-up Type: ", ""}},
    {"board_types", {2, 0x0F, 0x0D, 1, 0, 0xFF, true, "\tType: ", ""}},
    {"chassis_types", {3, 0x16, 0x05, 1, 0, 0x7F, true, "\tType: ", ""}},
    {"chassis_locks", {3, 0x16, 0x05, 1, 7, 1, true, "\tLock: ", ""}},
    {"chassis_states", {3, 0x16, 0x0A, 1, 0, 0xFF, true, "\tPower Supply State: ", ""}},
    {"chassis_security_statuses", {3, 0x16, 0x0C, 1, 0, 0xFF, true, "\tSecurity Status: ", ""}},
    {"chassis_unspecified", {3, 0x16, 0x11, 1, 0, 0, false, "\tHeight: ", ""}},
    {"processor_types", {4, 0x30, 0x05, 1, 0, 0xFF, true, "\tType: ", ""}},
    // The family byte, FEh aside (it sends dmidecode to the word), and the word.
    {"processor_families", {4, 0x30, 0x06, 1, 0, 0xFD, true, "\tFamily: ", ""}, kNewerFamilies},
    {"processor_families",
     {4, 0x30, 0x28, 2, 0, 0x3FF, true, "\tFamily: ", "", {{0x06, 0xFE}}},
     kNewerFamilies},
    {"processor_sockets", {4, 0x30, 0x18, 1, 6, 1, true, "\tStatus: ", ", Unknown"}},
    {"processor_statuses", {4, 0x30, 0x18, 1, 0, 7, true, "\tStatus: Populated, ", "", {{0x18, 0x40}}}},
    {"processor_upgrades", {4, 0x30, 0x19, 1, 0, 0xFF, true, "\tUpgrade: ", ""}, codes_from(0x40, 0x57)},
    {"cache_handles", {4, 0x30, 0x1C, 2, 0, 0xFFFF, false, "\tL2 Cache Handle: ", ""}},
    {"memory_error_detecting_methods", {5, 0x10, 0x04, 1, 0, 0xFF, true, "\tError Detecting Method: ", ""}},
    {"memory_interleaves", {5, 0x10, 0x07, 1, 0, 0xFF, true, "\tCurrent Interleave: ", ""}},
    {"memory_module_bank_connections", {6, 0x0C, 0x05, 1, 0, 0xFF, false, "\tBank Connections: ", ""}},
    {"memory_module_sizes",
     {6, 0x0C, 0x0A, 1, 0, 0x7F, false, "\tEnabled Size: ", " (Single-bank Connection)"}},
    {"memory_module_bank_kinds", {6, 0x0C, 0x09, 1, 7, 1, true, "\tInstalled Size: 1 MB (", ")"}},
    {"memory_module_error_statuses", {6, 0x0C, 0x0B, 1, 0, 3, true, "\tError Status: ", ""}},
    {"cache_operational_modes", {7, 0x1B, 0x05, 2, 8, 3, true, "\tOperational Mode: ", ""}},
    {"cache_statuses", {7, 0x1B, 0x05, 2, 7, 1, true, "\tConfiguration: ", ", Not Socketed, Level 1"}},
    {"cache_locations", {7, 0x1B, 0x05, 2, 5, 3, true, "\tLocation: ", ""}},
    {"cache_socketed", {7, 0x1B, 0x05, 2, 3, 1, true, "\tConfiguration: Disabled, ", ", Level 1"}},
    {"cache_error_corrections", {7, 0x1B, 0x10, 1, 0, 0xFF, true, "\tError Correction Type: ", ""}},
    {"cache_system_types", {7, 0x1B, 0x11, 1, 0, 0xFF, true, "\tSystem Type: ", ""}},
    {"cache_associativities", {7, 0x1B, 0x12, 1, 0, 0xFF, true, "\tAssociativity: ", ""}},
    {"port_connector_types", {8, 0x09, 0x07, 1, 0, 0xFF, true, "\tExternal Connector Type: ", ""}},
    {"port_types", {8, 0x09, 0x08, 1, 0, 0xFF, true, "\tPort Type: ", ""}, {0x22, 0x23}},
    // dmidecode 3.4 prints the slot type behind the bus width: x16 here.
    {"slot_types", {9, 0x18, 0x05, 1, 0, 0xFF, true, "\tType: x16 ", "", {{0x06, 0x0D}}}},
    {"slot_bus_widths", {9, 0x18, 0x14, 1, 0, 0xFF, false, "\tSlot Physical Width: ", ""}},
    {"slot_usages", {9, 0x18, 0x07, 1, 0, 0xFF, true, "\tCurrent Usage: ", ""}},
    {"slot_lengths", {9, 0x18, 0x08, 1, 0, 0xFF, true, "\tLength: ", ""}},
    {"slot_heights", {9, 0x18, 0x17, 1, 0, 0xFF, true, "\tHeight: ", ""}},
    {"on_board_device_types", {10, 0x06, 0x04, 1, 0, 0x7F, true, "\tType: ", ""}},
    {"on_board_device_types", {41, 0x0B, 0x05, 1, 0, 0x7F, true, "\tType: ", ""}},
    {"on_board_device_statuses", {41, 0x0B, 0x05, 1, 7, 1, true, "\tStatus: ", "", {{0x05, 0x01}}}},
    {"bios_language_formats", {13, 0x16, 0x05, 1, 0, 1, true, "\tLanguage Description Format: ", ""}},
    {"structure_types", {14, 0x08, 0x05, 1, 0, 0xFF, true, "\t\t0x0000 (", ")"}, {0x7E, 0x7F}},
    {"event_log_access_methods",
     {15, 0x19, 0x0A, 1, 0, 0xFF, true, "\tAccess Method: ", "", {{0x15, 1}, {0x16, 2}}}},
    {"event_log_validities",
     {15, 0x19, 0x0B, 1, 0, 1, true, "\tStatus: ", ", Not Full", {{0x15, 1}, {0x16, 2}}}},
    {"event_log_fullness",
     {15, 0x19, 0x0B, 1, 1, 1, true, "\tStatus: Invalid, ", "", {{0x15, 1}, {0x16, 2}}}},
    {"event_log_header_formats",
     {15, 0x19, 0x14, 1, 0, 0xFF, true, "\tHeader Format: ", "", {{0x15, 1}, {0x16, 2}}}},
    {"event_log_descriptor_types",
     {15, 0x19, 0x17, 1, 0, 0xFF, true, "\tDescriptor 1: ", "", {{0x15, 1}, {0x16, 2}}}},
    {"event_log_data_formats",
     {15, 0x19, 0x18, 1, 0, 0xFF, true, "\tData Format 1: ", "", {{0x15, 1}, {0x16, 2}}}},
    {"memory_array_locations", {16, 0x17, 0x04, 1, 0, 0xFF, true, "\tLocation: ", ""}},
    {"memory_array_uses", {16, 0x17, 0x05, 1, 0, 0xFF, true, "\tUse: ", ""}},
    {"memory_array_error_corrections", {16, 0x17, 0x06, 1, 0, 0xFF, true, "\tError Correction Type: ", ""}},
    {"memory_error_handles", {16, 0x17, 0x0B, 2, 0, 0xFFFF, false, "\tError Information Handle: ", ""}},
    // A Memory Device of 1 GB: dmidecode reads the later fields of installed ones only.
    {"memory_device_widths", {17, 0x5C, 0x0A, 2, 0, 0xFFFF, false, "\tData Width: ", "", {{0x0D, 0x04}}}},
    {"memory_device_form_factors", {17, 0x5C, 0x0E, 1, 0, 0xFF, true, "\tForm Factor: ", "", {{0x0D, 0x04}}}},
    {"memory_device_sets", {17, 0x5C, 0x0F, 1, 0, 0xFF, false, "\tSet: ", "", {{0x0D, 0x04}}}},
    {"memory_device_types", {17, 0x5C, 0x12, 1, 0, 0xFF, true, "\tType: ", "", {{0x0D, 0x04}}}, {0x24}},
    {"memory_device_ranks", {17, 0x5C, 0x1B, 1, 0, 0x0F, false, "\tRank: ", "", {{0x0D, 0x04}}}},
    {"memory_device_technologies",
     {17, 0x5C, 0x28, 1, 0, 0xFF, true, "\tMemory Technology: ", "", {{0x0D, 0x04}}}},
    {"memory_product_ids",
     {17, 0x5C, 0x2E, 2, 0, 0xFFFF, false, "\tModule Product ID: ", "", {{0x0D, 0x04}}}},
    {"memory_error_types", {18, 0x17, 0x04, 1, 0, 0xFF, true, "\tType: ", ""}},
    {"memory_error_types", {33, 0x1F, 0x04, 1, 0, 0xFF, true, "\tType: ", ""}},
    {"memory_error_granularities", {18, 0x17, 0x05, 1, 0, 0xFF, true, "\tGranularity: ", ""}},
    {"memory_error_operations", {33, 0x1F, 0x06, 1, 0, 0xFF, true, "\tOperation: ", ""}},
    {"pointing_device_types", {21, 0x07, 0x04, 1, 0, 0xFF, true, "\tType: ", ""}},
    {"pointing_device_interfaces", {21, 0x07, 0x05, 1, 0, 0xFF, true, "\tInterface: ", ""}},
    // Short of the SBDS fields: dmidecode names chemistry 02h then.
    {"battery_chemistries", {22, 0x10, 0x09, 1, 0, 0xFF, true, "\tChemistry: ", ""}},
    {"system_reset_statuses", {23, 0x0D, 0x04, 1, 0, 1, true, "\tStatus: ", ""}},
    {"system_reset_boot_options",
     {23, 0x0D, 0x04, 1, 3, 3, true, "\tBoot Option On Limit: ", "", {{0x04, 0x20}}}},
    {"system_reset_watchdog_timers", {23, 0x0D, 0x04, 1, 5, 1, true, "\tWatchdog Timer: ", ""}},
    {"hardware_security_statuses", {24, 0x05, 0x04, 1, 2, 3, true, "\tAdministrator Password Status: ", ""}},
    {"voltage_probe_locations", {26, 0x16, 0x05, 1, 0, 0x1F, true, "\tLocation: ", ""}},
    {"voltage_probe_locations", {29, 0x16, 0x05, 1, 0, 0x1F, true, "\tLocation: ", ""}},
    {"probe_statuses", {28, 0x16, 0x05, 1, 5, 7, true, "\tStatus: ", ""}},
    {"probe_statuses", {27, 0x0F, 0x06, 1, 5, 7, true, "\tStatus: ", ""}},
    {"cooling_device_types", {27, 0x0F, 0x06, 1, 0, 0x1F, true, "\tType: ", ""}},
    {"temperature_probe_locations", {28, 0x16, 0x05, 1, 0, 0x1F, true, "\tLocation: ", ""}},
    {"remote_access_connections", {30, 0x06, 0x05, 1, 1, 1, true, "\tOutbound Connection: ", ""}},
    {"system_boot_statuses", {32, 0x0B, 0x0A, 1, 0, 0xFF, true, "\tStatus: ", ""}},
    {"management_device_types", {34, 0x0B, 0x05, 1, 0, 0xFF, true, "\tType: ", ""}},
    {"management_device_address_types", {34, 0x0B, 0x0A, 1, 0, 0xFF, true, "\tAddress Type: ", ""}},
    {"memory_channel_types", {37, 0x07, 0x04, 1, 0, 0xFF, true, "\tType: ", ""}},
    {"ipmi_interface_types", {38, 0x12, 0x04, 1, 0, 0xFF, true, "\tInterface Type: ", ""}},
    {"ipmi_address_spaces",
     {38, 0x12, 0x08, 1, 0, 1, true, "\tBase Address: 0x0000000000000000 (", ")", {{0x04, 0x01}}}},
    {"ipmi_register_spacings", {38, 0x12, 0x10, 1, 6, 3, true, "\tRegister Spacing: ", "", {{0x04, 0x01}}}},
    {"ipmi_interrupt_polarities",
     {38, 0x12, 0x10, 1, 1, 1, true, "\tInterrupt Polarity: ", "", {{0x04, 0x01}, {0x10, 0x08}}}},
    {"ipmi_interrupt_trigger_modes",
     {38, 0x12, 0x10, 1, 0, 1, true, "\tInterrupt Trigger Mode: ", "", {{0x04, 0x01}, {0x10, 0x08}}}},
    // A present supply (bit 1) whose probe and cooling handles name none.
    {"power_supply_types",
     {39,
      0x16,
      0x0E,
      2,
      10,
      0x0F,
      true,
      "\tType: ",
      "",
      {{0x0E, 0x02}, {0x10, 0xFF}, {0x11, 0xFF}, {0x12, 0xFF}, {0x13, 0xFF}, {0x14, 0xFF}, {0x15, 0xFF}}}},
    {"power_supply_statuses",
     {39,
      0x16,
      0x0E,
      2,
      7,
      7,
      true,
      "\tStatus: Present, ",
      "",
      {{0x0E, 0x02}, {0x10, 0xFF}, {0x11, 0xFF}, {0x12, 0xFF}, {0x13, 0xFF}, {0x14, 0xFF}, {0x15, 0xFF}}}},
    {"power_supply_range_switchings",
     {39,
      0x16,
      0x0E,
      2,
      3,
      0x0F,
      true,
      "\tInput Voltage Range Switching: ",
      "",
      {{0x0E, 0x02}, {0x10, 0xFF}, {0x11, 0xFF}, {0x12, 0xFF}, {0x13, 0xFF}, {0x14, 0xFF}, {0x15, 0xFF}}}},
    {"power_supply_plugged", {39, 0x16, 0x0E, 2, 2, 1, true, "\tPlugged: ", ""}},
    {"power_supply_presences", {39, 0x16, 0x0E, 2, 1, 1, true, "\tStatus: ", ", Unknown", {{0x0F, 0x01}}}},
    {"power_supply_hot_replaceable", {39, 0x16, 0x0E, 2, 0, 1, true, "\tHot Replaceable: ", ""}},
    // An interface with 5 bytes of its own data and no protocol record.
    {"host_interface_types", {42, 0x0C, 0x04, 1, 0, 0xFF, true, "\tHost Interface Type: ", "", {{0x05, 5}}}},
    {"host_interface_device_types",
     {42, 0x0C, 0x06, 1, 0, 0xFF, true, "\tDevice Type: ", "", {{0x04, 0x40}, {0x05, 5}}},
     {0x04, 0x05}},
    // A network interface over PCI with one empty protocol record of the type tried.
    {"host_interface_protocols",
     {42,
      0x12,
      0x10,
      1,
      0,
      0xFF,
      true,
      "\tProtocol ID: %02x (",
      ")",
      {{0x04, 0x40}, {0x05, 9}, {0x06, 3}, {0x0F, 1}}}},
    // A Redfish over IP record of 91 bytes after its two-byte head at 10h.
    {"redfish_ip_assignment_types",
     {42,
      0x6D,
      0x22,
      1,
      0,
      0xFF,
      true,
      "\t\tHost IP Assignment Type: ",
      "",
      {{0x04, 0x40}, {0x05, 9}, {0x06, 3}, {0x0F, 1}, {0x10, 4}, {0x11, 91}}}},
    {"redfish_ip_address_formats",
     {42,
      0x6D,
      0x23,
      1,
      0,
      0xFF,
      true,
      "\t\tHost IP Address Format: ",
      "",
      {{0x04, 0x40}, {0x05, 9}, {0x06, 3}, {0x0F, 1}, {0x10, 4}, {0x11, 91}}}},
    {"firmware_states", {45, 0x18, 0x16, 1, 0, 0xFF, true, "\tState: ", ""}},
};

// Each row goes through dmidecode once: all its codes are put into one table, and the block of
// structure i is then compared with the name of tried[i].
TEST(CodeLists, DmidecodePrintsEachCodeByItsName) {
  std::set<std::string> compared;
  for (const Agreement& a : kAgreements) {
    const Field& f = a.field;
    const CodeList list = kCodeLists.at(a.list);
    SCOPED_TRACE(std::string(a.list) + " in type " + std::to_string(f.type));
    // Where dmidecode prints a number or other text for codes the list lacks, every_code is false
    // and only listed codes are tried. Otherwise the gaps are tried too, to see that they come out
    // as out of spec. Code i of this vector gets handle 0100h + i, so the two must stay in step.
    std::vector<uint16_t> tried;
    for (uint32_t code = 0; code <= f.last; ++code)
      if (f.every_code || platform::find_code(list, static_cast<uint16_t>(code)))
        tried.push_back(static_cast<uint16_t>(code));
    // Without this, a code dropped from the list could stay among the newer ones unnoticed,
    // because a missing code expects the same text.
    for (uint16_t code : a.newer)
      ASSERT_NE(platform::find_code(list, code), nullptr) << "newer code " << code;
    std::vector<platform::StoredStructure> structures;
    // The shift is done in 64 bits and before the call, since structure_with only places bytes.
    for (size_t i = 0; i < tried.size(); ++i)
      structures.push_back(
          structure_with(f, uint64_t{tried[i]} << f.shift, static_cast<uint16_t>(0x100 + i)));
    const std::vector<std::string> blocks = dmidecode_blocks_of(structures);
    for (size_t i = 0; i < tried.size(); ++i) {
      const uint16_t code = tried[i];
      std::string before = f.before;
      // For a line that repeats the code in front of the name: code 4 turns "%02x" into "04". The
      // mask keeps the number to two digits, which with the terminator fill the three-byte buffer.
      if (const size_t hex = before.find("%02x"); hex != std::string::npos) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", code & 0xFF);
        before.replace(hex, 4, digits);
      }
      const platform::SmbiosCode* entry = platform::find_code(list, code);
      // The list's name is expected only if the code is listed and not newer; a missing code and a
      // newer one both expect the out-of-spec text. For memory_device_types, 24h is listed but
      // marked newer, so it falls in the second case.
      const std::string expected = entry && !a.newer.count(code) ? entry->dmidecode : kOutOfSpec;
      EXPECT_EQ(value_in(blocks[i], before, f.after), expected) << "code " << code << "\n" << blocks[i];
    }
    compared.insert(a.list);
  }
  // The lists whose names dmidecode 3.4 does not print: a count it leaves out at 0,
  // and the fields it shows only as bytes, named after the SMBIOS standard.
  const std::set<std::string> unprinted = {"processor_counts", "processor_architectures",
                                           "firmware_version_formats", "firmware_id_formats",
                                           "string_property_ids"};
  // Makes the coverage complete: a list added to kCodeLists fails here until it has a row or is
  // named as one dmidecode does not print.
  for (const auto& [name, list] : kCodeLists)
    EXPECT_TRUE(compared.count(name) || unprinted.count(name)) << name;
}

// Where a bit list's field stands and how dmidecode prints its bits: one structure
// per bit, with the `extra` bits set too where dmidecode prints a bit only beside
// them. The bits print as lines under "\t<label>:", or as one line's value.
struct BitField {
  const char* list;
  uint8_t type;
  uint8_t length;
  uint8_t offset;
  uint8_t width;
  // Counted from 0 within the whole field. It may stop short of the field's width:
  // bios_characteristics has 8 bytes but is tried up to bit 31.
  uint8_t last;  // the highest bit the field holds
  // Without tabs or colon, which items_of puts around it.
  std::string label;
  // A mask over the same field, already in place: 0004h sets bit 2 in every structure of the row.
  uint64_t extra = 0;
  // Same meaning as in Field: offsets from the structure's start, for bytes dmidecode needs before
  // it prints the bits.
  std::vector<std::pair<uint8_t, uint8_t>> base = {};
  std::set<uint8_t> newer = {};  // bits SMBIOS added after dmidecode 3.4: it prints nothing for them
  // Here every named bit has its line whether set or not, so the whole list is compared each time.
  bool yes_no = false;           // each bit prints as "<name>: Yes" or "<name>: No"
};

// The items dmidecode prints for `label`: the lines under it, or its one value.
// A value of "None" says that no bit is set.
std::vector<std::string> items_of(const std::string& block, const std::string& label) {
  std::vector<std::string> items;
  // The newline and single tab tie the label to the start of a line, so "Error Correcting
  // Capabilities" is not found within "Enabled Error Correcting Capabilities". No such line gives
  // an empty result, the same as no bit set.
  const size_t at = block.find("\n\t" + label + ":");
  if (at == std::string::npos) return items;
  // Steps over the newline and tab, the label and its colon, to whatever follows on that line.
  size_t from = at + 2 + label.size() + 1;
  size_t end = block.find('\n', from);
  const std::string rest = block.substr(from, end - from);
  if (rest == " None") return items;  // no bit set (a bit named "None" prints as a line under the label)
  // Drops the space behind the colon. The value is not split into several names; with one bit set
  // per structure it is expected to be a single name.
  if (!rest.empty()) return {rest.substr(1)};
  // Here end stands on the newline closing the current line, and the loop goes on while the next
  // line starts with two tabs. In "Features:" followed by two such lines and then a line with one
  // tab, it collects two items and stops at the third line.
  while (end != std::string::npos && block.compare(end, 3, "\n\t\t") == 0) {
    from = end + 3;
    end = block.find('\n', from);
    items.push_back(block.substr(from, end - from));
  }
  return items;
}

// Each row gives the list, type, length, offset, width, last bit and label, then extra, base,
// newer and yes_no where needed. Several lists share the label "Characteristics" within one
// structure type, which is why the test sifts the items by list before comparing.
const BitField kBitAgreements[] = {
    {"bios_characteristics", 0, 0x18, 0x0A, 8, 31, "Characteristics"},
    {"bios_characteristics_ext1", 0, 0x18, 0x12, 1, 7, "Characteristics"},
    {"bios_characteristics_ext2", 0, 0x18, 0x13, 1, 7, "Characteristics"},
    {"board_features", 2, 0x0F, 0x09, 1, 7, "Features"},
    {"voltages", 4, 0x30, 0x11, 1, 6, "Voltage"},
    {"voltages", 5, 0x10, 0x0D, 1, 6, "Memory Module Voltage"},
    // dmidecode lists bits 8 and 9 only beside one of bits 2 to 7.
    {"processor_characteristics", 4, 0x30, 0x26, 2, 15, "Characteristics", 0x0004},
    {"memory_error_correcting_capabilities", 5, 0x10, 0x05, 1, 7, "Error Correcting Capabilities"},
    {"memory_error_correcting_capabilities", 5, 0x10, 0x0F, 1, 7, "Enabled Error Correcting Capabilities"},
    {"memory_speeds", 5, 0x10, 0x09, 2, 15, "Supported Speeds"},
    {"memory_module_types", 5, 0x10, 0x0B, 2, 15, "Supported Memory Types"},
    {"memory_module_types", 6, 0x0C, 0x07, 2, 15, "Type"},
    {"cache_sram_types", 7, 0x1B, 0x0B, 2, 15, "Supported SRAM Types"},
    {"cache_sram_types", 7, 0x1B, 0x0D, 2, 15, "Installed SRAM Type"},
    {"slot_characteristics_1", 9, 0x18, 0x0B, 1, 7, "Characteristics", 0, {{0x04, 1}}},
    // dmidecode 3.4 lists bits 3 on only beside one of the other characteristics.
    {"slot_characteristics_2", 9, 0x18, 0x0C, 1, 7, "Characteristics", 0x01, {{0x04, 1}}, {7}},
    {"memory_device_type_details", 17, 0x5C, 0x13, 2, 15, "Type Detail", 0, {{0x0D, 0x04}}},
    {"memory_device_operating_modes",
     17,
     0x5C,
     0x29,
     2,
     15,
     "Memory Operating Mode Capability",
     0,
     {{0x0D, 0x04}}},
    {"tpm_characteristics", 43, 0x1F, 0x13, 8, 63, "Characteristics"},
    {"firmware_characteristics", 45, 0x18, 0x14, 2, 15, "Characteristics", 0, {}, {}, true},
};

// Tries every position up to the row's last bit, named or not, so a bit dmidecode prints by a
// listed name but the list puts elsewhere is caught as well.
TEST(CodeLists, DmidecodePrintsEachBitByItsName) {
  std::set<std::string> compared;
  for (const BitField& b : kBitAgreements) {
    const BitNames list = kBitLists.at(b.list);
    SCOPED_TRACE(std::string(b.list) + " in type " + std::to_string(b.type));
    // Gives null for a bit the list does not name; callers check that before using the result as
    // text.
    const auto name_of = [&](unsigned bit) -> const char* {
      for (const auto& entry : list)
        if (entry.bit == bit) return entry.dmidecode;
      return nullptr;
    };
    std::vector<platform::StoredStructure> structures;
    for (unsigned bit = 0; bit <= b.last; ++bit) {
      // Shift and last are 0 and the texts empty because structure_with needs only the positions
      // and base; the mask is already in place.
      const Field f{b.type, b.length, b.offset, b.width, 0, 0, false, "", "", b.base};
      // For processor_characteristics, bit 8 gives 0100h | 0004h = 0104h. The handle follows the
      // bit, so blocks[bit] below is the block for that bit.
      structures.push_back(
          structure_with(f, (uint64_t{1} << bit) | b.extra, static_cast<uint16_t>(0x100 + bit)));
    }
    const std::vector<std::string> blocks = dmidecode_blocks_of(structures);
    for (unsigned bit = 0; bit <= b.last; ++bit) {
      std::vector<std::string> items = items_of(blocks[bit], b.label);
      std::vector<std::string> expected;
      // Expects one line per list entry, in list order, with Yes only at the tried bit. An unnamed
      // bit therefore expects No throughout. Nothing is filtered out here, so an additional line
      // under the label would fail too.
      if (b.yes_no) {
        for (const auto& entry : list)
          expected.push_back(std::string(entry.dmidecode) + (entry.bit == bit ? ": Yes" : ": No"));
      } else {
        // The extra bits' own lines aside, a bit prints its name and nothing else of the list.
        std::erase_if(items, [&](const std::string& item) {
          // The tried bit is skipped so that its own line survives when it is itself an extra:
          // with extra 0004h and bit 2, the name of bit 2 must stay in items because it is also
          // expected. For bit 8 the line of bit 2 is removed.
          for (unsigned e = 0; e < 64; ++e)
            if (e != bit && (b.extra >> e & 1) && name_of(e) && item == name_of(e)) return true;
          return false;
        });
        // Lines whose text is not in this list belong to other fields under the same label and are
        // dropped. A name from this list that belongs to another bit stays and makes the
        // comparison fail.
        std::erase_if(items, [&](const std::string& item) {
          return std::none_of(list.begin(), list.end(),
                              [&](const auto& entry) { return item == entry.dmidecode; });
        });
        // An unnamed or newer bit leaves expected empty, so any name of the list still among the
        // items is an error.
        if (name_of(bit) && !b.newer.count(static_cast<uint8_t>(bit))) expected.push_back(name_of(bit));
      }
      // Compares whole vectors, so a name printed twice fails just like a missing or wrong one.
      EXPECT_EQ(items, expected) << "bit " << bit << "\n" << blocks[bit];
    }
    compared.insert(b.list);
  }
  // The lookup with at() admits only keys of kBitLists, so a difference here means a bit list
  // without a row.
  EXPECT_EQ(compared, keys(kBitLists));
}

}  // namespace
