// Conditions: matching against a database and a saved state, the post-condition, the hash.
#include <gtest/gtest.h>

#include <string>

#include "gamedb/game_db_exception.h"
#include "gamedb/transaction_condition.h"
#include "model_test_types.h"

namespace varnok::gamedb {
namespace {

using testing::Floors;
using testing::Wallet;

// Pins versions and new tokens for named partitions in a condition, then compares it with a
// MemoryGameDB or a plain VersionState. Both comparisons have to give the same result for the same
// versions, so the table of cases runs through both. The debug text is checked next to the hash
// because it shows which parts make up a condition's identity. The last test applies the
// post-condition and sees the condition go out of date through its own effect.
constexpr char emptyHash[] = "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";

TEST(TransactionCondition, EmptyConditionIsUnknownAndHashesTheEmptyText) {
  GameDBHelper helper;
  testing::MemoryGameDB db(helper);
  const TransactionCondition condition;
  EXPECT_EQ(condition.DebugString(), "");
  EXPECT_EQ(condition.Hash(), emptyHash);
  EXPECT_EQ(condition.MatchesDB(db), ComparisonResult::Unknown);
  // The state knows Wallet, but the condition names no partition, so the result is Unknown rather
  // than Match or Mismatch.
  EXPECT_EQ(condition.MatchesState({{"Wallet", GameDBVersion(3, "x")}}),
            ComparisonResult::Unknown);

  // Every transaction without partitions shares that hash.
  EmptyTransaction empty;
  EXPECT_TRUE(empty.NeededPartitions(ClientTransactionContext()).empty());
  EXPECT_EQ(empty.condition.Hash(), emptyHash);
}

TEST(TransactionCondition, HashIsOverSortedNamesWhateverTheOrderOfAdding) {
  TransactionCondition first;
  // Wallet goes in before Stats here and after it below, so equal text can only come from sorting
  // the names.
  first.AddCondition("Wallet", GameDBVersion(7, std::nullopt), "n1");
  first.AddCondition("Stats", GameDBVersion(3, "tokB"), "n2");
  TransactionCondition second;
  second.AddCondition("Stats", GameDBVersion(3, "tokB"), "other");
  second.AddCondition("Wallet", GameDBVersion(7, std::nullopt), "tokens");

  // A null token adds nothing; the new tokens are not part of the identity.
  EXPECT_EQ(first.DebugString(), "[Stats:3:tokB][Wallet:7:]");
  EXPECT_EQ(second.DebugString(), first.DebugString());
  // echo -n '[Stats:3:tokB][Wallet:7:]' | openssl dgst -sha256 -binary | base64
  EXPECT_EQ(first.Hash(), "OoDLQHgRyl655rSyL30GghLZkz/bmKsSeuEsD/7q6NI=");
  EXPECT_EQ(second.Hash(), first.Hash());

  // Only the Stats number differs, 4 instead of 3, which is enough to change the hash.
  TransactionCondition otherVersion;
  otherVersion.AddCondition("Stats", GameDBVersion(4, "tokB"), "n2");
  otherVersion.AddCondition("Wallet", GameDBVersion(7, std::nullopt), "n1");
  EXPECT_NE(otherVersion.Hash(), first.Hash());
}

TEST(TransactionCondition, AddingANameTwiceIsRefused) {
  TransactionCondition condition;
  condition.AddCondition("Wallet", GameDBVersion(), "a");
  // A different version and token do not make the name acceptable; afterwards the pre versions and
  // the post tokens still have one entry each.
  EXPECT_THROW(condition.AddCondition("Wallet", GameDBVersion(1, "b"), "c"), GameDBException);
  EXPECT_EQ(condition.Pre().size(), 1u);
  EXPECT_EQ(condition.Post().size(), 1u);
}

// One row gives the versions found for both partitions, to be held against the pinned 7:w and 2:f.
struct StateCase {
  const char* what;
  GameDBVersion walletActual;
  GameDBVersion floorsActual;
  ComparisonResult result;
};

TEST(TransactionCondition, MatchesWhenAllPartitionsAgreeAndIsAMismatchOtherwise) {
  TransactionCondition condition;
  condition.AddCondition("Wallet", GameDBVersion(7, "w"), "w2");
  condition.AddCondition("Floors", GameDBVersion(2, "f"), "f2");

  // A common result is passed on, and mixed results become Mismatch. With Wallet at 8 against 7
  // (Outdated) and Floors at 1 against 2 (Future), the whole is a Mismatch.
  const StateCase cases[] = {
      {"both match", {7, "w"}, {2, "f"}, ComparisonResult::Match},
      {"both moved on", {8, "x"}, {5, "y"}, ComparisonResult::Outdated},
      {"both behind", {6, "x"}, {1, "y"}, ComparisonResult::Future},
      {"match and outdated", {7, "w"}, {3, "f"}, ComparisonResult::Mismatch},
      {"outdated and match", {8, "w"}, {2, "f"}, ComparisonResult::Mismatch},
      {"outdated and future", {8, "w"}, {1, "f"}, ComparisonResult::Mismatch},
      {"token differs", {7, "other"}, {2, "f"}, ComparisonResult::Mismatch},
  };
  GameDBHelper helper;
  helper.RegisterAssembly(testing::TestTypes());
  for (const StateCase& c : cases) {
    const VersionState state{{"Wallet", c.walletActual}, {"Floors", c.floorsActual}};
    EXPECT_EQ(condition.MatchesState(state), c.result) << c.what;

    testing::MemoryGameDB db(helper);
    db.Get<Wallet>().v = c.walletActual;
    db.Get<Floors>().v = c.floorsActual;
    EXPECT_EQ(condition.MatchesDB(db), c.result) << c.what;
  }
  // Wallet matches, but the state has no entry for Floors, which the condition names; that throws
  // instead of counting as a mismatch.
  EXPECT_THROW(condition.MatchesState({{"Wallet", GameDBVersion(7, "w")}}), GameDBException);
}

TEST(TransactionCondition, PostConditionStepsOnlyTheNamedPartitions) {
  GameDBHelper helper;
  helper.RegisterAssembly(testing::TestTypes());
  testing::MemoryGameDB db(helper);
  db.Get<Wallet>().v = GameDBVersion(7, "old");
  db.Get<Floors>().v = GameDBVersion(2, "floors");

  TransactionCondition condition;
  condition.AddCondition("Wallet", db.Get<Wallet>().v, "new");
  condition.ApplyPostCondition(db);

  // The number goes up by one from 7 and the token given to AddCondition replaces the old one.
  EXPECT_EQ(db.Get<Wallet>().v, GameDBVersion(8, "new"));
  EXPECT_EQ(db.Get<Floors>().v, GameDBVersion(2, "floors"));
  // The pinned version is a copy: it still says what the transaction was built against.
  EXPECT_EQ(condition.Pre().at("Wallet"), GameDBVersion(7, "old"));
  // Pinned 7 against the present 8 is Outdated, so the same condition no longer matches once it
  // has been applied.
  EXPECT_EQ(condition.MatchesDB(db), ComparisonResult::Outdated);
}

}  // namespace
}  // namespace varnok::gamedb
