// The structure inventory over the scripted machine: rescans of odd BIOS chains,
// deletion with row compaction, the whole-set operations, and what has no place
// in the inventory's tables.
#include "bios/inventory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/startup.h"
#include "bios/dmi_services.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"
#include "support/scripted_machine.h"

namespace {

using namespace bios;
using platform::pnp::DMI_CURRENTLY_LOCKED;
using platform::pnp::DMI_INVALID_HANDLE;
using support::make_structure;
using support::ScriptedMachine;

// A BIOS that answers from a fixed chain of (type, handle) pairs, duplicates and all.
void use_chain(ScriptedMachine& m, std::vector<std::pair<uint8_t, uint16_t>> chain) {
  m.bios().structure_source = [chain](uint16_t* handle, uint8_t* buffer) -> uint16_t {
    // Handle h asks for position h in the chain here (0 is the first).
    const size_t at = *handle;
    if (at >= chain.size()) return DMI_INVALID_HANDLE;
    const uint8_t s[] = {chain[at].first,
                         4,
                         static_cast<uint8_t>(chain[at].second),
                         static_cast<uint8_t>(chain[at].second >> 8),
                         0,
                         0};
    std::memcpy(buffer, s, sizeof s);
    *handle = at + 1 < chain.size() ? static_cast<uint16_t>(at + 1) : 0xFFFF;
    return 0;
  };
}

// The structures of `type` the inventory holds.
std::vector<uint16_t> row(const StructureInventory& inventory, int type) { return inventory.handles[type]; }

void start(ScriptedMachine& m) {
  int status = 0;
  ASSERT_TRUE(app::initialise_program(m.session(), status));
}

TEST(Inventory, RescanEntersEveryTypeAndHandleEachHandleOncePerType) {
  ScriptedMachine m;
  use_chain(m, {{1, 5}, {1, 5}, {2, 5}, {0xFF, 6}, {3, 7}, {0x20, 8}, {4, 200}, {4, 0xFEFF}, {127, 9}});
  start(m);
  Dmi& dmi = m.session().dmi;
  StructureInventory& inventory = dmi.inventory;
  EXPECT_EQ(row(inventory, 1), std::vector<uint16_t>{5});  // the same handle twice in one type: once
  EXPECT_EQ(row(inventory, 2), std::vector<uint16_t>{5});  // the same handle under another type: again
  EXPECT_EQ(row(inventory, 0xFF), std::vector<uint16_t>{6});
  EXPECT_EQ(row(inventory, 3), std::vector<uint16_t>{7});
  EXPECT_EQ(row(inventory, 0x20), std::vector<uint16_t>{8});
  EXPECT_EQ(row(inventory, 4), (std::vector<uint16_t>{200, 0xFEFF}));
  EXPECT_EQ(row(inventory, 127), std::vector<uint16_t>{9});
  EXPECT_EQ(inventory.structure_count, 8);
  EXPECT_EQ(inventory.walked_count, 9);
  EXPECT_TRUE(inventory.handle_used.test(0xFEFF));
  EXPECT_FALSE(inventory.handle_used.test(10));
  // Inventory order: by type, the end of the table last.
  std::vector<std::pair<int, uint16_t>> order;
  for (unsigned n = 0; select_ordinal(inventory, n); ++n)
    order.emplace_back(inventory.current_type, current_handle(inventory));
  EXPECT_EQ(order, (std::vector<std::pair<int, uint16_t>>{
                       {1, 5}, {2, 5}, {3, 7}, {4, 200}, {4, 0xFEFF}, {0x20, 8}, {0xFF, 6}, {127, 9}}));
}

TEST(Inventory, ARescanEndsWhereTheChainLeadsBack) {
  ScriptedMachine m;
  m.bios().structure_source = [](uint16_t* handle, uint8_t* buffer) -> uint16_t {
    const uint16_t h = *handle == 0 ? 1 : *handle;
    const uint8_t s[] = {1, 4, static_cast<uint8_t>(h), 0, 0, 0};
    std::memcpy(buffer, s, sizeof s);
    *handle = h == 3 ? 1 : static_cast<uint16_t>(h + 1);  // 1, 2, 3, then 1 again
    return 0;
  };
  start(m);
  Dmi& dmi = m.session().dmi;
  StructureInventory& inventory = dmi.inventory;
  EXPECT_EQ(row(inventory, 1), (std::vector<uint16_t>{1, 2, 3}));
}

TEST(Inventory, RescanStopsAtTheFirstFailedReadAndKeepsWhatItHas) {
  ScriptedMachine first;
  first.bios().fail_get_call(1, DMI_INVALID_HANDLE);
  start(first);
  EXPECT_EQ(first.session().dmi.inventory.structure_count, 0);

  ScriptedMachine third;
  third.bios().fail_get_call(3, DMI_INVALID_HANDLE);
  start(third);
  const StructureInventory& inventory = third.session().dmi.inventory;
  EXPECT_EQ(inventory.structure_count, 2);
  EXPECT_EQ(row(inventory, 0), std::vector<uint16_t>{0});
  EXPECT_EQ(row(inventory, 1), std::vector<uint16_t>{1});
}

TEST(Inventory, DeletingSlotKMovesTheRestUpAndFreesTheHandle) {
  ScriptedMachine m(support::table_bytes({make_structure(8, 3, {1, 0, 2, 0, 0}, {"a", "b"}),
                                          make_structure(8, 4, {1, 0, 2, 0, 0}, {"c", "d"}),
                                          make_structure(8, 5, {1, 0, 2, 0, 0}, {"e", "f"}),
                                          make_structure(8, 6, {1, 0, 2, 0, 0}, {"g", "h"})}));
  start(m);
  Dmi& dmi = m.session().dmi;
  StructureInventory& inventory = dmi.inventory;
  dmi.auto_mode = 1;
  inventory.current_type = 8;
  inventory.current_index = 1;
  ASSERT_EQ(get_dmi_structure(dmi), 0);
  delete_current_structure(dmi);
  EXPECT_EQ(inventory.last_status, 0);
  EXPECT_EQ(row(inventory, 8), (std::vector<uint16_t>{3, 5, 6}));
  EXPECT_FALSE(inventory.handle_used.test(4));
  EXPECT_EQ(inventory.structure_count, 3);
  EXPECT_EQ(m.flash().size(), 3u);
  // A refused deletion leaves the inventory as it was.
  m.bios().fail_set_call(2, DMI_CURRENTLY_LOCKED);
  inventory.current_index = 0;
  get_dmi_structure(dmi);
  delete_current_structure(dmi);
  EXPECT_EQ(inventory.last_status, DMI_CURRENTLY_LOCKED);
  EXPECT_EQ(row(inventory, 8), (std::vector<uint16_t>{3, 5, 6}));
}

TEST(Inventory, DeleteAllEndsAtARefusalWithItsCode) {
  ScriptedMachine m;
  start(m);
  Dmi& dmi = m.session().dmi;
  StructureInventory& inventory = dmi.inventory;
  dmi.auto_mode = 1;
  m.bios().fail_set_call(5, DMI_CURRENTLY_LOCKED);
  delete_all_structures(dmi);
  EXPECT_EQ(inventory.last_status, DMI_CURRENTLY_LOCKED);
  EXPECT_EQ(m.set_calls().size(), 5u);  // four deletions, then the refusal: no retries
  EXPECT_EQ(inventory.structure_count, 23 - 4);

  ScriptedMachine all;
  start(all);
  Dmi& all_dmi = all.session().dmi;
  delete_all_structures(all_dmi);
  EXPECT_EQ(all_dmi.inventory.last_status, 0);
  EXPECT_EQ(all_dmi.inventory.structure_count, 1);
  ASSERT_EQ(all.flash().size(), 1u);  // the end of the table is no structure of types 0 to 15
  EXPECT_EQ(all.flash()[0].type(), 127);
}

TEST(Inventory, AddAllSendsEachRecordAndReadsTheBiosAgain) {
  ScriptedMachine m(std::vector<uint8_t>{});
  start(m);
  Dmi& dmi = m.session().dmi;
  StructureInventory& inventory = dmi.inventory;
  auto pool = support::pool_bytes(
      {make_structure(1, 0x30, {1, 0, 0, 0}, {"A"}), make_structure(12, 0x31, {1}, {"B"})});
  add_all_from_image(dmi, pool.data(), pool.size());
  EXPECT_EQ(inventory.last_status, 0);
  const auto sets = m.set_calls();
  ASSERT_EQ(sets.size(), 2u);
  // AddStructure, FieldOffset 0, ChangeMask FFFFFFFFh, ChangeValue 0, DataLength L.
  EXPECT_EQ(std::vector<uint8_t>(sets[0].request.begin(), sets[0].request.begin() + 12),
            (std::vector<uint8_t>{3, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 8 + 3, 0}));
  EXPECT_EQ(inventory.structure_count, 2);
  EXPECT_EQ(row(inventory, 1), std::vector<uint16_t>{0x30});
  EXPECT_EQ(row(inventory, 12), std::vector<uint16_t>{0x31});

  // A count of 0 sends nothing and still reads the BIOS again.
  auto empty = support::pool_bytes({});
  const size_t calls = m.bios().calls.size();
  add_all_from_image(dmi, empty.data(), empty.size());
  EXPECT_EQ(m.set_calls().size(), 2u);
  EXPECT_GT(m.bios().calls.size(), calls);
}

TEST(Inventory, AnAddedStructureTakesTheEndOfItsRow) {
  ScriptedMachine m(std::vector<uint8_t>{});
  start(m);
  Dmi& dmi = m.session().dmi;
  StructureInventory& inventory = dmi.inventory;
  platform::put_word(StructureBuffer() + 2, 7);
  ASSERT_TRUE(enter_added_structure(inventory, 9));
  EXPECT_EQ(inventory.current_type, 9);  // the first structure becomes the current position
  EXPECT_EQ(inventory.current_index, 0);
  platform::put_word(StructureBuffer() + 2, 0x1234);
  ASSERT_TRUE(enter_added_structure(inventory, 9));
  EXPECT_EQ(row(inventory, 9), (std::vector<uint16_t>{7, 0x1234}));
  EXPECT_EQ(inventory.current_index, 0);
  EXPECT_EQ(inventory.structure_count, 2);
  EXPECT_FALSE(enter_added_structure(inventory, 9));  // the row holds it already
  EXPECT_EQ(inventory.structure_count, 2);
}

}  // namespace
