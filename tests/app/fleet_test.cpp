// A fleet as the README's Ansible example programs it: the common pool file, made
// with --export-pool, programmed with `tabrix FILE P`, then each host's own serial
// number and asset tag with --set,
// against three stores that do not exist yet; dmidecode reads each host's values.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/process.h"
#include "support/real_tables.h"
#include "support/scripted_machine.h"

namespace {

using support::run_process;
using support::tabrix_binary;

TEST(Fleet, ThreeHostsGetThePoolThenTheirOwnValues) {
  support::TempDir dir;
  // The common pool, made from the reference board's table with --export-pool: the
  // 2.7 desktop's structures of types 0 to 15.
  const std::string reference = dir.file("reference.smbios");
  support::write_file(reference, platform::serialize_table(support::smbios27_table()));
  const std::string pool = dir.file("BOARD.DMI");
  std::vector<platform::StoredStructure> board;
  for (const auto& s : support::smbios27_table())
    if (s.type() <= 15) board.push_back(s);
  const auto exported = run_process(tabrix_binary(), {"--flash", reference, "--export-pool", pool});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, "tabrix: exported the pool of " + std::to_string(board.size()) +
                              " structures of types 0 to 15 (" +
                              std::to_string(support::read_file(pool).size()) + " bytes) to " + pool + "\n");
  auto records = [](support::Bytes file) {  // without the size word, which is for information
    file[6] = file[7] = 0;
    return file;
  };
  EXPECT_EQ(records(support::read_file(pool)), records(support::pool_bytes(board)));
  struct Host {
    const char* name;
    const char* serial;
    const char* asset_tag;
  } hosts[] = {{"lab-01", "SN0001", "LAB-0001"},
               {"lab-02", "SN0002", "LAB 0002 (spare)"},
               {"lab-03", "SN0003", "LAB-0003"}};
  const std::string dmidecode =
      ::access("/usr/sbin/dmidecode", X_OK) == 0 ? "/usr/sbin/dmidecode" : "/usr/bin/dmidecode";
  for (const Host& h : hosts) {
    const std::string flash = dir.file(std::string(h.name) + ".smbios");
    const auto programmed = run_process(tabrix_binary(), {"--flash", flash, pool, "P"});
    ASSERT_EQ(programmed.status, 0) << h.name << ": " << programmed.err;
    EXPECT_NE(programmed.err.find("holding the built-in sample machine"), std::string::npos)
        << programmed.err;
    const auto set = run_process(
        tabrix_binary(), {"--flash", flash, "--set", std::string("system-serial-number=") + h.serial, "--set",
                          std::string("chassis-asset-tag=") + h.asset_tag});
    ASSERT_EQ(set.status, 0) << h.name << ": " << set.err;
    EXPECT_EQ(run_process(tabrix_binary(), {"--flash", flash, "--get", "system-serial-number"}).out,
              std::string(h.serial) + "\n");
  }
  // A name that cannot take the file is refused, as the menu's Save refuses it.
  const auto refused = run_process(tabrix_binary(), {"--flash", reference, "--export-pool", dir.path()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "tabrix: " + dir.path() + ": A directory has this name\n");
  // Each host holds its own values and the pool's others.
  for (const Host& h : hosts) {
    const std::string dump = dir.file(std::string(h.name) + ".bin");
    ASSERT_EQ(
        run_process(tabrix_binary(), {"--flash", dir.file(std::string(h.name) + ".smbios"), "--export", dump})
            .status,
        0);
    auto read = [&](const char* keyword) {
      return run_process(dmidecode, {"--from-dump", dump, "-s", keyword}).out;
    };
    EXPECT_EQ(read("system-serial-number"), std::string(h.serial) + "\n") << h.name;
    EXPECT_EQ(read("chassis-asset-tag"), std::string(h.asset_tag) + "\n") << h.name;
    EXPECT_EQ(read("system-product-name"), "Quasar 7720\n") << h.name;
    EXPECT_EQ(read("baseboard-asset-tag"), "Asset-0042\n") << h.name;
  }
}

}  // namespace
