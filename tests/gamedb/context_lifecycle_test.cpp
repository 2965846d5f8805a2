// The context's modes: use before initialization, initializing twice, recovery with the server's
// partitions, stopping without saving, and the background loops.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "context_fixture.h"
#include "serialization/serializer.h"

namespace varnok::gamedb {
namespace {

using context_testing::ContextFixture;
using testing::Floors;
using testing::Wallet;

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const GameDBException& error) {
    return error.what();
  }
  return "no error";
}

TEST(GameDBContext, RefusesUseOutsideTheInitializedMode) {
  ContextFixture f;
  const std::string notInitialized = "GameDBContext is not initialized. Current mode is: NotInitialized";
  EXPECT_EQ(ErrorOf([&] { f.Earn(1); }), notInitialized);
  EXPECT_EQ(ErrorOf([&] { f.context->Get<Wallet>(); }), notInitialized);
  EXPECT_EQ(ErrorOf([&] { f.context->RestorePartitions({}); }), notInitialized);
  EXPECT_EQ(f.context->Mode(), OperationMode::NotInitialized);

  f.Initialize();
  EXPECT_TRUE(f.context->IsInitialized());
  f.Earn(5);
  // A second initialization changes nothing: the state in memory stays.
  f.Initialize();
  EXPECT_EQ(f.log.Count("Registering Partitions and Transactions..."), 1);
  EXPECT_EQ(f.context->Get<Wallet>().credits, 5);
  EXPECT_EQ(f.context->PartitionNames(), (std::vector<std::string>{"Wallet", "Floors"}));
}

TEST(GameDBContext, RestoredPartitionsReplaceTheStateAndEmptyTheLog) {
  ContextFixture f;
  f.Initialize();
  f.Earn(5);
  f.Upgrade(1, 2, 1);  // an open merge window is dropped
  f.Settle();
  ASSERT_EQ(f.context->QueuedTransactions(), 1);

  Wallet serverWallet;
  serverWallet.credits = 999;
  serverWallet.v = GameDBVersion(40, "server");
  f.context->RestorePartitions({{"Wallet", serialization::Serializer::Serialize(serverWallet)}});
  f.Settle();

  EXPECT_EQ(f.context->Mode(), OperationMode::Recovery);
  EXPECT_EQ(f.context->QueuedTransactions(), 0);
  EXPECT_EQ(f.context->PersistedState().at("Wallet"), GameDBVersion(40, "server"));
  EXPECT_EQ(f.log.Count("I Switched to recovery Mode."), 1);
  EXPECT_EQ(f.log.Count("I Successfully restored partitions."), 1);
  EXPECT_EQ(f.log.Count("W Cancelation requested!"), 3) << "all three loops end";
  const std::string recovery = "GameDBContext is not initialized. Current mode is: Recovery";
  EXPECT_EQ(ErrorOf([&] { f.Earn(1); }), recovery);
  EXPECT_EQ(ErrorOf([&] { f.context->Get<Wallet>(); }), recovery);
  EXPECT_EQ(ErrorOf([&] { f.Initialize(); }), "Cannot initialize while in Recovery mode.");

  // Stopped and started again, the context reads the server's state from the files.
  f.context->StopContext();
  EXPECT_EQ(f.context->Mode(), OperationMode::NotInitialized);
  f.Initialize();
  EXPECT_EQ(f.context->Get<Wallet>().credits, 999);
  EXPECT_EQ(f.context->Get<Wallet>().v, GameDBVersion(40, "server"));
  EXPECT_EQ(f.context->Get<Floors>().v.Version(), 0u) << "a partition the server did not send";
}

TEST(GameDBContext, UnreadableServerPartitionsLoseNothingStored) {
  ContextFixture f;
  f.Initialize();
  f.Earn(5);
  f.Settle();
  const std::vector<uint8_t> garbage{0x7f, 0x01, 0x02};
  EXPECT_ANY_THROW(f.context->RestorePartitions({{"Wallet", garbage}}));
  f.Settle();
  EXPECT_EQ(f.context->QueuedTransactions(), 1);
  f.context->StopContext();
  f.Initialize();
  EXPECT_EQ(f.context->Get<Wallet>().credits, 5);
}

TEST(GameDBContext, StoppingSavesNothingAndTheLogKeepsTheWork) {
  ContextFixture f;
  f.Initialize();
  f.Earn(5);
  f.Earn(6);
  f.Upgrade(1, 2, 1);  // an open merge window goes without being logged
  f.context->StopContext();
  f.Settle();
  EXPECT_FALSE(std::filesystem::exists(f.directory.Path() / "Wallet_v6_A.dat"));
  EXPECT_TRUE(std::filesystem::exists(f.directory.Path() / "transaction_v6.dat"));
  f.Initialize();
  EXPECT_EQ(f.log.Count("I Applied 2 pending transactions."), 1);
  EXPECT_EQ(f.context->Get<Wallet>().credits, 11);
  EXPECT_TRUE(f.context->Get<Floors>().levelByFloor.empty());
}

TEST(GameDBContext, AutosavesEveryTenSecondsAndReportsThroughput) {
  ContextFixture f;
  f.Initialize();
  f.Earn(5);
  f.Advance(9.5);
  EXPECT_FALSE(std::filesystem::exists(f.directory.Path() / "Wallet_v6_A.dat"));
  EXPECT_EQ(f.log.Count("I Processed 1 Transactions in "), 1);
  EXPECT_EQ(f.log.Count(" ms. (5 sec frame)"), 1) << "nothing more to report after the first";
  f.Advance(1);
  EXPECT_TRUE(std::filesystem::exists(f.directory.Path() / "Wallet_v6_A.dat"));
  EXPECT_EQ(f.context->PersistedState().at("Wallet"), f.context->Get<Wallet>().v);

  // An autosave that falls inside an open merge window waits for the window to close.
  f.Advance(8.5);  // 19 s
  f.Upgrade(1, 2, 1);
  const GameDBVersion saved = f.context->PersistedState().at("Wallet");
  f.Advance(1.2);  // the autosave at 20 s
  EXPECT_EQ(f.context->PersistedState().at("Wallet"), saved);
  EXPECT_EQ(f.context->PersistedState().at("Floors").Version(), 0u);
  f.Advance(2.5);  // the window closed 2 s after the upgrade
  f.AdvancePaced(0.5);  // its entry is in the log: the save that waited for it follows
  EXPECT_EQ(f.context->PersistedState().at("Wallet"), f.context->Get<Wallet>().v);
  EXPECT_EQ(f.context->PersistedState().at("Floors"), f.context->Get<Floors>().v);
}

}  // namespace
}  // namespace varnok::gamedb
