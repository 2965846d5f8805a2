// The transactions that record identity, sessions, tutorial and achievement progress, messages
// from the operators and diagnostic events. None of them merges. The device creates the session,
// device identifier, tutorial and achievement ones; the others share the catalogue with the
// server, which creates them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedb/game_db_transaction.h"
#include "savegame/item_types.h"
#include "serialization/ordered_map.h"
#include "util/date_time.h"

namespace Tamsel::SaveGame::Transactions {

using varnok::gamedb::GameDBTransaction;
using varnok::gamedb::GameDBType;
using varnok::gamedb::IGameDB;
using varnok::gamedb::ITransactionContext;

// Marks the start of a session. Applying it raises the session count by one and stores the start
// time.
class SessionStartTransaction : public GameDBTransaction {
 public:
  // The class name without its "Transaction" ending, as in the other classes here.
  static constexpr std::string_view TransactionName = "SessionStart";

  // The start of the session as its creator saw it; `Apply` does not consult a clock.
  varnok::DateTime time;

  // Leaves the fields at their defaults, for a transaction whose values are filled in afterwards.
  SessionStartTransaction() = default;
  explicit SessionStartTransaction(varnok::DateTime time) : time(time) {}

  // Must cover the partitions that `Apply` fetches; extend it when `Apply` starts to use another
  // one.
  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  // Lists the fields that belong to the record. A field added to the class has to be named here
  // too, or it is not part of the record.
  VK_RECORD_DERIVED(SessionStartTransaction, GameDBTransaction, time)
};

// The session's end: the balance at that time, and the play time counted in whole seconds.
class SessionEndTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "SessionEnd";

  // The whole balance, not the change during the session; applying it replaces the stored one.
  double creditsBalance = 0;
  // Passed on with the balance as the time at which that balance held.
  varnok::DateTime time;
  // Kept at full precision here and cut to whole seconds when applied, so 3599.9 s counts as 3599.
  varnok::TimeSpan playTime;

  SessionEndTransaction() = default;
  SessionEndTransaction(double creditsBalance, varnok::DateTime time, varnok::TimeSpan playTime)
      : creditsBalance(creditsBalance), time(time), playTime(playTime) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(SessionEndTransaction, GameDBTransaction, creditsBalance, time, playTime)
};

// The device user identifier, created once per installation.
class VarnokIdTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "VarnokId";

  // Empty when no identifier was given, which is distinct from an empty string; `Apply` passes
  // that difference on.
  std::optional<std::string> varnokId;

  VarnokIdTransaction() = default;
  // Takes a plain string, so a transaction built this way has a value. The default constructor is
  // what leaves it missing.
  explicit VarnokIdTransaction(std::string varnokId) : varnokId(std::move(varnokId)) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(VarnokIdTransaction, GameDBTransaction, varnokId)
};

// Records a tutorial identifier in the statistics' set of tutorial identifiers.
class SetTutorialIdTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "SetTutorialId";

  // When missing, the empty identifier is recorded instead of the transaction being refused.
  std::optional<std::string> tutorialId;

  SetTutorialIdTransaction() = default;
  explicit SetTutorialIdTransaction(std::string tutorialId) : tutorialId(std::move(tutorialId)) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(SetTutorialIdTransaction, GameDBTransaction, tutorialId)
};

// Marks an achievement as unlocked; that it was submitted is recorded by a transaction of its own.
class UnlockAchievementTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "UnlockAchievement";

  // When missing, the empty identifier is the one marked.
  std::optional<std::string> achievementId;

  UnlockAchievementTransaction() = default;
  explicit UnlockAchievementTransaction(std::string achievementId)
      : achievementId(std::move(achievementId)) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(UnlockAchievementTransaction, GameDBTransaction, achievementId)
};

// Carries a log line to the server; changes nothing.
class DevLogTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "DevLog";

  // Neither this nor the message is read by `Apply`; they matter just as part of the record.
  std::optional<std::string> category;
  std::optional<std::string> message;

  DevLogTransaction() = default;
  DevLogTransaction(std::string category, std::string message)
      : category(std::move(category)), message(std::move(message)) {}

  // Returns an empty list, as the transaction needs no part of the save.
  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(DevLogTransaction, GameDBTransaction, category, message)
};

