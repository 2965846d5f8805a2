/*
 * Checks which reminders NotificationHandler gives to the platform, and with which text, number
 * and time. A Fixture sets two conditions that choose between the daily list, the tutorial
 * reminder and nothing; ScheduleNotifications then receives the same moment as local and as
 * universal time, and the fake platform records what was scheduled. Expectations are written in
 * local time and converted by Expect(), so a mix-up of the two clocks shows as a difference of two
 * hours.
 */
#include <gtest/gtest.h>

#include "engine/fakes/fake_file_system.h"
#include "engine/fakes/fake_platform.h"
#include "localization/language_manager.h"
#include "settings/notification_handler.h"
#include "statemachine/script_text.h"
#include "support/log_capture.h"

namespace varnok::settings::testing {
namespace {

namespace statemachine = com::varnokgames::statemachine;

// Compiles a one-condition script to get a real ConditionList with a known result. The comparison
// is with the platform linux, so the parameter tells the outcome only where that is the running
// platform.
statemachine::conditions::ConditionList holding(bool holds) {
  return statemachine::CompileScript(std::string("conditions c { PlatformCondition comp=") +
                                     (holds ? "isTrue" : "isFalse") + " platform=linux\n}\n")
      .at(0)
      .conditions;
}

// Local time is two hours ahead of universal time; "now" is 2026-03-10 08:30 local.
constexpr int64_t Offset = 2 * 3600 * TicksPerSecond;
// The seconds are midnight of that day; 8 * 60 + 30 = 510 minutes lead to 08:30. UtcNow is the
// same moment at 06:30.
const DateTime LocalNow{DateTime::FromUnixSeconds(1773100800).ticks + (8 * 60 + 30) * TicksPerMinute};
const DateTime UtcNow{LocalNow.ticks - Offset};

// Counts from the same midnight as LocalNow, not from now: localAt(1, 9) is 2026-03-11 09:00.
DateTime localAt(int days, int hours, int minutes = 0) {
  return DateTime{DateTime::FromUnixSeconds(1773100800).ticks + days * TicksPerDay +
                  (hours * 60 + minutes) * TicksPerMinute};
}

struct Expected {
  const char* channel;
  const char* text;
  DateTime localFire;
};

// The reminders' texts are keys of the authored texts; here each English text reads as its key.
com::varnokgames::loca::LanguageContent reminderTexts() {
  namespace loca = com::varnokgames::loca;
  loca::LanguageContent content;
  content.config.supportedLanguageList = {loca::SupportedLanguages::EN, loca::SupportedLanguages::DE};
  const std::pair<const char*, const char*> texts[] = {{"breakfast", "Frühstück"},
                                                       {"now", "jetzt"},
                                                       {"evening", "abends"},
                                                       {"tomorrow", "morgen"},
                                                       {"in three days", "in drei Tagen"},
                                                       {"finish the tutorial", "beende das Tutorial"}};
  for (const auto& [english, german] : texts) {
    loca::LocalizableTextPropertyAsset asset;
    // In the order of supportedLanguageList above, English first; swapping one without the other
    // would mix up the languages.
    asset.text.Texts = {english, german};
    content.texts.emplace(english, std::make_shared<loca::LocalizableTextPropertyAsset>(asset));
  }
  return content;
}

struct Fixture {
  engine::FakeFileSystem files;
  // The handler is not given this object, yet a language set here decides the text of the
  // reminders, so it has to exist while they are scheduled.
  com::varnokgames::loca::LanguageManager languages{files, "/data", "en", reminderTexts()};
  engine::FakeNotifications platform;
  engine::FakeAppInfo app;
  balancing::GlobalNotificationBalancing balancing;
  // Built before the constructor body fills balancing, so it must refer to that member and read it
  // when scheduling. It stays last because it needs the three members above it.
  NotificationHandler handler{platform, app, balancing};

  Fixture(bool dailyUnlocked, bool tutorial) {
    balancing.condition = holding(dailyUnlocked);
    balancing.tutorialNotificationCondition = holding(tutorial);
    // The first three numbers are days, hours and minutes after today's local midnight: {1, 9, 0,
    // 0} is tomorrow at 09:00. The first two entries are there to be dropped, since a reminder
    // must lie strictly after 08:30.
    balancing.notifications = {{{0, 8, 0, 0}, "breakfast"},  // passed at 08:30
                               {{0, 8, 30, 0}, "now"},       // not after now
                               {{0, 19, 0, 0}, "evening"},
                               {{1, 9, 0, 0}, "tomorrow"},
                               {{3, 12, 15, 0}, "in three days"}};
    // Counted from now, unlike the daily entries: 08:30 plus four hours gives 12:30.
    balancing.tutorialNotificationDelay = {0, 4, 0, 0};
    balancing.tutorialNotificationText = {"unused title", "finish the tutorial"};
  }

