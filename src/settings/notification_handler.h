// NotificationHandler: the game's local notifications over the platform's notification service.
// Going to the background schedules the daily reminders at their local clock times once they are
// unlocked, else the tutorial reminder when its condition holds, else nothing; every start and
// every return to the foreground cancels them all.
#pragma once

#include <string>

#include "game/balancing/global_balancing.h"
#include "util/date_time.h"

namespace varnok::engine {
class AppInfo;
class Notifications;
}

namespace varnok::settings {

class NotificationHandler {
 public:
  static constexpr const char* DailyChannel = "daily";
  static constexpr const char* TutorialChannel = "tutorial";

  // The description of one notification.
  struct GlobalNotification {
    std::string title;
    std::string text;
    std::string smallIcon = "small";
    std::string largeIcon = "large";
    DateTime fireTime;  // local
    bool showTime = true;
    std::string groupID;  // the channel
  };

  // `balancing` is read at every schedule, so it may be filled after construction.
  NotificationHandler(engine::Notifications& notifications, const engine::AppInfo& appInfo,
                      const balancing::GlobalNotificationBalancing& balancing);

  // The channels "daily" and "tutorial".
  void RegisterChannels();
  // `localNow` and `utcNow` are the same moment; the platform schedules in universal time.
  void SendNotification(const GlobalNotification& notification, DateTime localNow, DateTime utcNow);
  void CancelAllNotifications();
  // The schedule for a trip to the background at the game clock's now.
  void ScheduleNotifications();
  void ScheduleNotifications(DateTime localNow, DateTime utcNow);

 private:
  engine::Notifications& notifications;
  const engine::AppInfo& appInfo;
  const balancing::GlobalNotificationBalancing& balancing;
  int nextId = 1;
};

}  // namespace varnok::settings
