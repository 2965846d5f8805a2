/*
 * Applies bookkeeping events to the save database. For a transaction, `NeededPartitions` names the
 * parts of the save it works on and `Apply` copies or adds its fields into them, so the two have
 * to be changed together. Most changes land in `Statistics`; credits, energy and granted items go
 * to `Inventory`. Transactions that just carry data to the server name no partition and have an
 * empty `Apply`. The function at the end lists the types for registration.
 */
#include "savegame/bookkeeping_transactions.h"

#include "gamedb/game_db_exception.h"
#include "savegame/inventory.h"
#include "savegame/statistics.h"

namespace Tamsel::SaveGame::Transactions {
namespace {

using DB::Inventory;
using DB::Statistics;
using varnok::gamedb::PartitionTypes;

// Throws rather than returning a result, so a caller that runs it first has changed nothing when
// it refuses.
void refuseInLiveEnvironment(const ITransactionContext& ctx) {
  if (ctx.IsLiveEnvironment()) {
    throw varnok::gamedb::InvalidStateException("Not Allowed in Live Environment");
  }
}

// An identifier missing from the bytes is stored as the empty identifier rather than refused:
// the entry came from the server or from our own log, and the rest of it must still apply.
std::string idOf(const std::optional<std::string>& id) { return id.value_or(""); }

}  // namespace

// Has to name what `Apply` fetches with `db.Get`; here that is the statistics alone.
std::vector<const GameDBType*> SessionStartTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Statistics>();
}

// Raises the session count and stores the start time carried by the transaction, not the time at
// which it is applied.
void SessionStartTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& sessions = db.Get<Statistics>().sessions;
  sessions.IncCount();
  sessions.SetSessionStart(time);
}

// Two partitions, because the balance lives in the inventory and the play time in the statistics.
std::vector<const GameDBType*> SessionEndTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory, Statistics>();
}

void SessionEndTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  // Sets the balance to the recorded figure instead of adding to it, together with the moment it
  // was valid.
  db.Get<Inventory>().currencies.SetCredits(creditsBalance, time);
  // The fraction of a second is dropped: a session of 90.9 s adds 90.
  db.Get<Statistics>().sessions.AddPlayTime(
      static_cast<int32_t>(playTime.ticks / varnok::TicksPerSecond));
}

std::vector<const GameDBType*> VarnokIdTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Statistics>();
}

// The optional is handed over as it is, without `idOf`, so a missing identifier is not turned into
// an empty one here.
void VarnokIdTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  db.Get<Statistics>().meta.SetVKID(varnokId);
}

std::vector<const GameDBType*> SetTutorialIdTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Statistics>();
}

// A missing identifier is recorded as the empty one; the achievement, survey and operator message
// transactions do the same.
void SetTutorialIdTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  db.Get<Statistics>().tutorialIds.SetId(idOf(tutorialId));
}

std::vector<const GameDBType*> UnlockAchievementTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Statistics>();
}

void UnlockAchievementTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  db.Get<Statistics>().achievements.MarkAchievementUnlocked(idOf(achievementId));
}

// Empty because `Apply` does not touch the database.
std::vector<const GameDBType*> DevLogTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return {};
}

void DevLogTransaction::Apply(const ITransactionContext&, IGameDB&) const {}

std::vector<const GameDBType*> MarkAchievementSubmittedTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Statistics>();
}

// Records the submission separately from the unlocking, under the same kind of identifier.
void MarkAchievementSubmittedTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  db.Get<Statistics>().achievements.MarkAchievementSubmitted(idOf(achievementId));
}

std::vector<const GameDBType*> SetSurveyIdTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Statistics>();
}

void SetSurveyIdTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  db.Get<Statistics>().surveyIds.SetId(idOf(surveyId));
}

std::vector<const GameDBType*> AppsFlyerIdTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Statistics>();
}

// Like the other device identifiers, this goes to the statistics' `meta` as an optional, missing
// or not.
void AppsFlyerIdTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  db.Get<Statistics>().meta.SetAppsFlyerId(appsFlyerId);
}

std::vector<const GameDBType*> IDFATransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Statistics>();
}

void IDFATransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  db.Get<Statistics>().meta.SetIDFA(idfa);
}

