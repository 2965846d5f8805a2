// Local notifications on the desktop, which has no phone-style notification service: the
// schedule is kept in memory and logged, so scripted runs can inspect it.
#pragma once

#include <vector>

#include "engine/platform/notifications.h"

namespace varnok::engine {

class LinuxNotifications final : public Notifications {
 public:
  void RegisterChannel(const NotificationChannel& channel) override;
  void Schedule(const Notification& notification) override;
  void CancelAll() override;

  const std::vector<NotificationChannel>& Channels() const { return channels; }
  const std::vector<Notification>& Scheduled() const { return scheduled; }

 private:
  std::vector<NotificationChannel> channels;
  std::vector<Notification> scheduled;
};

}  // namespace varnok::engine
