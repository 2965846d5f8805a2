// A start after the partition files were left behind by a save that did not finish, or damaged:
// every entry that was durable in the log comes back, and nothing that cannot be used is deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "context_fixture.h"
#include "gamedb/transaction_writer.h"
#include "log_test_support.h"

namespace varnok::gamedb {
namespace {

using context_testing::ContextFixture;
using testing::Floors;
using testing::Wallet;

struct State {
  double credits;
  std::map<int32_t, int32_t> levels;
  uint64_t walletVersion;
  uint64_t floorsVersion;
  bool operator==(const State&) const = default;
};

State stateOf(GameDBContext& context) {
  State state{context.Get<Wallet>().credits, {}, context.Get<Wallet>().v.Version(),
              context.Get<Floors>().v.Version()};
  for (const auto& [floor, level] : context.Get<Floors>().levelByFloor) state.levels[floor] = level;
  return state;
}

// Entries over both partitions, one autosave that writes all of them, more entries, then an
// autosave that fails at `blockedFile` (its working name is taken by a directory), so that the
// files stop at whatever that save had written.
struct InterruptedSaveCase {
  const char* what;
  const char* blockedFile;
};

const InterruptedSaveCase interruptedSaveCases[] = {
    {"first partition, copy A", ".Wallet_v6_A.dat.tmp"},
    {"first partition, copy B", ".Wallet_v6_B.dat.tmp"},
    {"second partition, copy A: one partition holds entries the other lacks",
     ".Floors_v6_A.dat.tmp"},
    {"second partition, copy B", ".Floors_v6_B.dat.tmp"},
};

class InterruptedAutosave : public ::testing::TestWithParam<InterruptedSaveCase> {};

TEST_P(InterruptedAutosave, TheNextStartRecoversEveryLoggedEntryAndDeletesNone) {
  ContextFixture f;
  f.Initialize();
  f.Earn(100);
  f.Upgrade(1, 2, 10);
  f.Earn(5);  // closes the upgrade's merge window
  f.Advance(10.5);
  f.Upgrade(1, 3, 20);
  f.Earn(7);
  f.Upgrade(2, 1, 30);
  f.Earn(1);
  f.Settle();
  std::filesystem::create_directory(f.directory.Path() / GetParam().blockedFile);
  f.Advance(10);
  ASSERT_EQ(f.log.Count("E Autosave failed: "), 1);
  const State before = stateOf(*f.context);
  const int entries = f.context->QueuedTransactions();
  std::filesystem::remove(f.directory.Path() / GetParam().blockedFile);
  f.log.Clear();

  f.Restart();
  EXPECT_EQ(stateOf(*f.context), before);
  EXPECT_EQ(f.context->QueuedTransactions(), entries);
  EXPECT_EQ(f.log.Count("Version Conflict"), 0);
  EXPECT_EQ(f.log.Count("Deleted"), 0);
  // The recovered state is the one the log continues from.
  f.Earn(1000);
  f.Restart();
  EXPECT_EQ(f.context->Get<Wallet>().credits, before.credits + 1000);
}

INSTANTIATE_TEST_SUITE_P(Context, InterruptedAutosave, ::testing::ValuesIn(interruptedSaveCases),
                         [](const auto& info) { return testing::CaseName(info.param.what); });

// Both copies of the wallet made unusable in the same way.
struct DamagedCopiesCase {
  const char* what;
  void (*damage)(std::vector<uint8_t>& copy);
};

const DamagedCopiesCase damagedCopiesCases[] = {
    {"digest", [](std::vector<uint8_t>& c) { c.back() ^= 0x01; }},
    {"payload cut short", [](std::vector<uint8_t>& c) { c.resize(c.size() / 2); }},
    {"negative length", [](std::vector<uint8_t>& c) { c[3] = 0x80; }},
};

class BothCopiesDamaged : public ::testing::TestWithParam<DamagedCopiesCase> {};

TEST_P(BothCopiesDamaged, AreMovedAsideWithAnErrorAndTheLogRebuildsThePartition) {
  ContextFixture f;
  f.Initialize();
  f.Earn(1);
  f.Earn(2);
  f.Advance(10.5);
  f.Earn(4);
  f.Settle();
  f.context->StopContext();
  std::vector<std::vector<uint8_t>> damaged;
  for (const char* copy : {"Wallet_v6_A.dat", "Wallet_v6_B.dat"}) {
    auto bytes = testing::ReadBytes(f.directory.Path() / copy);
    GetParam().damage(bytes);
    testing::WriteBytes(f.directory.Path() / copy, bytes);
    damaged.push_back(bytes);
  }
  f.log.Clear();

  f.Initialize();
  EXPECT_EQ(testing::ReadBytes(f.directory.Path() / "Wallet_v6_A_damaged_1.dat"), damaged[0]);
  EXPECT_EQ(testing::ReadBytes(f.directory.Path() / "Wallet_v6_B_damaged_1.dat"), damaged[1]);
  EXPECT_EQ(f.log.Count("E No copy of Partition Wallet can be read; moved the damaged files to "
                        "Wallet_v6_A_damaged_1.dat and Wallet_v6_B_damaged_1.dat."),
            1);
  // The log still holds every entry since the fresh start, so the wallet comes back whole.
  EXPECT_EQ(f.context->Get<Wallet>().credits, 7);
  EXPECT_EQ(f.context->QueuedTransactions(), 3);
}

INSTANTIATE_TEST_SUITE_P(Context, BothCopiesDamaged, ::testing::ValuesIn(damagedCopiesCases),
                         [](const auto& info) { return testing::CaseName(info.param.what); });

TEST(GameDBContext, EntriesThatCannotBeReplayedAreKeptBesideTheLog) {
  ContextFixture f;
  f.Initialize();
  f.Earn(1);
  f.Earn(2);
  f.Settle();
  f.context->StopContext();
  const auto ours = testing::ReadBytes(f.directory.Path() / "transaction_v6.dat");
  // Another history in front of ours: it applies, and ours no longer fits after it.
  GameDBHelper helper;
  helper.RegisterAssembly(testing::TestTypes());
  testing::EarnTransaction other;
  other.amount = 50;
  other.condition.AddCondition("Wallet", GameDBVersion(), "other");
  auto log = TransactionWriter::EncodeEntry(other, helper);
  log.insert(log.end(), ours.begin(), ours.end());
  testing::WriteBytes(f.directory.Path() / "transaction_v6.dat", log);

  f.Initialize();
  EXPECT_EQ(f.context->Get<Wallet>().credits, 50);
  EXPECT_EQ(f.context->QueuedTransactions(), 1);
  EXPECT_EQ(testing::ReadBytes(f.directory.Path() / "transaction_v6_unapplied_1.dat"), ours);
  EXPECT_EQ(f.log.Count("E Kept 2 transactions that could not be applied in "
                        "transaction_v6_unapplied_1.dat."),
            1);
}

// Puts a directory where the log is, so that appends fail as on a full or read-only disk, and
// puts the log back.
class BlockedLog {
 public:
  explicit BlockedLog(const std::filesystem::path& directory)
      : log(directory / "transaction_v6.dat"), aside(directory / "log.aside") {
    if (std::filesystem::exists(log)) std::filesystem::rename(log, aside);
    std::filesystem::create_directory(log);
  }
  void Unblock() {
    std::filesystem::remove(log);
    if (std::filesystem::exists(aside)) std::filesystem::rename(aside, log);
  }

