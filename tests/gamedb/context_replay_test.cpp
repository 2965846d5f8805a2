// A new start after work that never reached the partition files: replay of the log, conflicts,
// and the entries handed to the server.
#include <gtest/gtest.h>

#include <string>

#include "context_fixture.h"
#include "gamedb/transaction_writer.h"

namespace varnok::gamedb {
namespace {

using context_testing::ContextFixture;
using testing::EarnTransaction;
using testing::Wallet;

// Appends an Earn entry pinned to `expected` to the log, as a device with another history would
// have written it.
void AppendEarn(ContextFixture& f, double amount, GameDBVersion expected) {
  GameDBHelper helper;
  helper.RegisterAssembly(testing::TestTypes());
  EarnTransaction earn;
  earn.amount = amount;
  earn.condition.AddCondition("Wallet", expected, "foreign");
  auto writer = TransactionWriter::Append(f.files, f.directory.Path() / "transaction_v6.dat", helper);
  writer.Write(earn);
  writer.Close();
}

TEST(GameDBContext, ReplaySkipsWhatTheFilesHoldAndAppliesTheRest) {
  ContextFixture f;
  f.Initialize();
  f.Earn(1);
  f.Earn(2);
  f.Advance(10.5);  // autosave: the files hold both
  f.Earn(4);
  f.Earn(8);
  const GameDBVersion latest = f.context->Get<Wallet>().v;
  f.Restart();

  EXPECT_EQ(f.log.Count("I Applied 2 pending transactions."), 1);
  EXPECT_EQ(f.context->Get<Wallet>().credits, 15);
  EXPECT_EQ(f.context->Get<Wallet>().v, latest);
  EXPECT_EQ(f.context->QueuedTransactions(), 4) << "replay removes nothing that matched";

  // Replay ended transaction mode and the deferred save ran: a third start replays nothing.
  f.Restart();
  EXPECT_EQ(f.log.Count("I Applied 0 pending transactions."), 1);
  EXPECT_EQ(f.context->Get<Wallet>().credits, 15);
}

TEST(GameDBContext, TheFirstConflictEndsReplayAndGoesWithEverythingAfterIt) {
  ContextFixture f;
  f.Initialize();
  f.Earn(1);
  f.Earn(2);
  const GameDBVersion afterTwo = f.context->Get<Wallet>().v;
  f.context->StopContext();
  f.Settle();
  AppendEarn(f, 100, GameDBVersion(afterTwo.Version(), "someone else"));  // conflict
  AppendEarn(f, 1000, afterTwo);  // would match, but comes after the conflict
  f.log.Clear();
  f.Initialize();

  EXPECT_EQ(f.context->Get<Wallet>().credits, 3);
  EXPECT_EQ(f.context->Get<Wallet>().v, afterTwo);
  EXPECT_EQ(f.context->QueuedTransactions(), 2);
  const std::vector<std::string> lines = f.log.Lines();
  const auto conflict = std::find(lines.begin(), lines.end(),
                                  "E Cannot apply Transaction because of Version Conflict: Mismatch");
  ASSERT_NE(conflict, lines.end());
  EXPECT_EQ(*(conflict + 1), "E Transaction expected: [Wallet:2:someone else]");
  EXPECT_EQ((conflict + 2)->rfind("E DB is: [", 0), 0u) << *(conflict + 2);
  EXPECT_EQ(f.log.Count("I Applied 2 pending transactions."), 1);
  EXPECT_EQ(f.log.Count("W Cleaning up transactions because of error."), 1);
  EXPECT_EQ(f.log.Count("W Deleted 2 transactions."), 1);

  // The context goes on from the state replayed so far.
  f.Earn(4);
  f.Restart();
  EXPECT_EQ(f.context->Get<Wallet>().credits, 7);
  EXPECT_EQ(f.context->QueuedTransactions(), 3);
}

TEST(GameDBContext, AConflictBeforeAnyAppliedEntryEmptiesTheLog) {
  ContextFixture f;
  AppendEarn(f, 100, GameDBVersion(5, "ahead"));  // Future against a fresh wallet
  AppendEarn(f, 1, GameDBVersion());
  f.Initialize();
  EXPECT_EQ(f.log.Count("E Cannot apply Transaction because of Version Conflict: Future"), 1);
  EXPECT_EQ(f.context->QueuedTransactions(), 0);
  EXPECT_EQ(f.context->Get<Wallet>().credits, 0);
}

TEST(GameDBContext, AnEntryThatNoLongerAppliesIsHandledLikeAConflict) {
  ContextFixture f;
  f.Initialize();
  f.Earn(1);
  f.context->StopContext();
  f.Settle();
  {
    GameDBHelper helper;
    helper.RegisterAssembly(testing::TestTypes());
    testing::FailingTransaction failing;
    failing.condition.AddCondition("Wallet", GameDBVersion(1, std::nullopt), "x");
    auto writer = TransactionWriter::Append(f.files, f.directory.Path() / "transaction_v6.dat", helper);
    writer.Write(failing);
    writer.Close();
  }
  f.Initialize();
  EXPECT_TRUE(f.context->IsInitialized());
  EXPECT_EQ(f.context->Get<Wallet>().credits, 1) << "the half-applied entry is undone";
  EXPECT_EQ(f.context->QueuedTransactions(), 1);
}

TEST(GameDBContext, HandsOutPendingEntriesAndRemovesConfirmedOnes) {
  ContextFixture f;
  f.Initialize();
  const auto first = f.Earn(1);
  const auto second = f.Earn(2);
  f.Earn(3);
  f.Settle();
  const auto pending = f.Pending(10);
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0]->condition.Hash(), first->condition.Hash());
  EXPECT_EQ(f.Pending(2).size(), 2u);

  f.Await(f.context->DeleteAppliedTransactions(second->condition.Hash()));
  EXPECT_EQ(f.context->QueuedTransactions(), 1);
  const auto rest = f.Pending(10);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(dynamic_cast<const EarnTransaction&>(*rest[0]).amount, 3);
}

}  // namespace
}  // namespace varnok::gamedb
