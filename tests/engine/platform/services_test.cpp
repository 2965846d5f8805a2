/*
 * Checks platform services in their Linux form and as fakes. Notifications are held by id, so
 * scheduling an id again replaces its entry; a LinuxNotifications built with a callback also shows
 * them once DeliverDue is given a time that has reached them. Movies report their end through a
 * callback, at once on Linux and on demand in the fake. The last case builds a LinuxPlatform twice
 * on one directory to see that saved values carry over.
 */
#include <gtest/gtest.h>

#include "engine/fakes/fake_platform.h"
#include "engine/linux/linux_platform.h"
#include "support/log_capture.h"
#include "support/scratch_directory.h"
#include "util/date_time.h"

namespace varnok::engine {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::ScratchDirectory;

const NotificationChannel daily{"daily", "Daily Reminder", "Generic daily reminder notifications"};
const NotificationChannel tutorial{"tutorial", "Tutorial Reminder",
                                   "Tutorial reminder notifications"};

TEST(LinuxNotifications, KeepsChannelsAndTheScheduleByIdAndLogsThem) {
  LogCapture log;
  LinuxNotifications notifications;
  // The channel is built from three texts, so 3 is the importance it gets by default.
  EXPECT_EQ(daily.importance, 3);
  notifications.RegisterChannel(daily);
  notifications.RegisterChannel(tutorial);
  NotificationChannel renamed = daily;
  renamed.name = "Daily";
  notifications.RegisterChannel(renamed);
  // Registering a known id overwrites the entry in its old place, so the renamed channel still
  // comes first.
  EXPECT_EQ(notifications.Channels(), (std::vector<NotificationChannel>{renamed, tutorial}));

  // Times are kept in ticks while the log shows Unix seconds, so the message checked below also
  // covers the conversion back.
  const int64_t fire = DateTime::FromUnixSeconds(1'700'000'000).ticks;
  const Notification first{1, "daily", "Varnok Tower", "Come back", fire};
  const Notification second{2, "daily", "Varnok Tower", "Your ships wait", fire};
  Notification replacement = first;
  replacement.text = "Replaced";
  notifications.Schedule(first);
  notifications.Schedule(second);
  notifications.Schedule(replacement);
  EXPECT_EQ(notifications.Scheduled(), (std::vector<Notification>{replacement, second}));
  EXPECT_TRUE(log.Contains("at Unix time 1700000000"));

  notifications.CancelAll();
  EXPECT_TRUE(notifications.Scheduled().empty());
  // Three were scheduled, but two of them shared id 1, so two are left to cancel.
  EXPECT_TRUE(log.Contains("Cancelling 2 notification(s)"));
}

TEST(LinuxNotifications, AWindowRunShowsEachNotificationOnceWhenItIsDueUntilCancelled) {
  std::vector<std::string> shown;
  LinuxNotifications notifications([&shown](const Notification& n) { shown.push_back(n.text); });
  const int64_t now = DateTime::FromUnixSeconds(1'700'000'000).ticks;
  notifications.Schedule({1, "daily", "Varnok Tower", "morning", now + 100});
  notifications.Schedule({2, "daily", "Varnok Tower", "evening", now + 200});
  // Delivery goes by the time passed in. At now + 99 the one due at now + 100 still waits, the
  // call at now + 150 shows it, and the call at now + 160 must not show it again.
  notifications.DeliverDue(now + 99);
  EXPECT_TRUE(shown.empty());
  notifications.DeliverDue(now + 150);
  notifications.DeliverDue(now + 160);
  EXPECT_EQ(shown, std::vector<std::string>{"morning"});
  // A notification is due at its exact fire time, not just after it.
  notifications.DeliverDue(now + 200);
  EXPECT_EQ(shown, (std::vector<std::string>{"morning", "evening"}));
  EXPECT_EQ(notifications.Scheduled().size(), 2u) << "shown ones stay until cancelled";

  // The new entry for id 1 is due at now + 300, so the delivery at now + 250 shows nothing, and
  // CancelAll removes the entry before its time comes.
  notifications.Schedule({1, "daily", "Varnok Tower", "morning again", now + 300});
  notifications.DeliverDue(now + 250);
  notifications.CancelAll();
  notifications.Schedule({3, "daily", "Varnok Tower", "never", now + 400});
  notifications.CancelAll();
  notifications.DeliverDue(now + 1000);
  EXPECT_EQ(shown, (std::vector<std::string>{"morning", "evening"})) << "a replaced or cancelled one waits or goes";

  LinuxNotifications recordOnly;
  recordOnly.Schedule({1, "daily", "Varnok Tower", "morning", now});
  // With no callback to show anything, passing the due time leaves the record as it was.
  recordOnly.DeliverDue(now + 1000);
  EXPECT_EQ(recordOnly.Scheduled().size(), 1u);
}

TEST(LinuxMoviePlayer, CompletesAtOnce) {
  LogCapture log;
  LinuxMoviePlayer player;
  int finished = 0;
  player.Play("Intro.mp4", {0x000000, true, true}, [&] { ++finished; });
  // Play has called back before it returns, so a caller must be ready for the completion inside
  // its own Play call.
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(log.Contains("Intro.mp4"));
}

TEST(FakeMoviePlayer, HeldMoviesCompleteWhenTheTestSaysSo) {
  FakeMoviePlayer player;
  player.holdCompletion = true;
  std::vector<std::string> finished;
  player.Play("Intro.mp4", {0x000000, true, true}, [&] {
    finished.push_back("Intro.mp4");
    // This adds a pending movie while FinishPending is still handling the first one. The new movie
    // must wait for the next FinishPending rather than end in the same call.
    player.Play("Next.mp4", {}, [&] { finished.push_back("Next.mp4"); });
  });
  EXPECT_TRUE(finished.empty());
  player.FinishPending();
  EXPECT_EQ(finished, std::vector<std::string>{"Intro.mp4"});
  player.FinishPending();
  EXPECT_EQ(finished, (std::vector<std::string>{"Intro.mp4", "Next.mp4"}));
  ASSERT_EQ(player.plays.size(), 2u);
  EXPECT_TRUE(player.plays[0].options.controlsHidden);
  EXPECT_TRUE(player.plays[0].options.scaleToFit);
}

TEST(FakeNotifications, RecordCallsForAssertions) {
  FakePlatform fakes;
  // The reference leads to the same fake that fakes.notifications exposes, so calls made through
  // the interface can be checked there.
  Notifications& notifications = fakes.Services().notifications;
  notifications.RegisterChannel(daily);
  // The fake keeps each registration call, so a repeat counts twice, while scheduled entries are
  // replaced by id as in the Linux class.
  notifications.RegisterChannel(daily);
  notifications.Schedule({1, "daily", "T", "a", 10});
  notifications.Schedule({1, "daily", "T", "b", 20});
  EXPECT_EQ(fakes.notifications.channelRegistrations.size(), 2u);
  ASSERT_EQ(fakes.notifications.scheduled.size(), 1u);
  EXPECT_EQ(fakes.notifications.scheduled[0].text, "b");
  notifications.CancelAll();
  EXPECT_TRUE(fakes.notifications.scheduled.empty());
  EXPECT_EQ(fakes.notifications.cancelAllCalls, 1);
}

TEST(LinuxPlatform, ServicesShareTheDataDirectory) {
  LogCapture log;
  ScratchDirectory temp;
  // The test does not create this directory itself, so it has to come into being on the platform's
  // side before the file can exist.
  const fs::path dir = temp.Path() / "saves";
  {
    // The block ends this platform before the next one opens the same directory, so the second can
    // learn HasRated only from the file.
    LinuxPlatform platform({dir.string(), /*headless=*/true, "1.2.3", {}});
    Platform services = platform.Services();
    EXPECT_EQ(services.dataDirectory.Path(), dir);
    EXPECT_EQ(services.appInfo.Version(), "1.2.3");
    EXPECT_EQ(DragThresholdPixels(services.display.Dpi()), 8);
    services.preferences.SetInt("HasRated", 1);
    services.preferences.Save();
    EXPECT_TRUE(services.urlOpener.OpenUrl("https://example.com"));
  }
  EXPECT_TRUE(fs::exists(dir / "preferences.json"));
  LinuxPlatform again({dir.string(), true, "1.2.3", {}});
  EXPECT_EQ(again.Services().preferences.GetInt("HasRated", 0), 1);
}

}  // namespace
}  // namespace varnok::engine
