// The bookkeeping transactions: their registered names, wire layouts (hand-assembled bytes),
// needed partitions and effects, and the refusals of the cheat and server-error transactions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamedb/game_db_exception.h"
#include "gamedb/game_db_helper.h"
#include "golden_bytes.h"
#include "savegame/bookkeeping_transactions.h"
#include "savegame/inventory.h"
#include "savegame/save_game_types.h"
#include "savegame/statistics.h"
#include "serialization/serializer.h"

namespace Tamsel::SaveGame::Transactions {
namespace {

using DB::Inventory;
using DB::Statistics;
using varnok::DateTime;
using varnok::TimeSpan;
using varnok::balancing::ItemTypes;
using varnok::gamedb::ClientTransactionContext;
using varnok::gamedb::GameDBPartition;
using varnok::gamedb::InvalidStateException;
using varnok::serialization::Serializer;

// Runs the bookkeeping transactions against an in-memory database and checks what they are called,
// which partitions they ask for, how they are encoded and what they change. A transaction is
// applied with a context and a database: the context decides whether the cheats and the server
// error refuse, and the database is a MemoryDB whose partitions are then inspected. The tables
// hold transactions through the base class, so one loop covers many of them. The two times matter
// mainly through their order, because stored energy yields only to a newer time.
constexpr DateTime earlier{0x08DC'0000'0000'0000};
constexpr DateTime later{0x08DC'0000'1000'0000};

// The two partitions the bookkeeping touches, in memory.
class MemoryDB final : public IGameDB {
 public:
  // Tells partitions apart by the address of their type object, which relies on GameDBType::Of
  // returning the same object for a type each time.
  GameDBPartition& GetPartition(const GameDBType& type) override {
    if (&type == &GameDBType::Of<Statistics>()) return statistics;
    if (&type == &GameDBType::Of<Inventory>()) return inventory;
    // A transaction that reaches for another partition fails here, so one that touches more than
    // it should is noticed.
    throw varnok::gamedb::GameDBException("not in this test: " + type.TypeName());
  }
  // The same two partitions found by name. Both lookups return references to the same members, so
  // changes made through either are seen by the checks.
  GameDBPartition& GetPartitionByName(std::string_view name) override {
    if (name == Statistics::PartitionName) return statistics;
    if (name == Inventory::PartitionName) return inventory;
    throw varnok::gamedb::GameDBException("not in this test: " + std::string(name));
  }

  // Held by value, so each MemoryDB starts with fresh, default partitions and takes its changes
  // with it when it goes.
  Statistics statistics;
  Inventory inventory;
};

// A context that is neither live nor the server, as a developer's server would be.
class DevelopmentContext final : public ITransactionContext {
 public:
  bool IsLiveEnvironment() const override { return false; }
  bool IsServerSide() const override { return serverSide; }
  // Public so that a test can switch it on. Off, the context stands for development away from the
  // server; on, for a development server.
  bool serverSide = false;
};

// The usual context of these tests. It counts as a live environment but not as the server: cheats
// are refused under it, while a server error applies quietly.
const ClientTransactionContext device;

std::vector<std::string> registeredNames(const std::vector<const GameDBType*>& types) {
  std::vector<std::string> names;
  // A type without a transaction name shows up as "(none)" in the compared list, so the failure
  // message points to its position.
  for (const auto* type : types) names.push_back(type->TransactionName().value_or("(none)"));
  return names;
}

TEST(Bookkeeping, SeventeenTransactionsRegisterUnderTheirNamesBesideThePartitions) {
  // The order of the list is compared too, so adding or moving a transaction type means changing
  // this test.
  EXPECT_EQ(registeredNames(BookkeepingTransactionTypes()),
            (std::vector<std::string>{"SessionStart", "SessionEnd", "VarnokId", "SetTutorialId",
                                      "UnlockAchievement", "DevLog", "MarkAchievementSubmitted",
                                      "SetSurveyId", "AppsFlyerId", "IDFA", "AdminMessage",
                                      "Attribution", "Rating", "Tracking", "ServerError",
                                      "CheatCurrency", "CheatZuvizUvov"}));
  varnok::gamedb::GameDBHelper helper;
  // Registers partitions and transactions from one list. The helper sorts them into the two sets
  // of names checked below.
  helper.RegisterAssembly(SaveGameTypes());
  EXPECT_EQ(helper.GetPartitionNames(),
            (std::vector<std::string>{"Towers", "Inventory", "Statistics"}));
  // 17 is the length of the list above, so a transaction registered through SaveGameTypes but
  // absent from the bookkeeping list would raise the count and fail.
  EXPECT_EQ(helper.GetTransactionNames().size(), 17u);
}

// Every transaction with the partitions it names, in condition order.
struct Needs {
  std::shared_ptr<GameDBTransaction> transaction;
  std::vector<std::string> partitions;
};

TEST(Bookkeeping, EachTransactionNeedsItsPartitionsAndNoneMerges) {
  const Needs cases[] = {
      {std::make_shared<SessionStartTransaction>(), {"Statistics"}},
      {std::make_shared<SessionEndTransaction>(), {"Inventory", "Statistics"}},
      {std::make_shared<VarnokIdTransaction>(), {"Statistics"}},
      {std::make_shared<SetTutorialIdTransaction>(), {"Statistics"}},
      {std::make_shared<UnlockAchievementTransaction>(), {"Statistics"}},
      {std::make_shared<DevLogTransaction>(), {}},
      {std::make_shared<MarkAchievementSubmittedTransaction>(), {"Statistics"}},
      {std::make_shared<SetSurveyIdTransaction>(), {"Statistics"}},
      {std::make_shared<AppsFlyerIdTransaction>(), {"Statistics"}},
      {std::make_shared<IDFATransaction>(), {"Statistics"}},
      {std::make_shared<AdminMessageTransaction>(), {"Inventory", "Statistics"}},
      {std::make_shared<AttributionTransaction>(), {}},
      {std::make_shared<RatingTransaction>(), {}},
      {std::make_shared<TrackingTransaction>(), {}},
      {std::make_shared<ServerErrorTransaction>(), {"Inventory"}},
      {std::make_shared<CheatCurrencyTransaction>(), {"Inventory"}},
      {std::make_shared<CheatZuvizUvovTransaction>(), {"Inventory"}},
  };
  // A second instance of the class in the first row. That row therefore also tests merging two
  // separate transactions of the same class, while the other rows meet a foreign class here.
  const SessionStartTransaction other;
  for (const auto& c : cases) {
    const std::string name = c.transaction->GetRecordType().FullName();
    std::vector<std::string> partitions;
    // The order returned is part of the check: where both partitions are needed, Inventory comes
    // before Statistics. The travelling transactions with an empty list need none at all.
    for (const auto* type : c.transaction->NeededPartitions(device)) {
      partitions.push_back(type->PartitionName().value_or("(none)"));
    }
    EXPECT_EQ(partitions, c.partitions) << name;
    EXPECT_FALSE(c.transaction->CanMerge()) << name;
    EXPECT_FALSE(c.transaction->MergeWith(other)) << name;
    // Merging with itself is the easiest case to accept by mistake, so it has to be refused as
    // well.
    EXPECT_FALSE(c.transaction->MergeWith(*c.transaction)) << name;
  }
}

// Golden transactions: read by name from hand-assembled bytes, checked, written back unchanged.
template <class T>
T readGolden(const std::string& file) {
  const auto bytes = testing::GoldenBytes(file);
  auto transaction = Serializer::Deserialize<T>(bytes);
  // Writing back must give the very same bytes. This catches what field checks alone would miss,
  // such as a field that is dropped on reading or written in another order.
  EXPECT_EQ(Serializer::Serialize(transaction), bytes) << file;
  return transaction;
}

TEST(Bookkeeping, HandAssembledTransactionsReadAndAreWrittenBackUnchanged) {
  const auto end = readGolden<SessionEndTransaction>("session_end.hex");
  EXPECT_EQ(end.creditsBalance, 42.0);
  EXPECT_EQ(end.time, later);
  // The encoded play time keeps its fraction. Cutting it to whole seconds happens only when the
  // transaction is applied.
  EXPECT_EQ(end.playTime, TimeSpan::FromSeconds(59.9));
  EXPECT_EQ(end.transactionName, "SessionEnd");
  // The condition lists the partitions in the same order as NeededPartitions, Inventory first.
  EXPECT_EQ(end.condition.DebugString(), "[Inventory:3:i3][Statistics:0:]");

  const auto appsFlyer = readGolden<AppsFlyerIdTransaction>("apps_flyer_id.hex");
  EXPECT_EQ(appsFlyer.appsFlyerId, "af1");
  EXPECT_EQ(appsFlyer.ts, earlier);

  const auto admin = readGolden<AdminMessageTransaction>("admin_message.hex");
  EXPECT_EQ(admin.messageId, "m1");
  EXPECT_EQ(admin.zuvizUvov, 10);
  EXPECT_EQ(admin.microchips, 0);
  EXPECT_EQ(admin.energy, 4.0f);
  // A flag of its own says that energy was set, so the value of the energy field need not carry
  // that meaning.
  EXPECT_TRUE(admin.hasEnergySet);
  EXPECT_EQ(admin.timestamp, later);
  EXPECT_EQ(admin.previewState, AdminMessageTransaction::PreviewState::Enable);
  // Using at() makes a missing reward throw and fail the test, where operator[] on a map would
  // need a mutable object and add an entry.
  EXPECT_EQ(admin.itemRewards.at(ItemTypes::Honey_1h), 2);
}

// One row: a label for failure messages, the transaction to apply, and a check that receives the
// database afterwards.
struct Effect {
  std::string what;
  std::shared_ptr<GameDBTransaction> transaction;
  std::function<void(const MemoryDB&)> check;
};

TEST(Bookkeeping, EachTransactionChangesOnlyWhatItRecords) {
  const Effect cases[] = {
      {"SessionStart counts and marks the start", std::make_shared<SessionStartTransaction>(later),
       [](const MemoryDB& db) {
         EXPECT_EQ(db.statistics.sessions.Count(), 1);
         EXPECT_EQ(db.statistics.sessions.SessionStart(), later);
       }},
      {"SessionEnd adds whole seconds only",
       std::make_shared<SessionEndTransaction>(12.5, later, TimeSpan::FromSeconds(59.9)),
       [](const MemoryDB& db) {
         // 59.9 seconds are recorded as 59: the fraction is cut off, not rounded to 60.
         EXPECT_EQ(db.statistics.sessions.PlayTime().TotalSeconds(), 59);
         EXPECT_EQ(db.inventory.currencies.Credits(), 12.5);
         // The balance is stored together with the time of the session's end, so the two have to
         // change as a pair.
         EXPECT_EQ(db.inventory.currencies.CreditsTimestamp(), later);
       }},
      {"VarnokId", std::make_shared<VarnokIdTransaction>("VK_1"),
       [](const MemoryDB& db) { EXPECT_EQ(db.statistics.meta.VKID(), "VK_1"); }},
      {"SetTutorialId", std::make_shared<SetTutorialIdTransaction>("intro"),
       [](const MemoryDB& db) { EXPECT_TRUE(db.statistics.tutorialIds.ContainsId("intro")); }},
      {"UnlockAchievement", std::make_shared<UnlockAchievementTransaction>("a"),
       [](const MemoryDB& db) {
         EXPECT_TRUE(db.statistics.achievements.IsAchievementUnlocked("a"));
         // Unlocking and submitting are separate states: an achievement just unlocked still counts
         // as not submitted.
         EXPECT_FALSE(db.statistics.achievements.IsAchievementSubmitted("a"));
       }},
      {"MarkAchievementSubmitted", std::make_shared<MarkAchievementSubmittedTransaction>("b"),
       [](const MemoryDB& db) {
         EXPECT_TRUE(db.statistics.achievements.IsAchievementSubmitted("b"));
       }},
      {"SetSurveyId", std::make_shared<SetSurveyIdTransaction>("s"),
       [](const MemoryDB& db) { EXPECT_TRUE(db.statistics.surveyIds.ContainsId("s")); }},
      {"AppsFlyerId", std::make_shared<AppsFlyerIdTransaction>("af"),
       [](const MemoryDB& db) { EXPECT_EQ(db.statistics.meta.AppsFlyerId(), "af"); }},
      {"IDFA", std::make_shared<IDFATransaction>("idfa"),
       [](const MemoryDB& db) { EXPECT_EQ(db.statistics.meta.IDFA(), "idfa"); }},
  };
  for (const auto& c : cases) {
    // A new database for each row, so an earlier transaction cannot satisfy or spoil a later
    // check.
    MemoryDB db;
    c.transaction->Apply(device, db);
    // Has to stand before the check: the label is attached to failures reported while this scope
    // is open, including those inside the lambda.
    SCOPED_TRACE(c.what);
    c.check(db);
  }
}

// These transactions carry data without storing it. The server error belongs here only because the
// device context is not the server; on the server it would throw.
TEST(Bookkeeping, TransactionsThatOnlyTravelChangeNothing) {
  const std::shared_ptr<GameDBTransaction> cases[] = {
      std::make_shared<DevLogTransaction>("net", "lost"),
      std::make_shared<AttributionTransaction>("store", "{}"),
      std::make_shared<RatingTransaction>(true, later),
      std::make_shared<TrackingTransaction>("fps", 59.5f),
      std::make_shared<ServerErrorTransaction>(),
  };
  const MemoryDB untouched;
  for (const auto& transaction : cases) {
    MemoryDB db;
    transaction->Apply(device, db);
    // Comparing the encoded partitions covers every serialized field at once, so a new field in a
    // partition needs no change here.
    EXPECT_EQ(Serializer::Serialize(db.statistics), Serializer::Serialize(untouched.statistics))
        << transaction->GetRecordType().FullName();
    EXPECT_EQ(Serializer::Serialize(db.inventory), Serializer::Serialize(untouched.inventory))
        << transaction->GetRecordType().FullName();
  }
}

TEST(Bookkeeping, AnAdminMessageGrantsInOrderAndAlwaysRecordsItsIdentifier) {
  MemoryDB db;
  // Starts from values that differ from the defaults, energy 2 at the later time and the preview
  // flag on, so that leaving them alone can be told from resetting them.
  db.inventory.currencies.SetEnergy(2.0f, later);
  db.statistics.meta.SetPreviewUser(true);

  AdminMessageTransaction message("m1");
  message.AddZuvizUvov(5);
  // Repeated calls add up within one message: 5 and 7 are granted as 12. Item rewards behave
  // alike, with 2 and 3 giving 5.
  message.AddZuvizUvov(7);
  message.AddMicroChip(3);
  message.SetEnergy(4.0f, earlier);  // older than the stored energy
  message.AddItemReward(ItemTypes::Honey_1h, 2);
  message.AddItemReward(ItemTypes::Honey_1h, 3);
  message.Apply(device, db);

  // Never calling SetPreviewUser leaves the state at None, which is distinct from switching the
  // flag off. The message can thus leave a player's flag untouched.
  EXPECT_EQ(message.previewState, AdminMessageTransaction::PreviewState::None);
  EXPECT_TRUE(db.statistics.meta.IsPreviewUser()) << "None leaves the flag";
  EXPECT_EQ(db.inventory.currencies.EnergyValue(), 2.0f) << "an older energy time loses";
  EXPECT_EQ(db.inventory.currencies.ZuvizUvov(), 12);
  EXPECT_EQ(db.inventory.currencies.MicroChips(), 3);
  EXPECT_EQ(db.inventory.items.GetItemCount(ItemTypes::Honey_1h), 5) << "rewards add up";
  // The identifier is recorded even though the energy part of the message lost to the stored
  // value.
  EXPECT_TRUE(db.statistics.messageIds.ContainsId("m1"));

  AdminMessageTransaction newer("m2");
  // One second past the stored time is enough to win, so energy goes from 2 to 4. The first
  // message offered the same 4 and lost on its time alone.
  newer.SetEnergy(4.0f, later + TimeSpan::FromSeconds(1));
  // An explicit false clears the flag that the first message left on.
  newer.SetPreviewUser(false);
  newer.Apply(device, db);
  EXPECT_EQ(db.inventory.currencies.EnergyValue(), 4.0f);
  EXPECT_FALSE(db.statistics.meta.IsPreviewUser());
  EXPECT_EQ(db.inventory.currencies.ZuvizUvov(), 12) << "no currency in the second message";

  // Turns the flag back on from off, which the first message could not show because the flag was
  // on from the start.
  AdminMessageTransaction enable("m3");
  enable.SetPreviewUser(true);
  enable.Apply(device, db);
  EXPECT_TRUE(db.statistics.meta.IsPreviewUser());
}

TEST(Bookkeeping, CheatsRefuseInALiveEnvironmentAndApplyElsewhere) {
  const CheatCurrencyTransaction currency(99.0, later);
  const CheatZuvizUvovTransaction zuvizUvov(25);
  MemoryDB db;
  // The list type is spelled out because the two pointers have different classes and need the
  // common base to share one loop.
  for (const GameDBTransaction* cheat :
       std::initializer_list<const GameDBTransaction*>{&currency, &zuvizUvov}) {
    // Caught by hand instead of with EXPECT_THROW because the text is checked too. Reaching the
    // line after Apply means that the cheat went through.
    try {
      cheat->Apply(device, db);
      ADD_FAILURE() << cheat->GetRecordType().FullName() << " applied on the device";
    } catch (const InvalidStateException& e) {
      EXPECT_STREQ(e.what(), "Not Allowed in Live Environment");
    }
  }
  // The refusal must come before any change: both balances still hold their starting zero after
  // the two attempts.
  EXPECT_EQ(db.inventory.currencies.Credits(), 0.0);
  EXPECT_EQ(db.inventory.currencies.ZuvizUvov(), 0);

  const DevelopmentContext development;
  // The same objects as above, applied to the same database. Only the context differs, so it alone
  // decides between refusal and effect.
  currency.Apply(development, db);
  zuvizUvov.Apply(development, db);
  EXPECT_EQ(db.inventory.currencies.Credits(), 99.0);
  EXPECT_EQ(db.inventory.currencies.CreditsTimestamp(), later);
  EXPECT_EQ(db.inventory.currencies.ZuvizUvov(), 25);
}

TEST(Bookkeeping, AServerErrorRefusesOnlyOnTheServer) {
  MemoryDB db;
  const ServerErrorTransaction error;
  EXPECT_NO_THROW(error.Apply(device, db));
  // This context is not live, yet the transaction is refused. Together with the live device
  // accepting it above, this shows that the server side decides, not the live environment as with
  // the cheats.
  DevelopmentContext server;
  server.serverSide = true;
  EXPECT_THROW(error.Apply(server, db), InvalidStateException);
}

}  // namespace
}  // namespace Tamsel::SaveGame::Transactions
