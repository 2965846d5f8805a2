// The settings shared by all towers: the offline-earnings phases, the local notifications, the
// premium prices, the premium boost amounts and the VIP unlock condition. The feature balancings
// join it as their features arrive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/balancing/mini_game_balancing.h"
#include "game/balancing/vk_time_span.h"
#include "game/boosts/premium_boost_manager.h"
#include "statemachine/condition_list.h"
#include "util/time_list.h"

namespace varnok::balancing {

struct OfflineEarningsPhase {
  VKTimeSpan phaseTime;  // the end of the phase, measured from the moment of leaving
  float phaseFactor = 1;
};

class GlobalOfflineEarningsBalancing {
 public:
  com::varnokgames::statemachine::conditions::ConditionList condition;
  std::vector<OfflineEarningsPhase> phases;

  // The offline earnings count only while the condition list holds.
  bool IsUnlocked() const { return condition.Evaluate(); }
  const std::vector<OfflineEarningsPhase>& Phases() const { return phases; }
  // Value 1 from 0 to the last phase end, multiplied by each phase's factor over its own range;
  // empty without phases.
  TimeList GetPhases() const;
};

// A notification's texts. Every notification carries the product name as its title; the title
// here is authored but not shown.
struct NotificationTextBalancing {
  std::string title;
  std::string text;
};

// One daily reminder: `time` is read as a day offset (0 today, 1 tomorrow) and a clock time.
struct NotificationEntry {
  VKTimeSpan time;
  std::string text;

  // From the local `now` to the entry's moment; negative once it has passed.
  TimeSpan Time(DateTime localNow) const;
  const std::string& Text() const { return text; }
};

class GlobalNotificationBalancing {
 public:
  com::varnokgames::statemachine::conditions::ConditionList condition;
  std::vector<NotificationEntry> notifications;
  NotificationTextBalancing minigameEnergyFullNotification;
  NotificationTextBalancing minigameUseEnergyReminder;
  VKTimeSpan tutorialNotificationDelay;
  NotificationTextBalancing tutorialNotificationText;
  com::varnokgames::statemachine::conditions::ConditionList tutorialNotificationCondition;

  // The daily reminders are unlocked.
  bool IsUnlocked() const { return condition.Evaluate(); }
  std::vector<NotificationEntry> Notificatons() const { return notifications; }
  bool ShouldShowTutorialNotification() const { return tutorialNotificationCondition.Evaluate(); }
  TimeSpan TutorialNotificationDelay() const { return tutorialNotificationDelay.ToTimeSpan(); }
  const NotificationTextBalancing& TutorialNotificationText() const { return tutorialNotificationText; }
};

struct GlobalPremiumAdsBalancing {
  int32_t doubleIdleRewardCost = 0;  // ZuvizUvov
  int32_t chestRewardCost = 0;       // ZuvizUvov
};

struct GlobalVipBalancing {
  // VIP counts only while this holds; an empty list always holds.
  com::varnokgames::statemachine::conditions::ConditionList unlockCondition;
};

struct GlobalBalancing {
  std::string name;  // the record's name in the content
  GlobalOfflineEarningsBalancing offlineEarnings;
  GlobalNotificationBalancing notifications;
  GlobalPremiumAdsBalancing premiumAds;
  // The amounts of the permanent premium boosts; all 0 when the content leaves them out.
  boosts::PremiumBoostAmounts premiumBoosts;
  GlobalVipBalancing vip;
  GlobalMiniGameBalancing miniGame;
};

}  // namespace varnok::balancing