// The inventory takes the grants; the statistics take the preview flag and the message identifier.
std::vector<const GameDBType*> AdminMessageTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory, Statistics>();
}

void AdminMessageTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& inventory = db.Get<Inventory>();
  // A flag decides, not the value, because 0 is an energy level that can be set: `energy` 0 with
  // the flag true sets it to 0, with the flag false it leaves the level alone.
  if (hasEnergySet) inventory.currencies.SetEnergy(energy, timestamp);
  // Zero means that nothing was granted, so the call is skipped; a negative amount is passed on.
  if (zuvizUvov != 0) inventory.currencies.AddZuvizUvov(zuvizUvov);
  if (microchips != 0) inventory.currencies.AddMicroChips(microchips);
  // Entries are passed on whatever their amount, without the zero test used for the currencies.
  for (const auto& [item, amount] : itemRewards) inventory.items.AddItem(item, amount);
  auto& statistics = db.Get<Statistics>();
  // Both values are tested by name, so `None`, or a number outside the enum such as 7, leaves the
  // stored flag as it was.
  if (previewState == PreviewState::Enable || previewState == PreviewState::Disable) {
    statistics.meta.SetPreviewUser(previewState == PreviewState::Enable);
  }
  // Recorded even when the message grants nothing.
  statistics.messageIds.SetId(idOf(messageId));
}

std::vector<const GameDBType*> AttributionTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return {};
}

void AttributionTransaction::Apply(const ITransactionContext&, IGameDB&) const {}

std::vector<const GameDBType*> RatingTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return {};
}

void RatingTransaction::Apply(const ITransactionContext&, IGameDB&) const {}

std::vector<const GameDBType*> TrackingTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return {};
}

void TrackingTransaction::Apply(const ITransactionContext&, IGameDB&) const {}

// Names the inventory although `Apply` does not read or write it.
std::vector<const GameDBType*> ServerErrorTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory>();
}

// The same transaction passes on the device and throws on the server, so the outcome depends on
// the context alone.
void ServerErrorTransaction::Apply(const ITransactionContext& ctx, IGameDB&) const {
  if (ctx.IsServerSide()) throw varnok::gamedb::InvalidStateException("Server Error");
}

std::vector<const GameDBType*> CheatCurrencyTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory>();
}

// The refusal comes first, so a live environment sees no change to the balance.
void CheatCurrencyTransaction::Apply(const ITransactionContext& ctx, IGameDB& db) const {
  refuseInLiveEnvironment(ctx);
  db.Get<Inventory>().currencies.SetCredits(currencyBalance, time);
}

std::vector<const GameDBType*> CheatZuvizUvovTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory>();
}

// Adds to the present amount, unlike the credits cheat, which replaces the balance.
void CheatZuvizUvovTransaction::Apply(const ITransactionContext& ctx, IGameDB& db) const {
  refuseInLiveEnvironment(ctx);
  db.Get<Inventory>().currencies.AddZuvizUvov(increase);
}

// A new transaction class has to be added here as well as declared, or it is absent from the list
// handed to the registry. The entries point to type descriptors; the vector does not own them.
std::vector<const GameDBType*> BookkeepingTransactionTypes() {
  return {&GameDBType::Of<SessionStartTransaction>(),
          &GameDBType::Of<SessionEndTransaction>(),
          &GameDBType::Of<VarnokIdTransaction>(),
          &GameDBType::Of<SetTutorialIdTransaction>(),
          &GameDBType::Of<UnlockAchievementTransaction>(),
          &GameDBType::Of<DevLogTransaction>(),
          &GameDBType::Of<MarkAchievementSubmittedTransaction>(),
          &GameDBType::Of<SetSurveyIdTransaction>(),
          &GameDBType::Of<AppsFlyerIdTransaction>(),
          &GameDBType::Of<IDFATransaction>(),
          &GameDBType::Of<AdminMessageTransaction>(),
          &GameDBType::Of<AttributionTransaction>(),
          &GameDBType::Of<RatingTransaction>(),
          &GameDBType::Of<TrackingTransaction>(),
          &GameDBType::Of<ServerErrorTransaction>(),
          &GameDBType::Of<CheatCurrencyTransaction>(),
          &GameDBType::Of<CheatZuvizUvovTransaction>()};
}

}  // namespace Tamsel::SaveGame::Transactions
