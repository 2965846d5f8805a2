// The partition store: lazy loading with copy fallback, saving, deferred saves in transaction
// mode, snapshots, access tracking, the persisted state and the debug text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamedb/file_game_db.h"
#include "gamedb/game_db_exception.h"
#include "model_test_types.h"
#include "serialization/serialization_exception.h"
#include "serialization/serializer.h"
#include "store_test_support.h"

namespace varnok::gamedb {
namespace {

using testing::Floors;
using testing::GameDBLog;
using testing::RecordingFileSystem;
using testing::Wallet;
using Bytes = std::vector<uint8_t>;
using Writes = std::vector<std::string>;

Wallet wallet(double credits, uint64_t version, std::optional<std::string> token) {
  Wallet out;
  out.credits = credits;
  out.v = GameDBVersion(version, std::move(token));
  return out;
}

// The bytes a save must leave in each copy: the serialized partition wrapped with its length and
// digest. Tests use it both to plant files and to compare what was written.
Bytes checkedCopy(const serialization::Record& partition) {
  return HashedFileUtil::Encode(serialization::Serializer::Serialize(partition));
}

// Both copies of each partition written by one save.
Writes savesOf(std::initializer_list<std::string> names) {
  // For "Floors" and "Wallet" this gives four lines, A before B within each partition and the
  // partitions in the given order. The "v6" and "/data" must match what `open` passes to the
  // store.
  Writes out;
  for (const std::string& name : names) {
    out.push_back("WriteAtomic /data/" + name + "_v6_A.dat");
    out.push_back("WriteAtomic /data/" + name + "_v6_B.dat");
  }
  return out;
}

// Each test gets its own file system, log and helper. Stores made by `open` within one test share
// them, so opening a second store stands for a restart: it sees only what the first one saved.
class Store : public ::testing::Test {
 protected:
  Store() { helper.RegisterAssembly(testing::TestTypes()); }

  std::unique_ptr<FileGameDB> open() {
    return std::make_unique<FileGameDB>(HashedFileUtil(files, "/data"), "v6", helper);
  }
  // Writes to the inner file system, past the recording, so that `files.writes` holds only what
  // the store itself did.
  void put(const std::string& file, const Bytes& bytes) {
    files.inner.WriteAll("/data/" + file, bytes);
  }
  // Copy A damaged on purpose: one payload byte changed, the digest left as it was.
  static Bytes damaged(Bytes copy) {
    // The length takes bytes 0 to 3, so index 6 is the third payload byte. The length still fits,
    // which leaves the digest as the only check that can reject the copy; the payload must have at
    // least three bytes.
    copy[6] ^= 0x20;
    return copy;
  }

