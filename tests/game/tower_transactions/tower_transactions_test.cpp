// The tower transactions: names, fields and needed partitions as the server knows them, what
// applying each one changes, the refusal without a tower, and the merging of floor upgrades.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "memory_game_db.h"
#include "wire_interface.h"

namespace Tamsel::SaveGame::Transactions {
namespace {

using DB::Inventory;
using DB::Statistics;
using DB::Towers;
using testing::MemoryGameDB;
using varnok::DateTime;
using varnok::TimeSpan;
using varnok::gamedb::ClientTransactionContext;
using varnok::gamedb::GameDBTransaction;

// Applies tower transactions to partitions held in memory and compares what is left in them. A
// typical test seeds values that a transaction might overwrite, calls Apply and reads the
// partitions again; asking for a partition, tower or floor creates it, so little has to be set up
// first. The floor level and the credits balance are carried as final values, not as differences,
// which lets a newer floor upgrade stand in for an older one. The database also records which
// partitions were asked for, so a test can compare them with those a transaction declares.
const ClientTransactionContext ctx;
constexpr DateTime at{638'000'000'000'000'000};

// Goes through the helper and not through GetPartition, so that asking for the names adds nothing
// to db.obtained.
std::vector<std::string> NamesOf(MemoryGameDB& db, const std::vector<const GameDBType*>& types) {
  std::vector<std::string> names;
  for (const GameDBType* type : types) names.push_back(db.helper.GetPartitionName(*type));
  return names;
}

TEST(TowerTransactions, NamesFieldsAndNeededPartitionsAreTheWireInterface) {
  // Rows stand in the order of TowerTransactionTypes(), since the two lists are compared element
  // by element at the end. A new transaction needs its row at the same position.
  const std::vector<varnok::game::testing::TransactionInterface> table{
      {&GameDBType::Of<InitGameTransaction>(), "InitGame", {"Statistics", "Towers"},
       {"firstStart", "installVersion", "abGroup", "platform"}},
      {&GameDBType::Of<UpgradeFloorTransaction>(), "UpgradeFloor", {"Inventory", "Towers"},
       {"towerId", "floorId", "upgradeLevel", "creditsCost", "timestamp", "creditsBalance"}},
      {&GameDBType::Of<ClaimFloorTransaction>(), "ClaimFloor", {"Inventory", "Towers"},
       {"towerId", "floorId", "creditCost", "creditBalance", "timestamp"}},
      {&GameDBType::Of<ResearchFloorTransaction>(), "ResearchFloor", {"Inventory", "Towers"},
       {"towerId", "floorId", "level", "creditCost", "creditBalance", "timestamp"}},
      {&GameDBType::Of<BuyShipTransaction>(), "BuyShip", {"Towers", "Inventory"},
       {"towerId", "floorId", "shipId", "cost", "creditsBalance", "time"}},
      {&GameDBType::Of<ClaimTowerTransaction>(), "ClaimTower", {"Inventory", "Towers"},
       {"towerId", "creditCost", "creditBalance", "timestamp"}},
      {&GameDBType::Of<LeaveTowerTransaction>(), "LeaveTower", {"Towers"},
       {"towerId", "timestamp", "progress"}},
      {&GameDBType::Of<EnterTowerTransaction>(), "EnterTower", {"Inventory", "Towers"},
       {"towerId", "creditsBalance", "timestamp", "credits", "cost", "offlineTime", "result"}},
      {&GameDBType::Of<SuspendTransaction>(), "Suspend", {"Inventory"},
       {"creditsBalance", "timestamp"}},
      {&GameDBType::Of<PlayerLevelUpTransaction>(), "PlayerLevelUp", {"Inventory", "Statistics"},
       {"level", "time", "rewardType", "currency", "item", "amount"}},
  };
  std::vector<const GameDBType*> listed;
  for (const auto& row : table) {
    listed.push_back(row.type);
    varnok::game::testing::ExpectWireInterface(row, row.name == "UpgradeFloor");
  }
  EXPECT_EQ(TowerTransactionTypes(), listed);
}

TEST(TowerTransactions, EachApplyTouchesOnlyItsNeededPartitions) {
  std::vector<std::unique_ptr<GameDBTransaction>> transactions;
  transactions.push_back(std::make_unique<InitGameTransaction>());
  transactions.push_back(std::make_unique<UpgradeFloorTransaction>("T", 1, 2));
  transactions.push_back(std::make_unique<ClaimFloorTransaction>("T", 2));
  transactions.push_back(std::make_unique<ResearchFloorTransaction>("T", 2, 4));
  transactions.push_back(std::make_unique<BuyShipTransaction>("T", 1, 1));
  transactions.push_back(std::make_unique<ClaimTowerTransaction>("T"));
  transactions.push_back(
      std::make_unique<LeaveTowerTransaction>("T", at, LeaveTowerTransaction::Progress{}));
  transactions.push_back(std::make_unique<EnterTowerTransaction>("T", 1.0, at));
  transactions.push_back(std::make_unique<SuspendTransaction>(1.0, at));
  transactions.push_back(std::make_unique<PlayerLevelUpTransaction>(
      2, at, varnok::balancing::RewardType::Item, varnok::balancing::CurrencyTypes::Credits,
      varnok::balancing::ItemTypes::Honey_1h, 1));
  for (const auto& transaction : transactions) {
    MemoryGameDB db;
    transaction->Apply(ctx, db);
    const auto needed = NamesOf(db, transaction->NeededPartitions(ctx));
    const std::set<std::string> declared(needed.begin(), needed.end());
    // The check runs one way: a partition used but not declared fails, one declared but not used
    // passes.
    for (const auto& name : db.obtained) {
      EXPECT_TRUE(declared.contains(name))
          << transaction->GetRecordType().FullName() << " uses " << name;
    }
  }
}

TEST(InitGameTransaction, WritesTheInstallationAndClaimsTheFirstFloorOfTheFirstTower) {
  MemoryGameDB db;
  // A research level of 7 stored beforehand shows that the claim by InitGame differs from
  // ClaimFloor, which in the cases below moves the research level to 10.
  db.Get<Towers>().GetTower("Tower_01").GetFloor(1).SetResearchLevel(7);
  InitGameTransaction init;
  init.SetFirstStart(at);
  init.SetInstallVersion("1.4.0");
  init.SetABGroup("B");
  init.SetPlatform("Linux");
  init.Apply(ctx, db);

  const auto& meta = db.Get<Statistics>().meta;
  EXPECT_EQ(meta.FirstStart(), at);
  EXPECT_EQ(meta.InstallVersion(), "1.4.0");
  EXPECT_EQ(meta.ABGroup(), "B");
  EXPECT_EQ(meta.Platform(), "Linux");
  const auto& floor = db.Get<Towers>().GetTower("Tower_01").GetFloor(1);
  EXPECT_TRUE(floor.IsClaimed());
  EXPECT_EQ(floor.Level(), 1);
  EXPECT_EQ(floor.ResearchLevel(), 7) << "the research level stays as stored";
  EXPECT_EQ(db.Get<Towers>().GetTowerIds(), std::vector<std::string>{"Tower_01"});
}

// What a floor transaction leaves on its floor and in the credits snapshot.
struct FloorCase {
  std::string what;
  // Shared because a vector filled from a braced list copies its elements, which a unique_ptr does
  // not allow.
  std::shared_ptr<GameDBTransaction> transaction;
  int32_t floorId;
  int32_t level;
  int32_t researchLevel;
  bool claimed;
  double balance;
};

// level is the level reached and balance the credits left afterwards. The cost is fixed at 25, as
// the tests here look at the resulting balance and not at the cost.
std::shared_ptr<GameDBTransaction> Upgrade(int32_t floorId, int32_t level, double balance) {
  auto upgrade = std::make_shared<UpgradeFloorTransaction>("T", floorId, level);
  upgrade->SetCost(25, balance, at);
  return upgrade;
}

TEST(TowerTransactions, FloorTransactionsSetTheFloorAndTheCreditsSnapshot) {
  auto claimFloor = std::make_shared<ClaimFloorTransaction>("T", 3);
  claimFloor->SetCost(100, 900.5, at);
  auto research = std::make_shared<ResearchFloorTransaction>("T", 3, 12);
  research->SetCost(10, 80, at);
  auto claimTower = std::make_shared<ClaimTowerTransaction>("T");
  claimTower->SetCost(5000, 7, at);
  // After the transaction come the floor and the expected level, research level, claimed flag and
  // balance. From level 4 and research level 2, an upgrade sets the level to 5 and leaves the 2;
  // research sets 12 and leaves the 4; a claim puts the level back to 1 and the research level to
  // 10 and marks the floor. ClaimTower does the same to floor 1.
  const std::vector<FloorCase> cases{
      // Stored floor before each: level 4, research level 2, not claimed.
      {"UpgradeFloor", Upgrade(3, 5, 250), 3, 5, 2, false, 250},
      {"ClaimFloor", claimFloor, 3, 1, 10, true, 900.5},
      {"ResearchFloor", research, 3, 4, 12, false, 80},
      {"ClaimTower", claimTower, 1, 1, 10, true, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryGameDB db;
    auto& stored = db.Get<Towers>().GetTower("T").GetFloor(c.floorId);
    stored.SetLevel(4);
    stored.SetResearchLevel(2);
    c.transaction->Apply(ctx, db);

    const auto& floor = db.Get<Towers>().GetTower("T").GetFloor(c.floorId);
    EXPECT_EQ(floor.Level(), c.level);
    EXPECT_EQ(floor.ResearchLevel(), c.researchLevel);
    EXPECT_EQ(floor.IsClaimed(), c.claimed);
    // The balance is copied from the transaction, not worked out: this inventory was given no
    // credits first, yet a claim costing 100 leaves 900.5.
    EXPECT_EQ(db.Get<Inventory>().currencies.Credits(), c.balance);
    EXPECT_EQ(db.Get<Inventory>().currencies.CreditsTimestamp(), at);
  }
}

TEST(BuyShipTransaction, MarksTheShipOnceAndTakesTheSnapshot) {
  MemoryGameDB db;
  BuyShipTransaction buy("T", 2, 3);
  buy.SetCost(40, 60, at);
  buy.Apply(ctx, db);
  // The second Apply must change nothing: ship 3 is listed once, and the balance is 60 again and
  // not 20, since it is set and not reduced by the cost of 40.
  buy.Apply(ctx, db);
  const auto& floor = db.Get<Towers>().GetTower("T").GetFloor(2);
  EXPECT_EQ(floor.BoughtShips(), std::vector<int32_t>{3});
  EXPECT_EQ(db.Get<Inventory>().currencies.Credits(), 60);
  EXPECT_EQ(db.Get<Inventory>().currencies.CreditsTimestamp(), at);
}

TEST(LeaveTowerTransaction, RecordsTheLeaveAndReplacesTheStoredProgress) {
  MemoryGameDB db;
  auto& state = db.Get<Towers>().GetTower("T").SuspendState();
  state.SetLeaveTime(at);
  // Floor 9 is missing from the progress applied below, so it shows whether old entries are
  // replaced or merged.
  state.GetFloor(9).SetProgress({0.3F});

  struct Case {
    DateTime time;
    DateTime expectedLeaveTime;
  };
  // A later time moves the leave time; an earlier one keeps it but replaces the progress.
  for (const Case c : {Case{at + TimeSpan{10}, at + TimeSpan{10}},
                       Case{at - TimeSpan{50}, at + TimeSpan{10}}}) {
    // Both passes share one database, so the second starts from a leave time of at + 10 ticks; at
    // - 50 is earlier and leaves it there. The flag is cleared each time to prove that Apply sets
    // it even when the leave time stays.
    state.ClearPendingIdleReward();
    LeaveTowerTransaction leave("T", c.time, {{1, {0.5F, 0.0F}}, {2, {0.75F}}});
    leave.Apply(ctx, db);
    const auto& after = db.Get<Towers>().GetTower("T").SuspendState();
    EXPECT_EQ(after.LeaveTime(), c.expectedLeaveTime);
    EXPECT_TRUE(after.PendingIdleReward());
    ASSERT_EQ(after.FloorLookup().size(), 2U);
    EXPECT_EQ(after.FloorLookup().at(1).GetProgress(), (std::vector<float>{0.5F, 0.0F}));
    EXPECT_EQ(after.FloorLookup().at(2).GetProgress(), (std::vector<float>{0.75F}));
    EXPECT_FALSE(after.FloorLookup().contains(9));
  }

  // An empty progress is a replacement as well: floors 1 and 2 from the last pass disappear.
  LeaveTowerTransaction empty("T", at, {});
  empty.Apply(ctx, db);
  EXPECT_TRUE(db.Get<Towers>().GetTower("T").SuspendState().FloorLookup().empty());
}

TEST(EnterTowerTransaction, TakesTheSnapshotAndClearsThePendingReward) {
  MemoryGameDB db;
  db.Get<Towers>().GetTower("T").SuspendState().SetPendingIdleReward();
  EnterTowerTransaction enter("T", 1234.5, at);
  // The 500 credits earned offline are not added by Apply, which stores the balance of 1234.5 as
  // given.
  enter.SetOfflineData(500, TimeSpan{36'000'000'000});
  enter.SetVip();
  enter.Apply(ctx, db);
  EXPECT_FALSE(db.Get<Towers>().GetTower("T").SuspendState().PendingIdleReward());
  EXPECT_EQ(db.Get<Inventory>().currencies.Credits(), 1234.5);
  EXPECT_EQ(db.Get<Inventory>().currencies.CreditsTimestamp(), at);
}

TEST(EnterTowerTransaction, OnlyAPremiumRewardCostsZuvizUvov) {
  struct Case {
    std::string what;
    void (*take)(EnterTowerTransaction&);
    int32_t expected;
  };
  const std::vector<Case> cases{
      {"Premium 10", [](EnterTowerTransaction& e) { e.SetCost(10); }, 15},
      {"Vip", [](EnterTowerTransaction& e) { e.SetVip(); }, 25},
      {"VideoAd", [](EnterTowerTransaction& e) { e.SetAdWatched(); }, 25},
      {"NoAds", [](EnterTowerTransaction& e) { e.SetNoAds(); }, 25},
      {"not taken", [](EnterTowerTransaction&) {}, 25},
  };
  for (const auto& c : cases) {
    MemoryGameDB db;
    // With 25 in stock, a premium reward at 10 leaves 15. The last case takes no reward, so a
    // transaction with neither result nor cost set charges nothing.
    db.Get<Inventory>().currencies.AddZuvizUvov(25);
    EnterTowerTransaction enter("T", 0, at);
    c.take(enter);
    enter.Apply(ctx, db);
    EXPECT_EQ(db.Get<Inventory>().currencies.ZuvizUvov(), c.expected) << c.what;
  }
}

TEST(EnterTowerTransaction, EachWayOfTakingTheRewardSetsResultAndCost) {
  EnterTowerTransaction enter("T", 0, at);
  enter.SetCost(10);
  EXPECT_EQ(enter.result, VideoResult::Premium);
  EXPECT_EQ(enter.cost, 10);
  // The same object goes on with a cost of 10 still set, so this also shows that a free way of
  // taking the reward puts the cost back to 0.
  enter.SetAdWatched();
  EXPECT_EQ(enter.result, VideoResult::VideoAd);
  EXPECT_EQ(enter.cost, 0);
  enter.SetNoAds();
  EXPECT_EQ(enter.result, VideoResult::NoAds);
  enter.SetVip();
  EXPECT_EQ(enter.result, VideoResult::Vip);
  EXPECT_EQ(enter.cost, 0);
}

TEST(SuspendTransaction, TakesOnlyTheSnapshot) {
  MemoryGameDB db;
  SuspendTransaction suspend(77.25, at);
  suspend.Apply(ctx, db);
  // Has to stand before the Get calls below, which ask for the inventory again and would add its
  // name a second time. The comparison also limits Apply to a single request.
  EXPECT_EQ(db.obtained, std::vector<std::string>{"Inventory"});
  EXPECT_EQ(db.Get<Inventory>().currencies.Credits(), 77.25);
  EXPECT_EQ(db.Get<Inventory>().currencies.CreditsTimestamp(), at);
}

TEST(TowerTransactions, WithoutATowerIdTheyRefuseAndChangeNothing) {
  // The seven types with a towerId field, built without arguments so that no tower is named.
  std::vector<std::unique_ptr<GameDBTransaction>> transactions;
  transactions.push_back(std::make_unique<UpgradeFloorTransaction>());
  transactions.push_back(std::make_unique<ClaimFloorTransaction>());
  transactions.push_back(std::make_unique<ResearchFloorTransaction>());
  transactions.push_back(std::make_unique<BuyShipTransaction>());
  transactions.push_back(std::make_unique<ClaimTowerTransaction>());
  transactions.push_back(std::make_unique<LeaveTowerTransaction>());
  transactions.push_back(std::make_unique<EnterTowerTransaction>());
  for (const auto& transaction : transactions) {
    const std::string name = transaction->GetRecordType().FullName();
    MemoryGameDB db;
    // Both partitions are created before the first snapshot. Bytes() covers created partitions, so
    // one that Apply asked for before refusing would otherwise count as a change.
    db.Get<Towers>();
    db.Get<Inventory>();
    const auto before = db.Bytes();
    try {
      transaction->Apply(ctx, db);
      // Without this line, a transaction that neither throws nor changes anything would pass.
      ADD_FAILURE() << name << " applied without a tower";
    } catch (const varnok::gamedb::InvalidStateException& e) {
      EXPECT_EQ(std::string(e.what()), name + " has no towerId.");
    }
    EXPECT_EQ(db.Bytes(), before) << name;
  }
}

struct LevelUpCase {
  std::string what;
  int32_t storedAckLevel;
  PlayerLevelUpTransaction levelUp;
  int32_t ackLevel;
  int32_t zuvizUvov;
  int32_t items;  // of Boost_x2_1h
};

TEST(PlayerLevelUpTransaction, RaisesTheAcknowledgedLevelAndGrantsItemsOrZuvizUvov) {
  using varnok::balancing::CurrencyTypes;
  using varnok::balancing::ItemTypes;
  using varnok::balancing::RewardType;
  // The item is Boost_x2_1h even for currency rewards, so a currency case would show an item
  // granted by mistake.
  const auto reward = [](int32_t level, RewardType type, CurrencyTypes currency, int32_t amount) {
    return PlayerLevelUpTransaction(level, at, type, currency, ItemTypes::Boost_x2_1h, amount);
  };
  // Before each: 4 ZuvizUvov and 1 item.
  const std::vector<LevelUpCase> cases{
      {"items", 2, reward(3, RewardType::Item, CurrencyTypes::ZuvizUvov, 2), 3, 4, 3},
      {"ZuvizUvov", 2, reward(3, RewardType::Currency, CurrencyTypes::ZuvizUvov, 50), 3, 54, 1},
      {"below the acknowledged level", 5,
       reward(3, RewardType::Currency, CurrencyTypes::ZuvizUvov, 50), 5, 54, 1},
      {"credits grant nothing here", 2,
       reward(3, RewardType::Currency, CurrencyTypes::Credits, 100), 3, 4, 1},
      {"microchips grant nothing here", 2,
       reward(3, RewardType::Currency, CurrencyTypes::Microchips, 7), 3, 4, 1},
  };
  // The expected values follow from the starting stock: 1 item and 2 more make 3, and 4 ZuvizUvov
  // and 50 more make 54. With level 5 acknowledged and 3 reached, the level stays 5, but the
  // reward is still granted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryGameDB db;
    db.Get<Statistics>().player.SetAcknowledgedLevel(c.storedAckLevel);
    auto& inventory = db.Get<Inventory>();
    inventory.currencies.AddZuvizUvov(4);
    inventory.items.AddItem(ItemTypes::Boost_x2_1h, 1);
    const auto before = db.Bytes();
    c.levelUp.Apply(ctx, db);

    EXPECT_EQ(db.Get<Statistics>().player.AcknowledgedLevel(), c.ackLevel);
    EXPECT_EQ(db.Get<Inventory>().currencies.ZuvizUvov(), c.zuvizUvov);
    EXPECT_EQ(db.Get<Inventory>().items.GetItemCount(ItemTypes::Boost_x2_1h), c.items);
    EXPECT_EQ(db.Get<Inventory>().currencies.Credits(), 0);
    // Picks the credits and microchips cases. Comparing the bytes of the whole partition also
    // covers stored values that the checks above do not read.
    if (c.zuvizUvov == 4 && c.items == 1) {
      EXPECT_EQ(db.Bytes().at("Inventory"), before.at("Inventory")) << "no reward, no change";
    }
  }
}

struct MergeCase {
  std::string what;
  // The older transaction; MergeWith is called on the newer one with this as its argument.
  std::shared_ptr<GameDBTransaction> open;
  bool merges;
};

TEST(UpgradeFloorTransaction, MergesOnlyWithAnUpgradeOfTheSameFloorOfTheSameTower) {
  auto otherTower = std::make_shared<UpgradeFloorTransaction>("U", 3, 4);
  const std::vector<MergeCase> cases{
      {"same floor", Upgrade(3, 4, 100), true},
      {"other floor", Upgrade(2, 4, 100), false},
      {"other tower", otherTower, false},
      {"another kind", std::make_shared<ClaimFloorTransaction>("T", 3), false},
  };
  for (const auto& c : cases) {
    auto newer = Upgrade(3, 5, 50);
    EXPECT_EQ(newer->MergeWith(*c.open), c.merges) << c.what;
  }
}

TEST(UpgradeFloorTransaction, TheNewerUpgradeAloneGivesTheEffectOfBoth) {
  const auto open = Upgrade(3, 4, 100);
  const auto newer = Upgrade(3, 5, 50);
  ASSERT_TRUE(newer->MergeWith(*open));

  MemoryGameDB both;
  MemoryGameDB merged;
  // Both start from the same state, level 3 and 200 credits one tick before at, so the level, the
  // balance and the time each have to change.
  for (MemoryGameDB* db : {&both, &merged}) {
    db->Get<Towers>().GetTower("T").GetFloor(3).SetLevel(3);
    db->Get<Inventory>().currencies.SetCredits(200, at - TimeSpan{1});
  }
  // One database gets level 4 with 100 credits and then level 5 with 50, the other just level 5
  // with 50. Equal bytes mean that the older upgrade can be dropped without a trace.
  open->Apply(ctx, both);
  newer->Apply(ctx, both);
  newer->Apply(ctx, merged);
  EXPECT_EQ(merged.Bytes(), both.Bytes());
  EXPECT_EQ(merged.Get<Towers>().GetTower("T").GetFloor(3).Level(), 5);
}

}  // namespace
}  // namespace Tamsel::SaveGame::Transactions
