// The Statistics partition: installation and identity data, sessions, achievements, seen
// tutorials, processed messages and surveys, VIP and chest bookkeeping. Lookups that create a
// missing entry do so on the object itself, inside a transaction's Apply or on a view's copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gamedb/game_db_partition.h"
#include "serialization/ordered_map.h"
#include "serialization/ordered_set.h"
#include "serialization/record.h"
#include "util/date_time.h"
#include "util/wrapping_int.h"

namespace Tamsel::SaveGame::DB {

// The fields stay public: the first-start transaction fills them directly.
class StatisticsMeta : public varnok::serialization::Record {
 public:
  // The text getters return references into this record, so copy a value that must outlive it.
  // Null means nothing was stored, which is distinct from an empty string.
  const std::optional<std::string>& InstallVersion() const { return installVersion; }
  const std::optional<std::string>& ABGroup() const { return abGroup; }
  const std::optional<std::string>& Platform() const { return platform; }
  const std::optional<std::string>& AppsFlyerId() const { return appsFlyerId; }
  const std::optional<std::string>& IDFA() const { return idfa; }
  const std::optional<std::string>& VKID() const { return vkid; }
  varnok::DateTime FirstStart() const { return firstStart; }
  bool IsPreviewUser() const { return isPreviewUser; }
  // The minimum date means the first start has not been recorded.
  bool HasFirstStart() const { return firstStart > varnok::DateTime{}; }

  // These setters replace the old value without any check, and passing null clears the field.
  void SetInstallVersion(std::optional<std::string> value) { installVersion = std::move(value); }
  void SetABGroup(std::optional<std::string> value) { abGroup = std::move(value); }
  void SetPlatform(std::optional<std::string> value) { platform = std::move(value); }
  void SetAppsFlyerId(std::optional<std::string> value) { appsFlyerId = std::move(value); }
  void SetIDFA(std::optional<std::string> value) { idfa = std::move(value); }
  void SetVKID(std::optional<std::string> value) { vkid = std::move(value); }
  // Storing the minimum date makes HasFirstStart false again.
  void SetFirstStart(varnok::DateTime value) { firstStart = value; }
  void SetPreviewUser(bool value) { isPreviewUser = value; }

  std::optional<std::string> installVersion;
  std::optional<std::string> abGroup;
  std::optional<std::string> platform;
  std::optional<std::string> appsFlyerId;
  std::optional<std::string> idfa;
  // The device user identifier; null until the boot sequence creates it.
  std::optional<std::string> vkid;
  varnok::DateTime firstStart;
  bool isPreviewUser = false;

  VK_RECORD(StatisticsMeta, installVersion, abGroup, platform, appsFlyerId, idfa, vkid, firstStart,
            isPreviewUser)
};

// Keeps the session count, the latest start and the summed play time. The three setters are
// independent: counting a session does not set its start, and setting a start adds no play time,
// so a caller makes each call it needs.
class StatisticsSessions : public varnok::serialization::Record {
 public:
  int32_t Count() const { return count; }
  varnok::DateTime SessionStart() const { return sessionStart; }
  varnok::TimeSpan PlayTime() const { return varnok::TimeSpan::FromSeconds(playTime); }

  void IncCount() { count = varnok::WrappingAdd(count, 1); }
  // Whole seconds are added to the running total, which an int32_t can hold for about 68 years of
  // play before it wraps.
  void AddPlayTime(int32_t seconds) { playTime = varnok::WrappingAdd(playTime, seconds); }
  void SetSessionStart(varnok::DateTime time) { sessionStart = time; }

 private:
  int32_t count = 0;
  varnok::DateTime sessionStart;
  int32_t playTime = 0;  // seconds

  VK_RECORD(StatisticsSessions, count, sessionStart, playTime)
};

// The state of one achievement. It is read-only to callers; StatisticsAchievements changes it as a
// friend, so the rule that a submitted achievement is also unlocked is kept in one place.
class StatisticsAchievementEntry : public varnok::serialization::Record {
 public:
  const std::optional<std::string>& Id() const { return id; }
  bool Unlocked() const { return unlocked; }
  bool Submitted() const { return submitted; }

 private:
  friend class StatisticsAchievements;

  // Repeats the key of the map entry. It is null in a default-built entry until entry() fills it
  // in.
  std::optional<std::string> id;
  bool unlocked = false;
  bool submitted = false;

  VK_RECORD(StatisticsAchievementEntry, id, unlocked, submitted)
};

// Tracks achievements by id. Marking goes through entry(), which adds a missing id, while the two
// questions use find and leave the map as it is. Flags are only ever set here, so marking twice
// has the same result as marking once.
class StatisticsAchievements : public varnok::serialization::Record {
 public:
  using EntryMap = varnok::serialization::OrderedMap<std::string, StatisticsAchievementEntry>;

  void MarkAchievementUnlocked(const std::string& id) { entry(id).unlocked = true; }
  // Submitting implies having reached it.
  void MarkAchievementSubmitted(const std::string& id) {
    auto& found = entry(id);
    found.unlocked = true;
    found.submitted = true;
  }
  bool IsAchievementUnlocked(const std::string& id) const {
    // An id that was never marked has no entry and counts as not unlocked.
    const auto found = achievementsLookup.find(id);
    return found != achievementsLookup.end() && found->second.unlocked;
  }
  bool IsAchievementSubmitted(const std::string& id) const {
    const auto found = achievementsLookup.find(id);
    return found != achievementsLookup.end() && found->second.submitted;
  }