// The counterpart of `UnlockAchievementTransaction`: it sets the submitted mark and does not set
// the unlocked one, so the two steps can be recorded at different times.
class MarkAchievementSubmittedTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "MarkAchievementSubmitted";

  // Has to be the identifier used for unlocking if both marks are to meet on one achievement.
  std::optional<std::string> achievementId;

  MarkAchievementSubmittedTransaction() = default;
  explicit MarkAchievementSubmittedTransaction(std::string achievementId)
      : achievementId(std::move(achievementId)) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(MarkAchievementSubmittedTransaction, GameDBTransaction, achievementId)
};

// Records a survey identifier in the same way as a tutorial one, but in a collection of its own.
class SetSurveyIdTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "SetSurveyId";

  // When missing, it is stored as the empty identifier.
  std::optional<std::string> surveyId;

  SetSurveyIdTransaction() = default;
  explicit SetSurveyIdTransaction(std::string surveyId) : surveyId(std::move(surveyId)) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(SetSurveyIdTransaction, GameDBTransaction, surveyId)
};

// Stores the AppsFlyer identifier in the statistics' metadata, next to the other device
// identifiers.
class AppsFlyerIdTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "AppsFlyerId";

  // The wire name is spelled "appsFylerId" in the shared catalogue.
  std::optional<std::string> appsFlyerId;

  AppsFlyerIdTransaction() = default;
  explicit AppsFlyerIdTransaction(std::string appsFlyerId) : appsFlyerId(std::move(appsFlyerId)) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  // `VK_AS` gives the field a wire name that differs from its C++ name. The odd spelling is part
  // of the shared format, so correcting it on one side would stop the two sides from matching.
  VK_RECORD_DERIVED(AppsFlyerIdTransaction, GameDBTransaction, VK_AS(appsFlyerId, "appsFylerId"))
};

// Stores the advertising identifier of Apple's platforms in the statistics' metadata.
class IDFATransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "IDFA";

  // May be missing, and is then passed to the statistics as missing, not as an empty string.
  std::optional<std::string> idfa;

  IDFATransaction() = default;
  explicit IDFATransaction(std::string idfa) : idfa(std::move(idfa)) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(IDFATransaction, GameDBTransaction, idfa)
};

// A message from the operators: currencies, energy and items granted, the preview-user flag, and
// the message identifier so that it is processed once.
class AdminMessageTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "AdminMessage";

  // Three states, so that a message can leave the flag alone as well as turn it on or off. The
  // numbers are written out because the field is part of the record; renumbering would change the
  // meaning of stored values.
  enum class PreviewState : int32_t { None = 0, Enable = 1, Disable = 2 };
  using ItemRewards = varnok::serialization::OrderedMap<varnok::balancing::ItemTypes, int32_t>;

  // Recorded with the statistics' message identifiers; a missing one is recorded as the empty
  // identifier.
  std::optional<std::string> messageId;
  // An amount to add, not a new balance; 0 grants nothing.
  int32_t zuvizUvov = 0;
  int32_t microchips = 0;
  // A level to set, not an amount to add. It counts only when `hasEnergySet` is true.
  float energy = 0;
  // Tells "set energy to 0" apart from "leave energy alone", which the value by itself cannot do.
  bool hasEnergySet = false;
  // The time that goes with the energy level. `SetEnergy` fills it, and the other grants do not
  // use it.
  varnok::DateTime timestamp;
  PreviewState previewState = PreviewState::None;
  // Holds one summed amount per item type.
  ItemRewards itemRewards;

  AdminMessageTransaction() = default;
  // Starts a message that grants nothing; the methods below add its contents before it is applied.
  explicit AdminMessageTransaction(std::string messageId) : messageId(std::move(messageId)) {}

  // Adds up over several calls: 5 and then 3 leave 8, while 5 and then -5 leave 0, which `Apply`
  // skips.
  void AddZuvizUvov(int32_t n) { zuvizUvov += n; }
  void AddMicroChip(int32_t n) { microchips += n; }
  // Sets value, time and flag together, because `Apply` ignores the first two without the flag. A
  // second call replaces the first.
  void SetEnergy(float value, varnok::DateTime time) {
    energy = value;
    timestamp = time;
    hasEnergySet = true;
  }
  // An item named for the first time starts from 0, so granting 2 and then 3 of the same item
  // leaves a single entry of 5.
  void AddItemReward(varnok::balancing::ItemTypes item, int32_t amount) {
    itemRewards[item] += amount;
  }
  // False is an explicit order to turn the flag off. To leave the stored flag alone, do not call
  // this at all.
  void SetPreviewUser(bool flag) {
    previewState = flag ? PreviewState::Enable : PreviewState::Disable;
  }

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  // Includes `hasEnergySet` as well as `energy`, since the reader needs the flag to know whether
  // the level counts.
  VK_RECORD_DERIVED(AdminMessageTransaction, GameDBTransaction, messageId, zuvizUvov, microchips,
                    energy, hasEnergySet, timestamp, previewState, itemRewards)
};

