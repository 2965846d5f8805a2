// Accepting transactions: conditions, merge windows on the engine clock, failing applies and
// undeclared partition access.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "context_fixture.h"
#include "serialization/serializer.h"

namespace varnok::gamedb {
namespace {

using context_testing::ContextFixture;
using testing::Floors;
using testing::UpgradeTransaction;
using testing::Wallet;

TEST(GameDBContext, PinsTheVersionsBeforeAndStepsEachNeededPartitionOnce) {
  ContextFixture f;
  f.Initialize();
  f.Earn(10);
  const GameDBVersion before = f.context->Get<Wallet>().v;
  const auto earn = f.Earn(5);
  EXPECT_EQ(earn->condition.Pre().at("Wallet"), before);
  const auto& token = earn->condition.Post().at("Wallet");
  ASSERT_TRUE(token.has_value());
  EXPECT_EQ(token->size(), 8u) << "6 random bytes in Base64";
  EXPECT_EQ(f.context->Get<Wallet>().v, GameDBVersion(before.Version() + 1, token));
  EXPECT_NE(earn->ts, DateTime{});
  EXPECT_EQ(f.context->Get<Wallet>().credits, 15);
  f.Settle();
  EXPECT_EQ(f.context->QueuedTransactions(), 2);
}

TEST(GameDBContext, TwoUpgradesWithinTwoSecondsGiveOneEntryPinnedBeforeTheFirst) {
  ContextFixture f;
  f.Initialize();
  f.Earn(100);
  const GameDBVersion wallet = f.context->Get<Wallet>().v;
  const GameDBVersion floors = f.context->Get<Floors>().v;

  f.Upgrade(3, 2, 10);
  f.Advance(1.5);
  const auto second = f.Upgrade(3, 3, 20);
  f.Settle();
  EXPECT_EQ(f.Pending().size(), 1u) << "the window is still open";

  f.Advance(2.6);
  f.Settle();
  const auto pending = f.Pending();
  ASSERT_EQ(pending.size(), 2u);
  const auto& logged = dynamic_cast<const UpgradeTransaction&>(*pending[1]);
  EXPECT_EQ(logged.level, 3);
  EXPECT_EQ(logged.price, 30) << "the merged upgrade pays both";
  EXPECT_EQ(logged.condition.Pre().at("Wallet"), wallet);
  EXPECT_EQ(logged.condition.Pre().at("Floors"), floors);
  EXPECT_EQ(logged.condition.Hash(), second->condition.Hash());
  EXPECT_EQ(f.context->Get<Wallet>().credits, 70);
  EXPECT_EQ(f.context->Get<Floors>().levelByFloor.at(3), 3);
  EXPECT_EQ(f.context->Get<Wallet>().v.Version(), wallet.Version() + 1);
  EXPECT_EQ(f.context->Get<Floors>().v.Version(), floors.Version() + 1);
}

TEST(GameDBContext, AWindowFedEverySecondClosesJustAfterFiveSeconds) {
  ContextFixture f(0.05);
  f.Initialize();
  f.Upgrade(1, 1, 0);  // opens at t0
  for (int level = 2; level <= 5; ++level) {
    f.Advance(1.0);
    f.Upgrade(1, level, 0);  // t0 + 1 .. t0 + 4
  }
  f.Advance(0.9);  // t0 + 4.9: still open
  f.Settle();
  EXPECT_TRUE(f.Pending().empty());
  f.Advance(0.7);  // the check after t0 + 5 closes it, well before 2 s of quiet
  f.Settle();
  const auto pending = f.Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(dynamic_cast<const UpgradeTransaction&>(*pending[0]).level, 5);

  // The next upgrade opens a new window rather than merging into the closed one.
  f.Upgrade(1, 6, 0);
  f.Advance(2.6);
  f.Settle();
  EXPECT_EQ(f.Pending().size(), 2u);
}

TEST(GameDBContext, ATransactionThatDoesNotMergeClosesTheWindowFirst) {
  ContextFixture f;
  f.Initialize();
  f.Upgrade(1, 2, 1);
  f.Upgrade(2, 2, 1);  // another floor: no merge
  f.Earn(3);           // another class
  f.Settle();
  const auto pending = f.Pending();
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0]->transactionName, "Upgrade");
  EXPECT_EQ(dynamic_cast<const UpgradeTransaction&>(*pending[0]).floor, 1);
  EXPECT_EQ(dynamic_cast<const UpgradeTransaction&>(*pending[1]).floor, 2);
  EXPECT_EQ(pending[2]->transactionName, "Earn");
  EXPECT_EQ(f.context->Get<Wallet>().credits, 1);
}

TEST(GameDBContext, AFailingApplyLeavesTheStateAsItWasAndReachesTheCaller) {
  ContextFixture f;
  f.Initialize();
  f.Earn(10);
  const GameDBVersion before = f.context->Get<Wallet>().v;
  auto failing = std::make_shared<testing::FailingTransaction>();
  EXPECT_THROW(f.context->ApplyTransaction(failing), InvalidStateException);
  EXPECT_EQ(f.context->Get<Wallet>().credits, 10) << "the partial change is undone";
  EXPECT_EQ(f.context->Get<Wallet>().v, before);

  // Transaction mode ended: the next autosave writes.
  f.Advance(10.5);
  EXPECT_EQ(f.context->PersistedState().at("Wallet"), before);
  f.Settle();
  EXPECT_EQ(f.context->QueuedTransactions(), 1) << "the failed transaction is not logged";
  EXPECT_EQ(f.log.Count("I Processed 1 Transactions in "), 1) << "nor counted";
}