  GameDBLog log;
  RecordingFileSystem files;
  GameDBHelper helper;
};

TEST_F(Store, WithoutFilesAPartitionStartsEmptyAndNothingIsWritten) {
  auto db = open();
  Wallet& w = db->Get<Wallet>();
  EXPECT_EQ(w.credits, 0);
  EXPECT_EQ(w.v.Version(), 0u);
  EXPECT_EQ(w.v.UpdateToken(), std::nullopt);
  EXPECT_EQ(&db->Get<Wallet>(), &w) << "loaded once, then served from memory";
  EXPECT_EQ(&db->GetPartitionByName("Wallet"), &w);
  // Three accesses give a single line, so the later two did not create the partition again.
  EXPECT_EQ(log.lines, std::vector<std::string>{"Creating new Partition: Wallet"});
  EXPECT_TRUE(files.writes.empty());
  // A partition that was loaded but never saved is still listed, with the default version.
  EXPECT_EQ(db->GetPersistedState(), (VersionState{{"Wallet", GameDBVersion()}}));
}

// Credits and version show which copy was read: 50 and 4 come from A, 40 and 3 from B, and zeros
// mean that neither could be used and an empty partition was made.
TEST_F(Store, LoadingFallsBackToCopyBAndTheNextSaveRewritesBoth) {
  struct Case {
    std::string name;
    // Without a value the file is not created at all, which is a different case from a damaged
    // one.
    std::optional<Bytes> a;
    std::optional<Bytes> b;
    double credits;
    uint64_t version;
    std::vector<std::string> logLines;
    // Loading moves copies that cannot be read aside, and writes nothing else.
    std::vector<std::string> loadWrites;
  };
  const Bytes newer = checkedCopy(wallet(50, 4, "tokN"));
  const Bytes older = checkedCopy(wallet(40, 3, "tokO"));
  const Bytes tail = {'t', 'a', 'i', 'l'};
  // The bytes after the digest do not count, so this copy is as good as `newer` and must not cause
  // a fallback or a move.
  Bytes newerWithTail = newer;
  newerWithTail.insert(newerWithTail.end(), tail.begin(), tail.end());
  const std::vector<Case> cases{
      {"A valid", newer, older, 50, 4, {"Loaded Partition: Wallet with version: 4"}, {}},
      {"A with an old tail", newerWithTail, std::nullopt, 50, 4,
       {"Loaded Partition: Wallet with version: 4"}, {}},
      {"A damaged", damaged(newer), older, 40, 3, {"Loaded Partition: Wallet with version: 3"}, {}},
      {"A cut short", Bytes(newer.begin(), newer.begin() + 10), older, 40, 3,
       {"Loaded Partition: Wallet with version: 3"}, {}},
      {"A missing", std::nullopt, older, 40, 3, {"Loaded Partition: Wallet with version: 3"}, {}},
      {"both damaged", damaged(newer), damaged(older), 0, 0,
       {"No copy of Partition Wallet can be read; moved the damaged files to "
        "Wallet_v6_A_damaged_1.dat and Wallet_v6_B_damaged_1.dat.",
        "Creating new Partition: Wallet"},
       {"Move /data/Wallet_v6_A_damaged_1.dat", "Move /data/Wallet_v6_B_damaged_1.dat"}},
      {"only B, damaged", std::nullopt, damaged(older), 0, 0,
       {"No copy of Partition Wallet can be read; moved the damaged files to "
        "Wallet_v6_B_damaged_1.dat.",
        "Creating new Partition: Wallet"},
       {"Move /data/Wallet_v6_B_damaged_1.dat"}},
  };
  for (const Case& c : cases) {
    // Removes the moved `_damaged_1` files of the previous case as well; two cases expect the same
    // name for B, so each has to start from an empty folder.
    files.inner.DeleteBelow("/data");
    files.writes.clear();
    log.lines.clear();
    if (c.a) put("Wallet_v6_A.dat", *c.a);
    if (c.b) put("Wallet_v6_B.dat", *c.b);

    auto db = open();
    EXPECT_EQ(db->Get<Wallet>().credits, c.credits) << c.name;
    EXPECT_EQ(db->Get<Wallet>().v.Version(), c.version) << c.name;
    EXPECT_EQ(log.lines, c.logLines) << c.name;
    EXPECT_EQ(files.writes, c.loadWrites) << c.name;

    // Outside transaction mode an unforced save writes at once. Both copies must then match the
    // partition in memory, even where it came from B or was newly created.
    db->Save(false);
    const Bytes expected = checkedCopy(db->Get<Wallet>());
    EXPECT_EQ(files.Content("/data/Wallet_v6_A.dat"), expected) << c.name;
    EXPECT_EQ(files.Content("/data/Wallet_v6_B.dat"), expected) << c.name;
  }
}

// Fallback depends on the length and digest alone. Here copy A passes both, and the failure comes
// only when its payload is deserialized, so the error reaches the caller although B holds a good
// wallet.
TEST_F(Store, AnUnreadablePayloadIsAnErrorWithoutFallingBack) {
  // A valid checked file whose payload is not a Wallet (an incompatible version, say).
  put("Wallet_v6_A.dat", HashedFileUtil::Encode(Bytes{0x42, 0x42, 0x42}));
  put("Wallet_v6_B.dat", checkedCopy(wallet(40, 3, "tok")));
  auto db = open();
  EXPECT_THROW(db->Get<Wallet>(), serialization::SerializationException);
  EXPECT_THROW(db->GetPartitionByName("Nowhere"), GameDBException);
}

TEST_F(Store, SaveWritesTheLoadedPartitionsInLoadOrderAndRecordsTheirVersions) {
  auto db = open();
  // The first access fixes the place in the load order: Floors comes before Wallet here, and the
  // save below must write them in that order.
  db->Get<Floors>().levelByFloor[1] = 2;
  db->Get<Floors>().v.IncVersion("f1");
  db->Get<Wallet>().credits = 7;
  db->Get<Wallet>().v.IncVersion("w1");
  EXPECT_EQ(db->GetPersistedState(),
            (VersionState{{"Floors", GameDBVersion()}, {"Wallet", GameDBVersion()}}))
      << "changes in memory are not persisted yet";

  db->Save(false);
  EXPECT_EQ(files.writes, savesOf({"Floors", "Wallet"}));
  EXPECT_EQ(db->GetPersistedState(), (VersionState{{"Floors", GameDBVersion(1, "f1")},
                                                   {"Wallet", GameDBVersion(1, "w1")}}));

  // A fresh store on the same files sees the save.
  auto reopened = open();
  EXPECT_EQ(reopened->Get<Wallet>().credits, 7);
  EXPECT_EQ(reopened->Get<Wallet>().v, GameDBVersion(1, "w1"));
  EXPECT_EQ(reopened->Get<Floors>().levelByFloor.at(1), 2);
}

TEST_F(Store, NeverLoadedPartitionsAreNotWritten) {
  // Three bytes are too few even for the length, so this could never load as a partition. Finding
  // them unchanged after a forced save shows that the save left the file alone.
  put("Floors_v6_A.dat", Bytes{1, 2, 3});
  auto db = open();
  db->Get<Wallet>();
  db->Save(true);
  EXPECT_EQ(files.writes, savesOf({"Wallet"}));
  EXPECT_EQ(files.Content("/data/Floors_v6_A.dat"), (Bytes{1, 2, 3}));
}

// Wallet is loaded first and so saved first. Its copy A is written, copy B fails, and Floors is
// never reached. The persisted state keeps the old version even for Wallet, whose copy A already
// holds the new one.
TEST_F(Store, AFailedWriteStopsTheSaveAndKeepsThePersistedState) {
  auto db = open();
  db->Get<Wallet>().v.IncVersion("w1");
  db->Get<Floors>().v.IncVersion("f1");
  files.failingFileName = "Wallet_v6_B.dat";

  EXPECT_THROW(db->Save(false), engine::FileSystemError);
  EXPECT_EQ(files.writes, Writes{"WriteAtomic /data/Wallet_v6_A.dat"})
      << "the partitions after the failing one keep their files";
  EXPECT_EQ(db->GetPersistedState(),
            (VersionState{{"Floors", GameDBVersion()}, {"Wallet", GameDBVersion()}}));

  // With the fault gone, one ordinary save brings both partitions up to date; nothing has to be
  // reset after the failure.
  files.failingFileName.clear();
  db->Save(false);
  EXPECT_EQ(db->GetPersistedState(), (VersionState{{"Floors", GameDBVersion(1, "f1")},
                                                   {"Wallet", GameDBVersion(1, "w1")}}));
}

TEST_F(Store, TransactionModeDefersSavesUntilItEnds) {
  enum Step { Start, Stop, Save, ForceSave };
  struct Case {
    std::string name;
    std::vector<Step> steps;
    // The number of saves done after each step.
    std::vector<int> saves;
  };
  const std::vector<Case> cases{
      {"a save outside transaction mode writes at once", {Save}, {1}},
      {"a deferred save runs when the mode ends", {Start, Save, Save, Stop}, {0, 0, 0, 1}},
      {"ending without a request writes nothing", {Start, Stop}, {0, 0}},
      {"a forced save writes at once and leaves no request", {Start, ForceSave, Stop}, {0, 1, 1}},
      {"a forced save keeps an earlier request", {Start, Save, ForceSave, Stop}, {0, 0, 1, 2}},
      {"the request is run once only", {Start, Save, Stop, Start, Stop}, {0, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    files.writes.clear();
    auto db = open();
    // A save writes only loaded partitions, so without this access the count would stay at zero
    // whatever the mode did.
    db->Get<Wallet>();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      switch (c.steps[i]) {
        case Start:
          db->StartTransactionMode();
          break;
        case Stop:
          db->StopTransactionMode();
          break;
        case Save:
          db->Save(false);
          break;
        case ForceSave:
          db->Save(true);
          break;
      }
      // One save of the single loaded partition writes two files, copy A and copy B.
      EXPECT_EQ(files.writes.size(), 2u * static_cast<size_t>(c.saves[i]))
          << c.name << ", after step " << i;
    }
  }
}

// The deferred save runs inside `StopTransactionMode`, which logs its failure instead of throwing.
// The version in memory is kept, so a later save can still write it.
TEST_F(Store, AFailedDeferredSaveIsLoggedAndTriedAgainByTheNextSave) {
  auto db = open();
  db->Get<Wallet>().v.IncVersion("w1");
  db->StartTransactionMode();
  db->Save(false);
  files.failingFileName = "Wallet_v6_A.dat";
  // Drops the line logged when Wallet was created, so that the failure must be the only one left.
  log.lines.clear();

  EXPECT_NO_THROW(db->StopTransactionMode()) << "the transaction that ends here did not fail";
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0], ::testing::StartsWith("Deferred save of Partitions failed: Cannot "
                                                  "write \"/data/Wallet_v6_A.dat\""));
  EXPECT_EQ(db->GetPersistedState().at("Wallet"), GameDBVersion());

