// The operating system's local notifications: channels, scheduling and cancelling.
#pragma once

#include <cstdint>
#include <string>

namespace varnok::engine {

// The platform's default importance of a channel.
inline constexpr int DefaultNotificationImportance = 3;

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = DefaultNotificationImportance;

  bool operator==(const NotificationChannel&) const = default;
};

struct Notification {
  int id = 0;
  std::string channel;  // id of a registered channel
  std::string title;
  std::string text;
  std::int64_t fireUtcTicks = 0;
  std::string smallIcon = "small";  // icon resources of the application
  std::string largeIcon = "large";
  bool showTime = true;  // the notification shows its time stamp

  bool operator==(const Notification&) const = default;
};

class Notifications {
 public:
  virtual ~Notifications() = default;

  // Registering a channel id again updates that channel.
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // A notification with the id of a pending one replaces it.
  virtual void Schedule(const Notification& notification) = 0;
  // Every notification of the application, scheduled or shown.
  virtual void CancelAll() = 0;
};

}  // namespace varnok::engine
