#include "engine/linux/linux_notifications.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/logger.h"
#include "util/date_time.h"

namespace varnok::engine {
namespace {

const Logger& logger() {
  static const Logger instance("Notifications");
  return instance;
}

template <class T>
void upsert(std::vector<T>& items, const T& item) {
  const auto same = std::find_if(items.begin(), items.end(),
                                 [&item](const T& existing) { return existing.id == item.id; });
  if (same != items.end()) {
    *same = item;
  } else {
    items.push_back(item);
  }
}

}  // namespace

void LinuxNotifications::RegisterChannel(const NotificationChannel& channel) {
  upsert(channels, channel);
  logger().Info("Channel \"" + channel.id + "\" registered: " + channel.name);
}

void LinuxNotifications::Schedule(const Notification& notification) {
  upsert(scheduled, notification);
  // In whole seconds; both terms are divided first so that no tick count can overflow.
  const std::int64_t unixSeconds =
      notification.fireUtcTicks / TicksPerSecond - UnixEpochTicks / TicksPerSecond;
  logger().Info("Notification " + std::to_string(notification.id) + " on \"" +
                notification.channel + "\" at Unix time " + std::to_string(unixSeconds) + ": " +
                notification.title + " - " + notification.text);
}

void LinuxNotifications::CancelAll() {
  logger().Info("Cancelling " + std::to_string(scheduled.size()) + " notification(s)");
  scheduled.clear();
}

}  // namespace varnok::engine
