/*
 * Turns the notification balancing into posts for the platform's notification service.
 * ScheduleNotifications picks either the daily entries or the single tutorial reminder, works out
 * local fire times and hands each to SendNotification, which converts to universal time and
 * assigns an id. Scheduling does not clear earlier posts, so CancelAllNotifications has to come
 * first where a new schedule should replace the old one. RegisterChannels supplies the two
 * channels that the posts name.
 */
#include "settings/notification_handler.h"

#include "core/time_manager.h"
#include "engine/core/logger.h"
#include "engine/platform/app_info.h"
#include "localization/localizable_text.h"
#include "engine/platform/notifications.h"

namespace varnok::settings {
namespace {

const Logger& log() {
  static const Logger logger("NotificationHandler");
  return logger;
}

}  // namespace

NotificationHandler::NotificationHandler(engine::Notifications& notifications, const engine::AppInfo& appInfo,
                                         const balancing::GlobalNotificationBalancing& balancing)
    : notifications(notifications), appInfo(appInfo), balancing(balancing) {}

void NotificationHandler::RegisterChannels() {
  notifications.RegisterChannel({DailyChannel, "Daily Reminder", "Generic daily reminder notifications",
                                 engine::DefaultNotificationImportance});
  notifications.RegisterChannel({TutorialChannel, "Tutorial Reminder", "Tutorial reminder notifications",
                                 engine::DefaultNotificationImportance});
}

void NotificationHandler::SendNotification(const GlobalNotification& notification, DateTime localNow,
                                           DateTime utcNow) {
  engine::Notification posted;
  // Ids count up across schedules until a cancel, so the posts of two schedules without a cancel
  // between them do not share an id.
  posted.id = nextId++;
  posted.channel = notification.groupID;
  posted.title = notification.title;
  posted.text = notification.text;
  // Carries the local waiting time over to universal time. With 14:00 local, 12:00 universal and a
  // fire time of 18:00 local, the wait is 4 hours and the post fires at 16:00 universal.
  posted.fireUtcTicks = (utcNow + (notification.fireTime - localNow)).ticks;
  posted.smallIcon = notification.smallIcon;
  posted.largeIcon = notification.largeIcon;
  posted.showTime = notification.showTime;
  notifications.Schedule(posted);
}

void NotificationHandler::CancelAllNotifications() {
  notifications.CancelAll();
  // Numbering can restart because the cancel above covers the posts that used the earlier ids.
  nextId = 1;
}

void NotificationHandler::ScheduleNotifications() {
  ScheduleNotifications(game::TimeManager::Now(), game::TimeManager::UtcNow());
}

void NotificationHandler::ScheduleNotifications(DateTime localNow, DateTime utcNow) {
  const std::string& title = appInfo.ProductName();
  // Being unlocked decides the branch alone: the tutorial reminder is not considered then, even if
  // every daily entry is skipped.
  if (balancing.IsUnlocked()) {
    const auto entries = balancing.Notificatons();
    for (size_t i = 0; i < entries.size(); ++i) {
      const TimeSpan span = entries[i].Time(localNow);
      // A zero or negative wait would fire at once or lie in the past, so such an entry gets no
      // post and uses up no id.
      if (span.ticks <= 0) continue;
      const DateTime fireTime = localNow + span;
      // The entry's text is the key of its text in the player's language.
      SendNotification({.title = title,
                        .text = com::varnokgames::loca::Localized(entries[i].Text()),
                        .fireTime = fireTime,
                        .groupID = DailyChannel},
                       localNow, utcNow);
      // The logged number is the entry's position from 0, not the id of the post.
      log().Info("[Notifications] Schedule Notification " + std::to_string(i) + " to appear at " +
                 FormatDateTime(fireTime));
    }
  } else if (balancing.ShouldShowTutorialNotification()) {
    const DateTime fireTime = localNow + balancing.TutorialNotificationDelay();
    SendNotification({.title = title,
                      .text = com::varnokgames::loca::Localized(balancing.TutorialNotificationText().text),
                      .fireTime = fireTime,
                      .groupID = TutorialChannel},
                     localNow, utcNow);
    log().Info("[Notifications] Schedule Tutorial Notification for " + FormatDateTime(fireTime));
  }
}

}  // namespace varnok::settings
