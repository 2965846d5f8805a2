#include "settings/device_services.h"

#include "engine/core/logger.h"
#include "engine/platform/notifications.h"

void varnok::settings::StandInConsent::AcceptDSGVO(bool personalAdsChoice, bool analyticsChoice,
                                                   bool overAge16) {
  accepted = true;
  saved = true;
  personalAds = personalAdsChoice;
  analytics = analyticsChoice;
  age = overAge16;
}

namespace varnok::settings {

void PlatformNotificationHandler::CancelAllNotifications() { notifications.CancelAll(); }

void PlatformNotificationHandler::RegisterChannels() {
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
