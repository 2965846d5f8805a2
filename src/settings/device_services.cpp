/*
 * Passes notification calls on to the platform service. Scheduling posts nothing here and only
 * writes a debug line.
 */
#include "settings/device_services.h"

#include "engine/core/logger.h"
#include "engine/platform/notifications.h"

namespace varnok::settings {

void PlatformNotificationHandler::CancelAllNotifications() { notifications.CancelAll(); }

void PlatformNotificationHandler::RegisterChannels() {
  // The ids "daily" and "tutorial" are the same texts as the channel constants of
  // NotificationHandler, whose posts name their channel by them, so both places have to change
  // together.
  notifications.RegisterChannel(
      {"daily", "Daily Reminder", "Generic daily reminder notifications",
       engine::DefaultNotificationImportance});
  notifications.RegisterChannel({"tutorial", "Tutorial Reminder", "Tutorial reminder notifications",
                                 engine::DefaultNotificationImportance});
}

void PlatformNotificationHandler::ScheduleNotifications() {
  // The reminder schedule comes with the notification texts and timings of the global balancing.
  static const Logger log("NotificationHandler");
  log.Debug("No reminder schedule configured.");
}

}  // namespace varnok::settings
