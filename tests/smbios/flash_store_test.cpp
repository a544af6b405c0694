// The BIOS's flash store: durability of each change, batches made durable at their
// commit, the single-writer lock, the store files it refuses or opens for viewing
// only, and what an import keeps beside the table. Its commands are tested in
// dmi_table_commands_test.cpp.
#include "smbios/flash_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "smbios/bytes.h"
#include "smbios/flash_store_fixture.h"
#include "smbios/pnp_codes.h"
#include "smbios/sample_machine.h"
#include "support/scripted_machine.h"

namespace {

using namespace platform;
using namespace platform::pnp;
using namespace flash_test;
using support::make_structure;

TEST(FlashStore, DeleteRemovesTheStructureAndEachChangeIsOneDurableWrite) {
  StoreFixture f(small_table());
  Request r(DeleteStructure, 1);
  ASSERT_EQ(f.store->change(r.data(), true), DMI_SUCCESS);
  EXPECT_EQ(f.table_writes(), 1u);
  const auto t = f.on_disk();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].handle(), 2);
  // Control 0 checks without changing.
  Request check(DeleteStructure, 2);
  EXPECT_EQ(f.store->change(check.data(), false), DMI_SUCCESS);
  EXPECT_EQ(f.on_disk().size(), 3u);
  EXPECT_EQ(f.table_writes(), 1u);
}

