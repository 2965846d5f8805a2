// Replaying uploads against the stored save game: what applies, what is recognised as sent
// before, when the device is told to take the server's state and when it is refused.
#include <gtest/gtest.h>

#include <variant>

#include "game/save_schema/game_save_schema.h"
#include "game/tower/transactions/tower_transactions.h"
#include "savegame/bookkeeping_transactions.h"
#include "savegame/inventory.h"
#include "savegame/statistics.h"
#include "serialization/serializer.h"
#include "server/account_service.h"
#include "server/save_game_service.h"
#include "support/scratch_directory.h"
#include "support/simulated_device.h"

namespace varnok::testing {
namespace {

using server::ServiceError;
using server::UploadReply;
using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::DB::Statistics;
namespace Tx = Tamsel::SaveGame::Transactions;

// Feeds serialised transactions from a simulated device to SaveGameService in-process and checks
// three things after each upload: the reply, the stored partition versions and the number of
// recorded transactions. An upload can be confirmed, answered with a request to sync, or refused
// with an error code. ExpectReply and ExpectError separate the first two from the last. This
// function computes the hash that a reply should confirm: it decodes the item as a bare
// transaction to learn its name, decodes it again as the type registered under that name, and
// hashes its condition.
std::string hashOf(const std::vector<uint8_t>& item, const gamedb::GameDBHelper& registry) {
  const auto base = serialization::Serializer::Deserialize<gamedb::EmptyTransaction>(item);
  const auto* type = registry.GetTransactionType(*base.transactionName);
  return serialization::Serializer::Deserialize<gamedb::GameDBTransaction>(type->Record(), item)
      ->condition.Hash();
}

class UploadReplayTest : public ::testing::Test {
 protected:
  // Types are looked up by name, both in hashOf and when items are replayed, so they are
  // registered before a test body runs.
  UploadReplayTest() { registry.RegisterAssembly(game::GameDBTypes()); }

  // Opens the store again, as a restarted server does.
  void Restart() {
    // Both services were built on the current store, so they are released before it is replaced
    // and then built again on the new one. The registry, the locks and the clock carry over; what
    // the server knows about users has to come from the file.
    saveGames.reset();
    accounts.reset();
    store = std::make_unique<server::ServerStore>(scratch / "store.sqlite");
    accounts = std::make_unique<server::AccountService>(*store, clock, 10);
    saveGames = std::make_unique<server::SaveGameService>(*store, registry, locks, clock, true);
  }

  std::string NewUser() {
    auto registered = accounts->Register({"live", std::nullopt, "VK_test", "Linux", "A", "0.1.0"});
    // Throws if the registration was refused, which ends the test at once instead of going on with
    // an empty user id.
    return std::get<server::RegisterReply>(registered).userId;
  }

  UploadReply ExpectReply(const std::string& user, const std::vector<std::vector<uint8_t>>& items) {
    auto outcome = saveGames->ApplyUpload(user, items);
    // A refusal is recorded as a failure with its code and reason, and the test continues with a
    // default reply.
    if (const auto* error = std::get_if<ServiceError>(&outcome)) {
      ADD_FAILURE() << error->code << " " << error->reason;
      return {};
    }
    return std::get<UploadReply>(outcome);
  }

  ServiceError ExpectError(const std::string& user,
                           const std::vector<std::vector<uint8_t>>& items) {
    auto outcome = saveGames->ApplyUpload(user, items);
    if (!std::holds_alternative<ServiceError>(outcome)) {
      ADD_FAILURE() << "the upload was not refused";
      return {};
    }
    return std::get<ServiceError>(outcome);
  }

  template <class Partition>
  Partition Stored(const std::string& user) {
    const auto stored = store->LoadPartitions(user);
    const auto found = stored.find(std::string(Partition::PartitionName));
    // A partition that was never stored reads as a fresh one, so callers need no separate check.
    if (found == stored.end()) return Partition();
    return serialization::Serializer::Deserialize<Partition>(found->second.bytes);
  }

  gamedb::GameDBVersion StoredVersion(const std::string& user, const std::string& name) {
    const auto stored = store->LoadPartitions(user);
    const auto found = stored.find(name);
    if (found == stored.end()) return {};
    // The version pairs a number with a token. Comparing two of these therefore also tells apart
    // states that have the same number but came from different transactions. A partition that was
    // never stored gives the default version, whose number is 0.
    return {found->second.version, found->second.token};
  }