  std::vector<engine::Notification> Expect(const std::vector<Expected>& expected) const {
    std::vector<engine::Notification> out;
    for (const auto& e : expected) {
      // Numbers start at 1 and follow the order of scheduling, so "evening" gets 1 although it is
      // the third entry in balancing. Its 19:00 local becomes 17:00 universal time.
      out.push_back({static_cast<int>(out.size()) + 1, e.channel, "Varnok Tower", e.text, e.localFire.ticks - Offset});
    }
    return out;
  }
};

TEST(Notifications, TheScheduleTakesTheDailyRemindersElseTheTutorialReminderElseNothing) {
  const struct {
    const char* what;
    bool daily;
    bool tutorial;
    std::vector<Expected> scheduled;
  } cases[] = {
      {"daily, entries in the past skipped",
       true, false,
       {{"daily", "evening", localAt(0, 19)}, {"daily", "tomorrow", localAt(1, 9)},
        {"daily", "in three days", localAt(3, 12, 15)}}},
      {"daily and tutorial: only daily", true, true,
       {{"daily", "evening", localAt(0, 19)}, {"daily", "tomorrow", localAt(1, 9)},
        {"daily", "in three days", localAt(3, 12, 15)}}},
      {"tutorial only", false, true, {{"tutorial", "finish the tutorial", localAt(0, 12, 30)}}},
      {"neither", false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(c.daily, c.tutorial);
    f.handler.ScheduleNotifications(LocalNow, UtcNow);
    EXPECT_EQ(f.platform.scheduled, f.Expect(c.scheduled));
    for (const auto& n : f.platform.scheduled) {
      // Expect() does not name the icons or showTime, so they are checked here for each
      // notification.
      EXPECT_EQ(n.smallIcon, "small");
      EXPECT_EQ(n.largeIcon, "large");
      EXPECT_TRUE(n.showTime);
    }
  }
}

TEST(Notifications, TheRemindersAreWrittenInThePlayersLanguage) {
  const struct {
    bool daily;
    std::vector<Expected> scheduled;
  } cases[] = {
      {true,
       {{"daily", "abends", localAt(0, 19)},
        {"daily", "morgen", localAt(1, 9)},
        {"daily", "in drei Tagen", localAt(3, 12, 15)}}},
      {false, {{"tutorial", "beende das Tutorial", localAt(0, 12, 30)}}},
  };
  for (const auto& c : cases) {
    // Exactly one of the two conditions holds, which sends each case down its own path.
    Fixture f(c.daily, !c.daily);
    // Changed after the handler was built: the text has to be looked up when scheduling, not kept
    // from construction.
    f.languages.SetLanguage(com::varnokgames::loca::SupportedLanguages::DE);
    f.handler.ScheduleNotifications(LocalNow, UtcNow);
    EXPECT_EQ(f.platform.scheduled, f.Expect(c.scheduled));
  }
}

TEST(Notifications, EachScheduledReminderIsLoggedWithItsIndexAndLocalTime) {
  varnok::testing::LogCapture log;
  Fixture daily(true, false);
  daily.handler.ScheduleNotifications(LocalNow, UtcNow);
  Fixture tutorial(false, true);
  tutorial.handler.ScheduleNotifications(LocalNow, UtcNow);
  // The logged index is the zero-based place in balancing.notifications, 2 to 4 here because two
  // entries were skipped; it is not the number given to the platform. The time is the local one,
  // and the tutorial line has no index.
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{
                "[INF] [NotificationHandler] [Notifications] Schedule Notification 2 to appear at 2026-03-10 19:00:00.0000000",
                "[INF] [NotificationHandler] [Notifications] Schedule Notification 3 to appear at 2026-03-11 09:00:00.0000000",
                "[INF] [NotificationHandler] [Notifications] Schedule Notification 4 to appear at 2026-03-13 12:15:00.0000000",
                "[INF] [NotificationHandler] [Notifications] Schedule Tutorial Notification for 2026-03-10 12:30:00.0000000"}));
}

TEST(Notifications, CancellingEmptiesTheScheduleAndTheNextTripToTheBackgroundStartsAfresh) {
  Fixture f(true, false);
  f.handler.ScheduleNotifications(LocalNow, UtcNow);
  f.handler.CancelAllNotifications();
  EXPECT_TRUE(f.platform.scheduled.empty());
  // Both clocks move by one day so that their distance stays two hours. The expected days rise by
  // one as well, and the numbers begin at 1 again.
  f.handler.ScheduleNotifications(LocalNow + TimeSpan{TicksPerDay}, UtcNow + TimeSpan{TicksPerDay});
  EXPECT_EQ(f.platform.scheduled,
            f.Expect({{"daily", "evening", localAt(1, 19)}, {"daily", "tomorrow", localAt(2, 9)},
                      {"daily", "in three days", localAt(4, 12, 15)}}))
      << "the entries count from the day of the new trip";
}

}  // namespace
}  // namespace varnok::settings::testing
