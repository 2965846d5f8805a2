// The device services the boot sequence and the lifecycle call: local settings, language,
// privacy consent and local notifications. Each has a stand-in for a fresh install where the
// player accepts everything; the settings, consent, language and notification modules replace them.
#pragma once

#include <string>

namespace varnok::engine {
class Notifications;
}

namespace varnok::settings {

enum class GraphicsLevel : int32_t { Low = 0, Medium = 1, High = 2 };
enum class SupportedLanguages : int32_t { EN = 0 };

class ILocalSettings {
 public:
  virtual ~ILocalSettings() = default;
  virtual bool SleepMode() const = 0;
  virtual bool Music() const = 0;
  virtual bool SFX() const = 0;
  virtual bool Vibration() const = 0;
  virtual int TargetFPS() const = 0;
  virtual void SetGraphicsLevel(GraphicsLevel level) = 0;
};

class ILanguage {
 public:
  virtual ~ILanguage() = default;
  virtual void SetLanguage(SupportedLanguages language) = 0;
};

class IConsent {
 public:
  virtual ~IConsent() = default;
  virtual bool Accepted() const = 0;
  virtual bool HasSavedConfig() const = 0;
  virtual bool AcceptedPersonalAds() const = 0;
  virtual bool AcceptedAnalytics() const = 0;
  virtual bool AcceptedAge() const = 0;
  virtual void AcceptAllDSGVO() = 0;
  virtual void AcceptDSGVO(bool personalAds, bool analytics, bool overAge16) = 0;
};

class INotificationHandler {
 public:
  virtual ~INotificationHandler() = default;
  virtual void CancelAllNotifications() = 0;
  // The "daily" and "tutorial" channels.
  virtual void RegisterChannels() = 0;
  virtual void ScheduleNotifications() = 0;
};

// Everything on, 60 frames per second.
class StandInLocalSettings final : public ILocalSettings {
 public:
  bool SleepMode() const override { return true; }
  bool Music() const override { return true; }
  bool SFX() const override { return true; }
  bool Vibration() const override { return true; }
  int TargetFPS() const override { return 60; }
  void SetGraphicsLevel(GraphicsLevel level) override { graphics = level; }
  GraphicsLevel Graphics() const { return graphics; }

 private:
  GraphicsLevel graphics = GraphicsLevel::Low;
};

class StandInLanguage final : public ILanguage {
 public:
  void SetLanguage(SupportedLanguages language) override { current = language; }
  SupportedLanguages current = SupportedLanguages::EN;
};

// Starts without consent; accepting stores a configuration, as the real manager does.
class StandInConsent final : public IConsent {
 public:
  bool Accepted() const override { return accepted; }
  bool HasSavedConfig() const override { return saved; }
  bool AcceptedPersonalAds() const override { return personalAds; }
  bool AcceptedAnalytics() const override { return analytics; }
  bool AcceptedAge() const override { return age; }
  void AcceptAllDSGVO() override { AcceptDSGVO(true, true, true); }
  void AcceptDSGVO(bool personalAdsChoice, bool analyticsChoice, bool overAge16) override;

 private:
  bool accepted = false;
  bool saved = false;
  bool personalAds = false;
  bool analytics = false;
  bool age = false;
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