  ScratchDirectory scratch;
  engine::VirtualClock clock{DateTime::FromUnixSeconds(1'800'000'000).ticks};
  gamedb::GameDBHelper registry;
  server::UserLocks locks;
  // The store, the accounts and the save games are initialised in the order they are declared, and
  // the later two dereference the store. Moving the store below them would break that.
  std::unique_ptr<server::ServerStore> store =
      std::make_unique<server::ServerStore>(scratch / "store.sqlite");
  std::unique_ptr<server::AccountService> accounts =
      std::make_unique<server::AccountService>(*store, clock, 10);
  std::unique_ptr<server::SaveGameService> saveGames =
      std::make_unique<server::SaveGameService>(*store, registry, locks, clock, true);
  SimulatedDevice device;
};

TEST_F(UploadReplayTest, FirstStartAppliesAndConfirmsTheLastHashAndARepeatAppliesNothing) {
  const std::string user = NewUser();
  const auto batch = device.FirstStart("VK_first");

  const UploadReply first = ExpectReply(user, batch);
  // A reply confirms the last item of the batch, here the second of two.
  EXPECT_EQ(first.lastApplied, hashOf(batch[1], registry));
  EXPECT_FALSE(first.shouldSyncDB);
  // The whole version matches, token included: replaying on the server leads to the same state
  // that the device reached by itself.
  EXPECT_EQ(StoredVersion(user, "Statistics"), device.Version("Statistics"));
  EXPECT_EQ(StoredVersion(user, "Statistics").Version(), 2u);
  EXPECT_EQ(Stored<Statistics>(user).meta.VKID(), "VK_first");
  EXPECT_EQ(store->CountApplied(user), 2);

  // The reply was lost: the device sends the same batch again, after a restart of the server.
  Restart();
  const UploadReply again = ExpectReply(user, batch);
  EXPECT_EQ(again.lastApplied, first.lastApplied);
  EXPECT_FALSE(again.shouldSyncDB);
  EXPECT_EQ(StoredVersion(user, "Statistics").Version(), 2u);
  // Still two: a repeated item is confirmed again but not recorded a second time.
  EXPECT_EQ(store->CountApplied(user), 2);

  // A batch that starts with what was confirmed and goes on applies the new part only.
  Tx::SetTutorialIdTransaction tutorial("intro");
  const auto next = device.Apply(tutorial);
  // The first item is already known and the second is new, so the count goes from 2 to 3 and the
  // reply confirms the new one.
  const UploadReply overlapping = ExpectReply(user, {batch[1], next});
  EXPECT_EQ(overlapping.lastApplied, hashOf(next, registry));
  EXPECT_EQ(StoredVersion(user, "Statistics"), device.Version("Statistics"));
  EXPECT_EQ(store->CountApplied(user), 3);
}

TEST_F(UploadReplayTest, AGiftFromTheOperatorsMakesTheDevicesNextUploadAskForTheServersState) {
  const std::string user = NewUser();
  ExpectReply(user, device.FirstStart("VK_gift"));

  Tx::AdminMessageTransaction gift("gift-1");
  gift.AddZuvizUvov(10);
  const auto given = saveGames->ApplyServerTransaction(user, gift);
  ASSERT_TRUE(std::holds_alternative<std::string>(given));
  // Taken after the gift, so that the check below shows that the device's upload left the
  // operators' change in place.
  const gamedb::GameDBVersion inventoryAfterGift = StoredVersion(user, "Inventory");

  Tx::SessionEndTransaction sessionEnd(12.5, DateTime::FromUnixSeconds(1'800'000'100),
                                       TimeSpan::FromSeconds(60));
  const UploadReply reply = ExpectReply(user, {device.Apply(sessionEnd)});
  // Nothing in this upload was accepted, so there is no hash to confirm, and the device is told to
  // fetch the server's state instead.
  EXPECT_EQ(reply.lastApplied, std::nullopt);
  EXPECT_TRUE(reply.shouldSyncDB);
  EXPECT_EQ(StoredVersion(user, "Inventory"), inventoryAfterGift);

  auto download = saveGames->GetPartitions(user, std::vector<std::string>{"Inventory"});
  const auto& partitions = std::get<server::PartitionBytes>(download);
  const auto inventory =
      serialization::Serializer::Deserialize<Inventory>(partitions.at("Inventory"));
  EXPECT_EQ(inventory.currencies.ZuvizUvov(), 10);
}

TEST_F(UploadReplayTest, ADeviceAheadOfTheServerGetsAConflictAndChangesNothing) {
  const std::string user = NewUser();
  const auto batch = device.FirstStart("VK_ahead");
  // Sends one of the two items, which leaves the server's Statistics at version 1 while the device
  // is already at 2.
  ExpectReply(user, {batch[0]});
  const auto statistics = StoredVersion(user, "Statistics");
  const int64_t applied = store->CountApplied(user);

  // The server has the first start only; the device pins its next transaction on the state
  // after the device identifier, which the server never received.
  Tx::SetTutorialIdTransaction tutorial("intro");
  const auto ahead = device.Apply(tutorial);
  const ServiceError error = ExpectError(user, {ahead});
  // A conflict and not a request to sync: the transaction builds on a state that the server does
  // not have. Compare the sibling test, where the server has moved past the pinned state.
  EXPECT_EQ(error.code, 409);
  EXPECT_EQ(StoredVersion(user, "Statistics"), statistics);
  EXPECT_EQ(store->CountApplied(user), applied);
}

TEST_F(UploadReplayTest, ATransactionThatRefusesOnTheServerStopsTheBatchAndChangesNothing) {
  const std::string user = NewUser();
  const auto batch = device.FirstStart("VK_refuse");
  ExpectReply(user, batch);
  const auto inventory = StoredVersion(user, "Inventory");

  Tx::ServerErrorTransaction refusing;
  Tx::SetTutorialIdTransaction after("intro");
  const auto refusingBytes = device.Apply(refusing);
  // The batch has a known item, a refusing one and a good one. The known item gives the reply a
  // hash to confirm; the good one must not be reached once the batch has stopped.
  const UploadReply reply = ExpectReply(user, {batch[1], refusingBytes, device.Apply(after)});
  EXPECT_EQ(reply.lastApplied, hashOf(batch[1], registry));
  EXPECT_TRUE(reply.shouldSyncDB);
  EXPECT_EQ(StoredVersion(user, "Inventory"), inventory);
  // The batch's last item would have moved Statistics on, so a version still at 2 shows that it
  // was not applied.
  EXPECT_EQ(StoredVersion(user, "Statistics").Version(), 2u);
}

TEST_F(UploadReplayTest, ASiblingOnTheSamePinnedStateIsADivergence) {
  const std::string user = NewUser();
  ExpectReply(user, device.FirstStart("VK_twin"));
  Tx::SetTutorialIdTransaction tutorial("intro");
  const auto mine = device.Apply(tutorial);
  ExpectReply(user, {mine});
  const auto statistics = StoredVersion(user, "Statistics");

  // Another device on the same state made its own transaction: the same pins, another token.
  auto theirs = serialization::Serializer::Deserialize<Tx::SetTutorialIdTransaction>(mine);
  // Copied by value, because the next line replaces the condition it is read from.
  const gamedb::GameDBVersion pinned = theirs.condition.Pre().at("Statistics");
  theirs.condition = gamedb::TransactionCondition();
  theirs.condition.AddCondition("Statistics", pinned, "other-token");
  const UploadReply reply = ExpectReply(user, {serialization::Serializer::Serialize(theirs)});
  // The pins are the same as in the accepted transaction, but the other token makes it a different
  // one. It is therefore not taken for a repeat, and the server keeps its own state.
  EXPECT_EQ(reply.lastApplied, std::nullopt);
  EXPECT_TRUE(reply.shouldSyncDB);
  EXPECT_EQ(StoredVersion(user, "Statistics"), statistics);
}

TEST_F(UploadReplayTest, MalformedBatchesAreRefusedAfterCommittingWhatCameBefore) {
  const std::string user = NewUser();
  const auto batch = device.FirstStart("VK_bad");

  std::vector<uint8_t> unknownName = [&] {
    Tx::DevLogTransaction log("cat", "text");
    log.transactionName = "NoSuchTransaction";
    return serialization::Serializer::Serialize(log);
  }();
  std::vector<uint8_t> unknownPartition = [&] {
    Tx::SetTutorialIdTransaction tutorial("x");
    tutorial.transactionName = "SetTutorialId";
    tutorial.condition.AddCondition("NoSuchPartition", {}, "token");
    return serialization::Serializer::Serialize(tutorial);
  }();
  const std::vector<uint8_t> garbage{0x2D, 0x7F, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05};
  // One byte over the limit, the smallest size that must be refused.
  const std::vector<uint8_t> oversized(server::MaxUploadItemBytes + 1, 0);

  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> items;
    int32_t code;
    // The total expected at this point, not the change made by the case, because all cases run on
    // the same user.
    uint64_t statisticsAfter;  // the items before the bad one stay committed
  };
  // Order matters, as each case starts from what the earlier ones committed. The first three leave
  // version 0: the limits on count and size refuse the whole batch, even its valid items. The
  // fourth commits batch[0] and gives 1. The fifth finds batch[0] known, commits batch[1] and
  // gives 2. The last adds nothing and stays at 2.
  const std::vector<Case> cases{
      {"no items", {}, 400, 0},
      {"too many items", std::vector<std::vector<uint8_t>>(server::MaxUploadItems + 1, batch[0]),
       400, 0},
      {"an item over the size limit", {batch[0], oversized}, 400, 0},
      {"an unknown transaction name", {batch[0], unknownName}, 400, 1},
      {"bytes that are no record", {batch[0], batch[1], garbage}, 400, 2},
      {"an unknown partition", {unknownPartition}, 400, 2},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since all of them share the assertions below.
    SCOPED_TRACE(c.what);
    const ServiceError error = ExpectError(user, c.items);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(StoredVersion(user, "Statistics").Version(), c.statisticsAfter);
  }
  // Two records for batch[0] and batch[1], although batch[0] was sent in several of the cases.
  EXPECT_EQ(store->CountApplied(user), 2);
}

TEST_F(UploadReplayTest, TransactionsWithoutConditionApplyWithoutBeingRecorded) {
  const std::string user = NewUser();
  Tx::DevLogTransaction log("cat", "text");
  const auto bytes = device.Apply(log);
  for (int round = 0; round < 2; ++round) {
    const UploadReply reply = ExpectReply(user, {bytes});
    // The second round gets the same answer as the first. With no record kept, the server cannot
    // recognise the repeat, so a transaction of this kind must tolerate being applied twice.
    EXPECT_EQ(reply.lastApplied, hashOf(bytes, registry));
    EXPECT_FALSE(reply.shouldSyncDB);
  }
  EXPECT_EQ(store->CountApplied(user), 0);
}

TEST_F(UploadReplayTest, DownloadsAnswerEveryNameAndRefuseBadLists) {
  const std::string user = NewUser();
  ExpectReply(user, device.FirstStart("VK_get"));

  auto all = saveGames->GetPartitions(user, registry.GetPartitionNames());
  const auto& partitions = std::get<server::PartitionBytes>(all);
  // One entry per requested name, including partitions that this user has never stored.
  EXPECT_EQ(partitions.size(), 3u);
  EXPECT_EQ(serialization::Serializer::Deserialize<Statistics>(partitions.at("Statistics")).v,
            device.Version("Statistics"));
  // Never stored: a fresh partition.
  EXPECT_EQ(serialization::Serializer::Deserialize<Inventory>(partitions.at("Inventory")).v,
            gamedb::GameDBVersion());

  // A repeated name, an unknown name, and a repeat with other names in between. The last would
  // slip through a check that compared neighbours alone.
  const std::vector<std::vector<std::string>> refused{
      {"Statistics", "Statistics"},
      {"NoSuchPartition"},
      {"Towers", "Inventory", "Statistics", "Towers"}};
  for (const auto& names : refused) {
    auto outcome = saveGames->GetPartitions(user, names);
    ASSERT_TRUE(std::holds_alternative<ServiceError>(outcome));
    EXPECT_EQ(std::get<ServiceError>(outcome).code, 400);
  }
}

}  // namespace
}  // namespace varnok::testing