// A store named through a symbolic link (or a chain of them) lives at the link's
// target: changes reach the target and leave the link a link, the lock is the
// target's, and a dangling link gets its target created.
TEST(FlashStore, ASymbolicLinkIsFollowedToTheStoreItNames) {
  support::TempDir dir;
  ::mkdir(dir.file("real").c_str(), 0755);
  const std::string target = dir.file("real/flash.smbios");
  support::write_file(target, support::table_bytes(small_table()));
  ASSERT_EQ(::symlink("real/flash.smbios", dir.file("hop").c_str()), 0);
  ASSERT_EQ(::symlink(dir.file("hop").c_str(), dir.file("link").c_str()), 0);
  std::string error;
  auto writer = FlashStore::open(dir.file("link"), 8192, {}, error);
  ASSERT_TRUE(writer) << error;
  EXPECT_EQ(writer->path(), target);
  auto through_target = FlashStore::open(target, 8192, {}, error);
  ASSERT_TRUE(through_target) << error;
  EXPECT_EQ(through_target->access(), FlashStore::Access::Locked) << "one lock for every path";
  Request del(DeleteStructure, 1);
  ASSERT_EQ(writer->change(del.data(), true), DMI_SUCCESS);
  struct stat st {};
  ASSERT_EQ(::lstat(dir.file("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::lstat(dir.file("hop").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(support::read_file(target).size(),
            support::table_bytes(small_table()).size() - small_table()[1].size());
  writer.reset();
  through_target.reset();

  ASSERT_EQ(::symlink("real/new.smbios", dir.file("dangling").c_str()), 0);
  const std::vector<uint8_t> initial = support::table_bytes({small_table()[0]});
  auto created = FlashStore::open(dir.file("dangling"), 8192, initial, error);
  ASSERT_TRUE(created) << error;
  ASSERT_TRUE(created->create());
  EXPECT_EQ(support::read_file(dir.file("real/new.smbios")), initial);
  ASSERT_EQ(::lstat(dir.file("dangling").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  ASSERT_EQ(::symlink("loop", dir.file("loop").c_str()), 0);
  EXPECT_FALSE(FlashStore::open(dir.file("loop"), 8192, {}, error));
  EXPECT_NE(error.find("too many levels of symbolic links"), std::string::npos) << error;
}

TEST(FlashStore, ReadOnlyAndLockedStoresRefuseChanges) {
  support::TempDir dir;
  const std::string path = dir.file("flash.smbios");
  support::write_file(path, support::table_bytes(small_table()));
  std::string error;
  auto writer = FlashStore::open(path, 8192, {}, error);
  ASSERT_TRUE(writer) << error;
  auto second = FlashStore::open(path, 8192, {}, error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(writer->access(), FlashStore::Access::ReadWrite);
  EXPECT_EQ(second->access(), FlashStore::Access::Locked);
  Request del(DeleteStructure, 1);
  EXPECT_EQ(second->change(del.data(), true), DMI_CURRENTLY_LOCKED);
  ASSERT_EQ(writer->change(del.data(), true), DMI_SUCCESS);
  EXPECT_EQ(second->structures().size(), 3u);  // the reader sees the writer's change
  {
    // While a reading is held (a walk, a run that only reads) it stays the one it has.
    FlashStore::Reading reading(second.get());
    Request again(DeleteStructure, 2);
    ASSERT_EQ(writer->change(again.data(), true), DMI_SUCCESS);
    EXPECT_EQ(second->structures().size(), 3u);
  }
  EXPECT_EQ(second->structures().size(), 2u);
  // A new table comes with its own version file: an import's is read with it.
  ASSERT_TRUE(writer->replace_table(support::table_bytes(small_table()), SmbiosVersion{3, 1, 0}, error))
      << error;
  EXPECT_EQ(second->structures().size(), 4u);
  EXPECT_EQ(second->version().text(), "3.1.0");
  writer.reset();
  second.reset();
  // A reader that only looks takes no lock and leaves no lock file.
  std::filesystem::remove(path + ".lock");
  auto looking = FlashStore::open(path, 8192, {}, error, platform::system_files(), FlashStore::Use::Look);
  ASSERT_TRUE(looking) << error;
  EXPECT_EQ(looking->access(), FlashStore::Access::ReadOnly);
  EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
  looking.reset();

  ::chmod(path.c_str(), 0444);
  auto read_only = FlashStore::open(path, 8192, {}, error);
  ASSERT_TRUE(read_only) << error;
  EXPECT_EQ(read_only->access(), FlashStore::Access::ReadOnly);
  Request del2(DeleteStructure, 2);
  EXPECT_EQ(read_only->change(del2.data(), true), DMI_READ_ONLY);
}

TEST(FlashStore, UnusableStoreFilesAreRefusedWithTheirFault) {
  const auto good = support::table_bytes(small_table());
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  auto dup = support::table_bytes({make_structure(1, 5, {0, 0, 0, 0}), make_structure(2, 5, {0, 0, 0, 0})});
  auto after_end = good;
  after_end.push_back(1);
  auto padded = good;
  padded.insert(padded.end(), 16, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint16_t size;
    const char* fault;  // nullptr: accepted
  } cases[] = {
      {"empty", {}, 8192, nullptr},
      {"padding after the end", padded, 8192, nullptr},
      {"truncated header", cut(2), 8192, "truncated structure header"},
      {"truncated strings", cut(30), 8192, "closing NULs"},
      {"length byte 2", {1, 2, 0, 0, 0, 0}, 8192, "length byte below 4"},
      {"formatted area cut", {1, 8, 0, 0, 1}, 8192, "formatted area"},
      {"duplicate handle", dup, 8192, "used twice"},
      {"data after the end", after_end, 8192, "after the end-of-table"},
      {"larger than any storage", std::vector<uint8_t>(65536, 0), 8192,
       "largest storage size of 65535 bytes"},
  };
  for (const auto& c : cases) {
    support::TempDir dir;
    const std::string path = dir.file("flash.smbios");
    support::write_file(path, c.bytes);
    std::string error;
    auto store = FlashStore::open(path, c.size, {}, error);
    if (!c.fault) {
      EXPECT_TRUE(store) << c.name << ": " << error;
      continue;
    }
    EXPECT_FALSE(store) << c.name;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(support::read_file(path), c.bytes) << c.name;  // nothing rewritten
  }
}

// A missing store holds its first table in memory; the first durable write (here
// create(); a change, a commit or an import alike) puts it on disk, once.
TEST(FlashStore, AMissingStoreStartsAsTheSampleMachine) {
  support::TempDir dir;
  const std::string path = dir.file("flash.smbios");
  std::string error;
  support::TestFiles files;
  auto store = FlashStore::open(path, 8192, sample_machine_table(), error, files);
  ASSERT_TRUE(store) << error;
  EXPECT_FALSE(store->on_disk());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(serialize_table(store->structures()), sample_machine_table());
  ASSERT_TRUE(store->create());
  EXPECT_TRUE(store->created());
  ASSERT_TRUE(store->create());
  EXPECT_EQ(files.renames_onto(path), 1u);
  EXPECT_EQ(support::read_file(path), sample_machine_table());
  std::vector<bool> types(16);
  for (const auto& s : store->structures())
    if (s.type() < 16) types[s.type()] = true;
  EXPECT_EQ(std::count(types.begin(), types.end(), true), 16);
  EXPECT_EQ(store->structures().back().type(), 127);
  // Too small a storage for the sample machine is a clear error, and creates nothing.
  auto tiny = FlashStore::open(dir.file("other.smbios"), 100, sample_machine_table(), error);
  EXPECT_FALSE(tiny);
  EXPECT_NE(error.find("storage size"), std::string::npos) << error;
}

}  // namespace

namespace {

// The same requests in the same order: a string change, a header byte, an unknown
// handle, a structure too large for the storage, a deletion, an addition.
std::vector<uint16_t> make_changes(FlashStore& store, std::vector<uint16_t>& added) {
  std::vector<uint16_t> codes;
  Request text(StringChanged, 1, 6);
  text.text("v2");
  codes.push_back(store.change(text.data(), true));
  Request header(ByteChanged, 2, 3, 0, 9);
  codes.push_back(store.change(header.data(), true));
  Request unknown(DeleteStructure, 0x44);
  codes.push_back(store.change(unknown.data(), true));
  Request big(AddStructure, 9);
  big.image(support::table_bytes({make_structure(11, 9, {1}, {std::string(150, 'x').c_str()})}));
  codes.push_back(store.change(big.data(), true));
  Request del(DeleteStructure, 2);
  codes.push_back(store.change(del.data(), true));
  Request add(AddStructure, 1);
  add.image(support::table_bytes({make_structure(2, 1, {1, 0, 0, 0}, {"Board"})}));
  codes.push_back(store.change(add.data(), true));
  added.push_back(add.handle());
  return codes;
}

TEST(FlashStore, ABatchAnswersAsEverAndWritesTheTableOnceAtItsCommit) {
  StoreFixture plain(small_table(), 200);
  std::vector<uint16_t> plain_handles, batched_handles;
  const auto expected = make_changes(*plain.store, plain_handles);
  EXPECT_EQ(expected, (std::vector<uint16_t>{DMI_SUCCESS, DMI_BAD_PARAMETER, DMI_INVALID_HANDLE,
                                             DMI_ADD_STRUCTURE_FAILED, DMI_SUCCESS, DMI_SUCCESS}));
  EXPECT_EQ(plain.table_writes(), 3u);

  StoreFixture batched(small_table(), 200);
  const auto before = support::read_file(batched.path);
  ASSERT_TRUE(batched.store->begin_batch());
  EXPECT_FALSE(batched.store->begin_batch()) << "batches do not nest";
  EXPECT_EQ(make_changes(*batched.store, batched_handles), expected);
  EXPECT_EQ(batched_handles, plain_handles);
  // Get DMI Structure reads the batch's table; the disk waits for the commit.
  EXPECT_EQ(serialize_table(batched.store->structures()), support::read_file(plain.path));
  EXPECT_EQ(support::read_file(batched.path), before);
  EXPECT_EQ(batched.table_writes(), 0u);
  ASSERT_TRUE(batched.store->commit_batch());
  EXPECT_FALSE(batched.store->in_batch());
  EXPECT_EQ(support::read_file(batched.path), support::read_file(plain.path));
  EXPECT_EQ(batched.table_writes(), 1u);

  // A batch that ends without a commit leaves the table as it was, on every path out.
  StoreFixture abandoned(small_table(), 200);
  {
    FlashStore::Batch batch(abandoned.store.get());
    ASSERT_TRUE(batch.open());
    std::vector<uint16_t> ignored;
    make_changes(*abandoned.store, ignored);
  }
  EXPECT_FALSE(abandoned.store->in_batch());
  EXPECT_EQ(serialize_table(abandoned.store->structures()), before);
  EXPECT_EQ(support::read_file(abandoned.path), before);
  EXPECT_EQ(abandoned.table_writes(), 0u);
  // A batch whose table cannot be written: the table of its start is back.
  {
    FlashStore::Batch batch(abandoned.store.get());
    std::vector<uint16_t> ignored;
    make_changes(*abandoned.store, ignored);
    std::filesystem::rename(abandoned.dir.path(), abandoned.dir.path() + ".gone");
    EXPECT_FALSE(batch.commit());
    std::filesystem::rename(abandoned.dir.path() + ".gone", abandoned.dir.path());
  }
  EXPECT_EQ(serialize_table(abandoned.store->structures()), before);
  EXPECT_EQ(support::read_file(abandoned.path), before);
}

TEST(FlashStore, OnlyAnInstanceThatMayChangeTheStoreOpensABatch) {
  for (const auto access : {FlashStore::Access::Locked, FlashStore::Access::ReadOnly}) {
    StoreFixture f(small_table(), 8192, access);
    FlashStore::Batch batch(f.store.get());
    EXPECT_FALSE(batch.open());
    Request del(DeleteStructure, 1);
    EXPECT_EQ(f.store->change(del.data(), true),
              access == FlashStore::Access::Locked ? DMI_CURRENTLY_LOCKED : DMI_READ_ONLY);
  }
}

TEST(FlashStore, ATableLargerThanTheStorageSizeIsOpenForViewingOnly) {
  StoreFixture f(small_table(), 40);
  const auto before = support::read_file(f.path);
  EXPECT_EQ(f.store->access(), FlashStore::Access::ReadOnly);
  EXPECT_TRUE(f.store->holds_lock());
  EXPECT_NE(f.store->notice().find("more than the storage size of 40 bytes: it is open for viewing only"),
            std::string::npos)
      << f.store->notice();
  // The BIOS reports a storage size that holds every structure it hands out.
  EXPECT_GE(f.store->storage_size(), before.size());
  std::vector<uint8_t> out(f.store->storage_size());
  uint16_t next = 0;
  EXPECT_EQ(f.store->read_structure(1, out.data(), next), DMI_SUCCESS);
  Request del(DeleteStructure, 1);
  EXPECT_EQ(f.store->change(del.data(), true), DMI_READ_ONLY);
  EXPECT_FALSE(f.store->begin_batch());
  EXPECT_EQ(support::read_file(f.path), before);
  EXPECT_EQ(StoreFixture(small_table()).store->notice(), "");
}

// A table of about 10 KB: larger than the default storage size.
std::vector<StoredStructure> large_table() {
  std::vector<StoredStructure> t = small_table();
  t.pop_back();
  for (uint16_t h = 10; h < 50; ++h) t.push_back(make_structure(11, h, {1}, {std::string(240, 'a').c_str()}));
  t.push_back(make_structure(127, 60, {}));
  return t;
}

std::string text_of(const std::string& path) {
  const auto bytes = support::read_file(path);
  return {bytes.begin(), bytes.end()};
}

TEST(FlashStore, AnImportKeepsTheStorageSizeThatFitsItsTableBesideTheStore) {
  const auto large = support::table_bytes(large_table());
  ASSERT_GT(large.size(), 8192u);
  ASSERT_LE(large.size(), 12288u);
  support::TempDir dir;
  const std::string path = dir.file("flash.smbios");
  support::write_file(path, support::table_bytes(small_table()));
  std::string error;
  {
    auto store = FlashStore::open(path, std::nullopt, {}, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->storage_size(), 8192);
    ASSERT_TRUE(store->replace_table(large, SmbiosVersion{3, 2, 0}, error)) << error;
    EXPECT_EQ(store->storage_size(), 12288);
    EXPECT_EQ(store->kept_storage_size(), 12288);
  }
  EXPECT_NE(text_of(path + ".version").find("storage-size 12288\n"), std::string::npos)
      << text_of(path + ".version");
  struct Case {
    std::optional<uint16_t> given;
    uint16_t size;
    FlashStore::Access access;
  } cases[] = {
      {std::nullopt, 12288, FlashStore::Access::ReadWrite},  // later runs need no option
      {16384, 16384, FlashStore::Access::ReadWrite},         // a given size holds
      {8192, 12288, FlashStore::Access::ReadOnly},           // also one too small: viewing only
  };
  for (const auto& c : cases) {
    auto store = FlashStore::open(path, c.given, {}, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->storage_size(), c.size);
    EXPECT_EQ(store->access(), c.access);
    EXPECT_EQ(store->version().text(), "3.2.0");
  }
  // A table the default holds keeps no size; a given size refuses a larger table.
  {
    auto store = FlashStore::open(path, std::nullopt, {}, error);
    ASSERT_TRUE(store->replace_table(support::table_bytes(small_table()), SmbiosVersion{2, 7, 0}, error))
        << error;
    EXPECT_EQ(store->storage_size(), 8192);
  }
  EXPECT_EQ(text_of(path + ".version").find("storage-size"), std::string::npos);
  auto given = FlashStore::open(path, 4096, {}, error);
  EXPECT_FALSE(given->replace_table(large, SmbiosVersion{3, 2, 0}, error));
  EXPECT_NE(error.find("more than the storage size of 4096 bytes"), std::string::npos) << error;
  EXPECT_EQ(support::read_file(path), support::table_bytes(small_table()));
  given.reset();
  // A version file of an earlier version of the program: the version alone.
  support::write_file(path + ".version", {'2', '.', '7', '\n'});
  auto earlier = FlashStore::open(path, std::nullopt, {}, error);
  EXPECT_EQ(earlier->version().text(), "2.7");
  EXPECT_EQ(earlier->storage_size(), 8192);
}

TEST(FlashStore, AnImportKilledAtAnyStepLeavesTheOldTableWithItsVersionOrTheNewWithItsOwn) {
  struct Killed {};
  const auto old_table = support::table_bytes(small_table());
  const auto new_table = support::table_bytes(large_table());
  for (unsigned kill_at = 1; kill_at <= 3; ++kill_at) {
    support::TempDir dir;
    const std::string path = dir.file("flash.smbios");
    support::write_file(path, old_table);
    support::write_file(path + ".version", {'2', '.', '7', '\n'});
    support::write_file(path + ".journal", {'T', 'B', 'X', 'J'});
    std::string error;
    {
      support::TestFiles files;
      auto store = FlashStore::open(path, std::nullopt, {}, error, files);
      ASSERT_TRUE(store) << error;
      unsigned writes = 0;
      files.after_durable = [&] {
        if (++writes == kill_at) throw Killed{};
      };
      try {
        EXPECT_TRUE(store->replace_table(new_table, SmbiosVersion{3, 2, 0}, error)) << error;
      } catch (const Killed&) {
      }
    }
    // The journal of a programming of the old table never outlives it.
    EXPECT_FALSE(std::filesystem::exists(path + ".journal")) << kill_at;
    auto later = FlashStore::open(path, std::nullopt, {}, error);
    ASSERT_TRUE(later) << error;
    const bool is_new = kill_at >= 2;
    EXPECT_EQ(support::read_file(path), is_new ? new_table : old_table) << kill_at;
    EXPECT_EQ(later->version().text(), is_new ? "3.2.0" : "2.7") << kill_at;
    EXPECT_EQ(later->storage_size(), is_new ? 12288 : 8192) << kill_at;
    EXPECT_EQ(later->access(), FlashStore::Access::ReadWrite) << kill_at;
    EXPECT_FALSE(std::filesystem::exists(path + ".version.new")) << kill_at;
  }
}

}  // namespace