  const EntryMap& AchievementsLookup() const { return achievementsLookup; }

 private:
  StatisticsAchievementEntry& entry(const std::string& id) {
    // Adds a default entry only if the id is new; an existing entry keeps its flags.
    auto [found, added] = achievementsLookup.try_emplace(id);
    // Only a new entry needs its id, which must equal the map key.
    if (added) found->second.id = id;
    return found->second;
  }

  EntryMap achievementsLookup;

  VK_RECORD(StatisticsAchievements, achievementsLookup)
};

// Holds the highest level the player has acknowledged. The stored field may be 0 while the getter
// answers 1, so read it through the getter.
class StatisticsPlayer : public varnok::serialization::Record {
 public:
  // Player levels start at 1, so a new partition has acknowledged level 1.
  int32_t AcknowledgedLevel() const { return ackLevel < 1 ? 1 : ackLevel; }
  // Only ever raises the level.
  void SetAcknowledgedLevel(int32_t level) {
    // Compares with the stored field, not with the getter's answer: on a new partition level 1 is
    // written over 0, although the getter already gave 1. After level 5, a call with 3 changes
    // nothing.
    if (level > ackLevel) ackLevel = level;
  }

 private:
  int32_t ackLevel = 0;

  VK_RECORD(StatisticsPlayer, ackLevel)
};

// A set of identifiers in the order they were first set.
class StatisticsIdSet : public varnok::serialization::Record {
 public:
  // Setting an id again changes nothing and keeps its first place. The class has no way to remove
  // an id.
  void SetId(const std::string& id) { lookup.insert(id); }
  bool ContainsId(const std::string& id) const { return lookup.contains(id); }
  const varnok::serialization::OrderedSet<std::string>& Lookup() const { return lookup; }

 private:
  varnok::serialization::OrderedSet<std::string> lookup;

  VK_RECORD(StatisticsIdSet, lookup)
};

// The identifiers of completed tutorials, of processed server messages and of answered surveys.
using StatisticsTutorialIDs = StatisticsIdSet;
using StatisticsMessageIDs = StatisticsIdSet;
using StatisticsSurveyIDs = StatisticsIdSet;

// VIP bookkeeping: the time of the daily reward check for each id, the last popup and how often it
// was shown. The parts do not update one another, so a caller that shows the popup sets its time
// and raises the count in separate calls.
class StatisticsVip : public varnok::serialization::Record {
 public:
  using CheckMap = varnok::serialization::OrderedMap<std::string, varnok::DateTime>;

  varnok::DateTime LastPopup() const { return lastPopup; }
  int32_t ShowCount() const { return showCount; }
  // The minimum date when the reward was never granted.
  varnok::DateTime GetLastDailyRewardCheck(const std::string& id) const {
    // Uses find because operator[] would add an entry, which a const method cannot do.
    const auto found = dailyRewardCheckLookup.find(id);
    return found == dailyRewardCheckLookup.end() ? varnok::DateTime{} : found->second;
  }
  void SetLastDailyRewardCheck(const std::string& id, varnok::DateTime time) {
    // Creates the entry or overwrites it, without comparing times.
    dailyRewardCheckLookup[id] = time;
  }
  void SetLastPopup(varnok::DateTime time) { lastPopup = time; }
  void IncShowCount() { showCount = varnok::WrappingAdd(showCount, 1); }

 private:
  CheckMap dailyRewardCheckLookup;
  varnok::DateTime lastPopup;
  int32_t showCount = 0;

  VK_RECORD(StatisticsVip, dailyRewardCheckLookup, lastPopup, showCount)
};

// The time of the last cash reward from the chest. It starts at the minimum date, which therefore
// stands for no reward so far.
class StatisticsFlyingChest : public varnok::serialization::Record {
 public:
  varnok::DateTime LastCashReward() const { return lastCashReward; }
  void SetLastCashReward(varnok::DateTime time) { lastCashReward = time; }

 private:
  varnok::DateTime lastCashReward;

  VK_RECORD(StatisticsFlyingChest, lastCashReward)
};

// Gathers the nine groups into one partition. They are public members, so a transaction changes
// them through their own methods, and each group keeps its own rules, such as levels that only
// rise.
class Statistics : public varnok::gamedb::GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Statistics";

  StatisticsMeta meta;
  StatisticsSessions sessions;
  StatisticsAchievements achievements;
  StatisticsPlayer player;
  // These three members share one type through aliases, so the compiler does not notice when one
  // is passed in place of another.
  StatisticsTutorialIDs tutorialIds;
  StatisticsMessageIDs messageIds;
  StatisticsSurveyIDs surveyIds;
  StatisticsVip vip;
  StatisticsFlyingChest flyingChest;

  VK_RECORD_DERIVED(Statistics, varnok::gamedb::GameDBPartition, meta, sessions, achievements,
                    player, tutorialIds, messageIds, surveyIds, vip, flyingChest)
};

}  // namespace Tamsel::SaveGame::DB