 private:
  std::filesystem::path log;
  std::filesystem::path aside;
};

// Every entry of the log pins the version its predecessor produced, for every partition.
void expectUnbrokenChain(ContextFixture& f) {
  std::map<std::string, GameDBVersion> next;
  for (const auto& entry : f.Pending()) {
    for (const auto& [name, expected] : entry->condition.Pre()) {
      if (next.contains(name)) EXPECT_EQ(expected, next.at(name)) << name;
      next[name] = GameDBVersion(expected.Version() + 1, entry->condition.Post().at(name));
    }
  }
}

struct FailedAppendCase {
  const char* what;
  bool diskRecovers;
  double credits;  // after the next start
  int entries;
};

const FailedAppendCase failedAppendCases[] = {
    {"the disk takes writes again", true, 7, 3},
    {"the game stops first", false, 1, 1},
};

class FailedAppend : public ::testing::TestWithParam<FailedAppendCase> {};

TEST_P(FailedAppend, IsRetriedInOrderAndNothingUnloggedReachesTheFiles) {
  const FailedAppendCase& c = GetParam();
  ContextFixture f;
  f.Initialize();
  f.Earn(1);
  f.Settle();
  BlockedLog blocked(f.directory.Path());
  f.Earn(2);
  f.Settle();  // its append has failed and holds its turn: the next one waits behind it
  f.Earn(4);
  f.AdvancePaced(10.5);  // an autosave falls due while the appends fail
  EXPECT_TRUE(f.context->IsSaveFailing());
  EXPECT_FALSE(std::filesystem::exists(f.directory.Path() / "Wallet_v6_A.dat"))
      << "the files never get ahead of the log";
  EXPECT_EQ(f.log.Count("W Delaying Autosave of Partitions due to Queued Transaction Writes: 1"),
            1);
  EXPECT_GE(f.log.Count("E Couldn't append the transaction to the log: "), 2) << "retried";
  EXPECT_EQ(f.context->QueuedTransactions(), 1);

  if (c.diskRecovers) {
    blocked.Unblock();
    f.AdvancePaced(20);  // the next retry lands, then the due autosave writes
    EXPECT_FALSE(f.context->IsSaveFailing());
    EXPECT_EQ(f.context->PersistedState().at("Wallet"), f.context->Get<Wallet>().v);
  } else {
    f.context->StopContext();
    f.Settle();  // the last attempt, still on the blocked disk
    blocked.Unblock();
  }
  f.Restart();
  EXPECT_EQ(f.context->Get<Wallet>().credits, c.credits);
  EXPECT_EQ(f.context->QueuedTransactions(), c.entries);
  EXPECT_EQ(f.log.Count("Version Conflict"), 0);
  f.Earn(10);
  expectUnbrokenChain(f);
  f.Restart();
  EXPECT_EQ(f.context->Get<Wallet>().credits, c.credits + 10);
}

INSTANTIATE_TEST_SUITE_P(Context, FailedAppend, ::testing::ValuesIn(failedAppendCases),
                         [](const auto& info) { return testing::CaseName(info.param.what); });

TEST(GameDBContext, AMergeWindowClosingAfterAnAutosaveTickSavesOnlyOnceItIsLogged) {
  ContextFixture f;
  f.Initialize();
  f.Earn(1);
  f.Advance(10.5);
  f.Advance(8.5);  // 19 s
  BlockedLog blocked(f.directory.Path());
  f.Upgrade(1, 2, 1);  // open across the autosave at 20 s, closed at about 21 s
  f.AdvancePaced(3);
  EXPECT_FALSE(std::filesystem::exists(f.directory.Path() / "Floors_v6_A.dat"))
      << "the upgrade is in no log entry yet";
  EXPECT_EQ(f.context->PersistedState().at("Wallet").Version(), 1u);

  blocked.Unblock();
  f.AdvancePaced(3);
  EXPECT_EQ(f.context->PersistedState().at("Floors"), f.context->Get<Floors>().v);
  EXPECT_EQ(f.context->PersistedState().at("Wallet"), f.context->Get<Wallet>().v);
  f.Restart();
  EXPECT_EQ(f.context->Get<Floors>().levelByFloor.at(1), 2);
  EXPECT_EQ(f.context->Get<Wallet>().credits, 0);
  expectUnbrokenChain(f);
}

}  // namespace
}  // namespace varnok::gamedb
