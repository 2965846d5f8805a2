// The device services the boot sequence and the lifecycle call that have no module of their own
// yet: the language (a stand-in) and the local notifications.
#pragma once

#include <cstdint>
#include <string>

namespace varnok::engine {
class Notifications;
}

namespace varnok::settings {

enum class SupportedLanguages : int32_t { EN = 0 };

class ILanguage {
 public:
  virtual ~ILanguage() = default;
  virtual void SetLanguage(SupportedLanguages language) = 0;
};

class INotificationHandler {
 public:
  virtual ~INotificationHandler() = default;
  virtual void CancelAllNotifications() = 0;
  // The "daily" and "tutorial" channels.
  virtual void RegisterChannels() = 0;
  virtual void ScheduleNotifications() = 0;
};

class StandInLanguage final : public ILanguage {
 public:
  void SetLanguage(SupportedLanguages language) override { current = language; }
  SupportedLanguages current = SupportedLanguages::EN;
};

// Registers the channels with the platform's notification service and cancels through it.
class PlatformNotificationHandler final : public INotificationHandler {
 public:
  explicit PlatformNotificationHandler(engine::Notifications& notifications)
      : notifications(notifications) {}
  void CancelAllNotifications() override;
  void RegisterChannels() override;
  void ScheduleNotifications() override;

 private:
  engine::Notifications& notifications;
};

}  // namespace varnok::settings