// Carries attribution data to the server; changes nothing.
class AttributionTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Attribution";

  // Part of the record alone, like the data below; applying the transaction reads neither.
  std::optional<std::string> provider;
  std::optional<std::string> attributionData;

  AttributionTransaction() = default;
  AttributionTransaction(std::string provider, std::string attributionData)
      : provider(std::move(provider)), attributionData(std::move(attributionData)) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(AttributionTransaction, GameDBTransaction, provider, attributionData)
};

// Carries the rating prompt's outcome to the server; changes nothing.
class RatingTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Rating";

  // False unless given, so a default-built transaction reports no rating.
  bool rated = false;
  varnok::DateTime time;

  RatingTransaction() = default;
  RatingTransaction(bool rated, varnok::DateTime time) : rated(rated), time(time) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(RatingTransaction, GameDBTransaction, rated, time)
};

// Carries a tracking value to the server; changes nothing.
class TrackingTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Tracking";

  // Optional, although the constructor takes a plain string: a record may come without a name.
  std::optional<std::string> name;
  float value = 0;

  TrackingTransaction() = default;
  TrackingTransaction(std::string name, float value) : name(std::move(name)), value(value) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(TrackingTransaction, GameDBTransaction, name, value)
};

// Refuses on the server; on the device it changes nothing.
class ServerErrorTransaction : public GameDBTransaction {
 public:
  // Has no fields, so there is nothing to choose when creating one; the context it is applied in
  // decides the result.
  static constexpr std::string_view TransactionName = "ServerError";

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  // Throws `InvalidStateException` when the context is server-side and otherwise returns without
  // touching the database.
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(ServerErrorTransaction, GameDBTransaction)
};

// Debugging: sets the credits balance. Refuses in a live environment, hence always on the device.
class CheatCurrencyTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "CheatCurrency";

  // The balance to end up with, not an amount to add.
  double currencyBalance = 0;
  // Handed over with the balance, just as at the end of a session.
  varnok::DateTime time;

  CheatCurrencyTransaction() = default;
  CheatCurrencyTransaction(double currencyBalance, varnok::DateTime time)
      : currencyBalance(currencyBalance), time(time) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  // Tests the environment before it writes, so a refusal leaves the balance as it was.
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(CheatCurrencyTransaction, GameDBTransaction, currencyBalance, time)
};

// Debugging: adds premium currency. Refuses in a live environment, hence always on the device.
class CheatZuvizUvovTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "CheatZuvizUvov";

  // Added to the present amount; the default of 0 asks for no increase.
  int32_t increase = 0;

  CheatZuvizUvovTransaction() = default;
  explicit CheatZuvizUvovTransaction(int32_t increase) : increase(increase) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  // Carries no time, unlike the credits cheat, because adding an amount does not need one here.
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(CheatZuvizUvovTransaction, GameDBTransaction, increase)
};

// The seventeen classes above, for the database's registry.
std::vector<const GameDBType*> BookkeepingTransactionTypes();

}  // namespace Tamsel::SaveGame::Transactions