  files.failingFileName.clear();
  db->Save(false);
  EXPECT_EQ(db->GetPersistedState().at("Wallet"), GameDBVersion(1, "w1"));
  auto reopened = open();
  EXPECT_EQ(reopened->Get<Wallet>().v, GameDBVersion(1, "w1"));
}

TEST_F(Store, RevertToSnapshotRestoresThePartitionsItHolds) {
  put("Wallet_v6_A.dat", checkedCopy(wallet(100, 5, "before")));
  auto db = open();
  db->Get<Wallet>();
  const FileGameDBSnapshot snapshot = db->CreateSnapshot();
  // Only Wallet was loaded by now, so the snapshot has one entry and says nothing about Floors.
  ASSERT_EQ(snapshot.size(), 1u);

  db->Get<Wallet>().credits = 1;
  db->Get<Wallet>().v.IncVersion("after");
  // Loaded only after the snapshot was taken.
  db->Get<Floors>().levelByFloor[3] = 9;

  db->RevertToSnapshot(snapshot);
  EXPECT_EQ(db->Get<Wallet>().credits, 100);
  EXPECT_EQ(db->Get<Wallet>().v, GameDBVersion(5, "before"));
  EXPECT_EQ(db->Get<Floors>().levelByFloor.at(3), 9) << "not in the snapshot: kept as it is";
  EXPECT_TRUE(files.writes.empty()) << "a revert only changes memory";
  // Each entry reads name, version, token. Floors has version 0 and no token, hence the colon
  // right before its bracket.
  EXPECT_EQ(db->DebugString(), "[Wallet:5:before][Floors:0:]") << "load order is kept";

  // The snapshot is a copy: reverting twice gives the same state.
  db->Get<Wallet>().credits = 2;
  db->RevertToSnapshot(snapshot);
  EXPECT_EQ(db->Get<Wallet>().credits, 100);
}

TEST_F(Store, RevertToServerDataReplacesEverythingOrNothing) {
  put("Wallet_v6_A.dat", checkedCopy(wallet(100, 5, "local")));
  auto db = open();
  db->Get<Wallet>();
  db->Get<Floors>().levelByFloor[1] = 4;

  // Both bad sets also carry a valid Wallet entry. If the store replaced entries before checking
  // them all, the debug text below would show Wallet at version 1 with token "s".
  const PartitionData unknown{{"Wallet", serialization::Serializer::Serialize(wallet(1, 1, "s"))},
                              {"Nowhere", Bytes{}}};
  EXPECT_THROW(db->RevertToSnapshot(unknown), GameDBException);
  const PartitionData broken{{"Floors", Bytes{0x42}},
                             {"Wallet", serialization::Serializer::Serialize(wallet(1, 1, "s"))}};
  EXPECT_THROW(db->RevertToSnapshot(broken), serialization::SerializationException);
  EXPECT_EQ(db->DebugString(), "[Wallet:5:local][Floors:0:]") << "a bad entry replaces nothing";

  db->RevertToSnapshot(
      PartitionData{{"Wallet", serialization::Serializer::Serialize(wallet(900, 42, "server"))}});
  // Unlike a revert to a snapshot, server data drops the loaded partitions it does not name, so
  // Floors is gone.
  EXPECT_EQ(db->DebugString(), "[Wallet:42:server]");
  EXPECT_EQ(db->Get<Wallet>().credits, 900);
  EXPECT_EQ(db->GetPersistedState().at("Wallet"), GameDBVersion(5, "local"))
      << "the caller saves right after";

  // Floors left the cache; the next access loads it from its files again.
  log.lines.clear();
  // The level 4 set earlier was never saved, so loading afresh gives an empty partition.
  EXPECT_TRUE(db->Get<Floors>().levelByFloor.empty());
  EXPECT_EQ(log.lines, std::vector<std::string>{"Creating new Partition: Floors"});

  db->Save(true);
  auto reopened = open();
  EXPECT_EQ(reopened->Get<Wallet>().v, GameDBVersion(42, "server"));
}

// Tracking reports fetches, not loads: Wallet counts although it was already in memory. Floors is
// fetched twice, the second time by name, yet appears once, and the order is that of the first
// fetch.
TEST_F(Store, AccessTrackingReportsEveryPartitionFetchedWhileOn) {
  auto db = open();
  db->Get<Wallet>();  // before tracking: not reported

  db->StartPartitionAccessTracking();
  db->Get<Floors>();
  db->Get<Wallet>();
  db->GetPartitionByName("Floors");
  EXPECT_EQ(db->StopPartitionAccessTracking(),
            (std::vector<const GameDBType*>{&GameDBType::Of<Floors>(), &GameDBType::Of<Wallet>()}));

  db->Get<Wallet>();  // after tracking: not reported
  // Starting again begins with an empty list, so nothing from the first round or from between the
  // two rounds shows up.
  db->StartPartitionAccessTracking();
  EXPECT_TRUE(db->StopPartitionAccessTracking().empty());
}

TEST_F(Store, DebugStringListsTheLoadedPartitions) {
  // Only copy B exists, so the version and token shown below come through the fallback.
  put("Floors_v6_B.dat", checkedCopy([] {
        Floors f;
        f.v = GameDBVersion(12, "Ab3dE+/x");
        return f;
      }()));
  auto db = open();
  EXPECT_EQ(db->DebugString(), "");
  db->Get<Floors>();
  db->Get<Wallet>();
  EXPECT_EQ(db->DebugString(), "[Floors:12:Ab3dE+/x][Wallet:0:]");
}

}  // namespace
}  // namespace varnok::gamedb