TEST(GameDBContext, AFailingMergeKeepsTheWindowAsItWas) {
  ContextFixture f;
  f.Initialize();
  f.Earn(100);
  f.Upgrade(1, 2, 10);
  const GameDBVersion during = f.context->Get<Floors>().v;
  EXPECT_THROW(f.Upgrade(1, -1, 5), InvalidStateException);
  EXPECT_EQ(f.context->Get<Floors>().levelByFloor.at(1), 2);
  EXPECT_EQ(f.context->Get<Floors>().v, during);
  EXPECT_EQ(f.context->Get<Wallet>().credits, 90);

  // The window still holds the first upgrade and takes the next one.
  f.Upgrade(1, 3, 20);
  f.Advance(2.6);
  f.Settle();
  const auto pending = f.Pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(dynamic_cast<const UpgradeTransaction&>(*pending[1]).price, 30);
  EXPECT_EQ(f.context->Get<Wallet>().credits, 70);
  EXPECT_EQ(f.context->Get<Floors>().v.Version(), 1u);
}

TEST(GameDBContext, LogsAccessToAnUndeclaredPartition) {
  ContextFixture f;
  f.Initialize();
  f.log.Clear();
  f.context->ApplyTransaction(std::make_shared<testing::SneakyTransaction>());
  std::vector<std::string> errors;
  for (const std::string& line : f.log.Lines()) {
    if (line.rfind("E ", 0) == 0) errors.push_back(line);
  }
  EXPECT_EQ(errors, (std::vector<std::string>{
                               "E Access to unexpected Partition in Transaction Sneaky:",
                               "E Accessed: [Wallet,Floors]", "E Expected: [Wallet]"}));
  EXPECT_EQ(f.context->Get<Floors>().levelByFloor.at(99), 1) << "still applied";
  EXPECT_EQ(f.context->Get<Floors>().v.Version(), 0u) << "but only declared partitions step on";
  EXPECT_EQ(f.context->Get<Wallet>().v.Version(), 1u);
}

// A transaction's snapshot holds what it declares and whatever else it touches, taken before
// the first change, so a refusal undoes an undeclared partition too, loaded before or not.
TEST(GameDBContext, ARefusalUndoesTheChangesToAnUndeclaredPartition) {
  for (const bool floorsLoaded : {false, true}) {
    SCOPED_TRACE(floorsLoaded ? "Floors loaded before" : "Floors loaded by the transaction");
    ContextFixture f;
    f.Initialize();
    f.Earn(5);
    if (floorsLoaded) {
      f.Upgrade(1, 2, 1);
      f.Advance(2.6);  // the upgrade's window closes
    }
    const GameDBVersion wallet = f.context->Get<Wallet>().v;
    auto sneaky = std::make_shared<testing::SneakyTransaction>();
    sneaky->refuse = true;
    EXPECT_THROW(f.context->ApplyTransaction(sneaky), InvalidStateException);
    EXPECT_FALSE(f.context->Get<Floors>().levelByFloor.contains(99));
    EXPECT_EQ(f.context->Get<Floors>().levelByFloor.contains(1), floorsLoaded);
    EXPECT_EQ(f.context->Get<Wallet>().credits, floorsLoaded ? 4 : 5);
    EXPECT_EQ(f.context->Get<Wallet>().v, wallet);

    f.Earn(1);  // the next transaction starts from the undone state
    f.Settle();
    EXPECT_EQ(f.context->Get<Wallet>().credits, floorsLoaded ? 5 : 6);
    EXPECT_EQ(f.context->QueuedTransactions(), floorsLoaded ? 3 : 2);
  }
}

// A transaction that declares all it touches is undone from mirrors that follow the partitions;
// whatever else changes a partition (a change through Get, a merge window, a transaction that
// touches more than it declares, a refusal) must still leave a refusal undoing exactly to the
// state before it, and what is logged must replay to the same state.
TEST(GameDBContext, ARefusalAfterAnyKindOfChangeRestoresExactlyTheStateBeforeIt) {
  struct Case {
    const char* what;
    std::function<void(ContextFixture&)> change;
    bool logged;
  };
  const auto refuse = [](ContextFixture& f) {
    EXPECT_THROW(f.context->ApplyTransaction(std::make_shared<testing::FailingTransaction>()),
                 InvalidStateException);
  };
  const Case cases[] = {
      {"transactions only", [](ContextFixture& f) { f.Earn(2), f.Earn(3); }, true},
      {"a change through Get",
       [](ContextFixture& f) {
         f.Earn(2);
         f.context->Get<Wallet>().credits = 100;
       },
       false},
      {"a merge window that closed",
       [](ContextFixture& f) {
         f.Earn(2);
         f.Upgrade(1, 2, 1);
         f.Advance(2.6);
         f.Earn(1);
       },
       true},
      {"a transaction that touches more than it declares",
       [](ContextFixture& f) {
         f.Earn(2);
         f.context->ApplyTransaction(std::make_shared<testing::SneakyTransaction>());
       },
       true},
      {"a refusal",
       [&](ContextFixture& f) {
         f.Earn(2);
         refuse(f);
         f.Earn(4);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContextFixture f;
    f.Initialize();
    f.Earn(1);
    c.change(f);
    const auto before = serialization::Serializer::Serialize(f.context->Read<Wallet>());
    refuse(f);
    EXPECT_EQ(serialization::Serializer::Serialize(f.context->Read<Wallet>()), before);
    f.Earn(1);
    f.Earn(1);
    const auto after = serialization::Serializer::Serialize(f.context->Read<Wallet>());
    if (!c.logged) continue;
    f.Restart();
    EXPECT_EQ(serialization::Serializer::Serialize(f.context->Read<Wallet>()), after);
  }
}

}  // namespace
}  // namespace varnok::gamedb
