// The telemetry event records: each a serializable record with its own fields in wire order,
// followed by the base field `eventName`, which the registry fills with the type's event name when
// the record is encoded. `EventName` is the name a type is registered under.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "serialization/record.h"

namespace VarnokGames::Orbisk::Tracker {

class JsonFieldWriter;

class TrackerEvent : public varnok::serialization::Record {
 public:
  std::optional<std::string> eventName;

  // One JSON object: "type" with the registered event name, then the fields in wire order.
  // Strings are written as they are, numbers in invariant form.
  std::string ToJson() const;
  // The same object with its strings escaped, for exports that other tools parse.
  std::string ToEscapedJson() const;

 protected:
  virtual void writeFields(JsonFieldWriter& out) const;

 private:
  std::string json(bool escapeStrings) const;

  VK_RECORD(TrackerEvent, eventName)
};

class EventV2 : public TrackerEvent {
 public:
  static constexpr const char* EventName = "event_v2";
  EventV2() = default;
  EventV2(std::string name, float value) : name(std::move(name)), value(value) {}

  std::optional<std::string> name;
  float value = 0;

 protected:
  void writeFields(JsonFieldWriter& out) const override;

  VK_RECORD_DERIVED(EventV2, TrackerEvent, name, value)
};

enum class SpendType : int32_t { Given = 0, Spend = 1 };

class Currency : public TrackerEvent {
 public:
  static constexpr const char* EventName = "currency";

  std::optional<std::string> transactionId;
  std::optional<std::string> currency;
  SpendType spendType = SpendType::Given;
  float amount = 0;
  std::optional<std::string> context;

 protected:
  void writeFields(JsonFieldWriter& out) const override;

  VK_RECORD_DERIVED(Currency, TrackerEvent, transactionId, currency, spendType, amount, context)
};

class AdImpressionV3 : public TrackerEvent {
 public:
  static constexpr const char* EventName = "adImpression_v3";
  static constexpr int32_t Rewarded = 0;
  static constexpr int32_t Interstitial = 1;
  static constexpr int32_t Watched = 0;
  static constexpr int32_t NotWatched = 1;

  std::optional<std::string> placement;
  int32_t adType = Rewarded;
  int32_t result = Watched;

 protected:
  void writeFields(JsonFieldWriter& out) const override;

  VK_RECORD_DERIVED(AdImpressionV3, TrackerEvent, placement, adType, result)
};

class FpsV2 : public TrackerEvent {
 public:
  static constexpr const char* EventName = "fps_v2";

  float fps = 0;

 protected:
  void writeFields(JsonFieldWriter& out) const override;

  VK_RECORD_DERIVED(FpsV2, TrackerEvent, fps)
};

class SessionDurationV2 : public TrackerEvent {
 public:
  static constexpr const char* EventName = "sessionDuration_v2";

  std::optional<std::string> sessionId;
  float duration = 0;  // seconds

 protected:
  void writeFields(JsonFieldWriter& out) const override;

  VK_RECORD_DERIVED(SessionDurationV2, TrackerEvent, sessionId, duration)
};

class SceneDurationV2 : public TrackerEvent {
 public:
  static constexpr const char* EventName = "sceneDuration_v2";

  std::optional<std::string> scene;
  std::optional<std::string> instanceId;
  float duration = 0;  // seconds

 protected:
  void writeFields(JsonFieldWriter& out) const override;

  VK_RECORD_DERIVED(SceneDurationV2, TrackerEvent, scene, instanceId, duration)
};

class ScreenDurationV2 : public TrackerEvent {
 public:
  static constexpr const char* EventName = "screenDuration_v2";

  std::optional<std::string> screen;
  std::optional<std::string> instanceId;
  float duration = 0;  // seconds

 protected:
  void writeFields(JsonFieldWriter& out) const override;

  VK_RECORD_DERIVED(ScreenDurationV2, TrackerEvent, screen, instanceId, duration)
};

// Registered so that the back-end can read it; the client never sends it.
class InstallV3 : public TrackerEvent {
 public:
  static constexpr const char* EventName = "install_v3";

  std::optional<std::string> userId;
  std::optional<std::string> vkid;
  std::optional<std::string> platform;
  std::optional<std::string> installVersion;
  std::optional<std::string> abGroup;
  std::optional<std::string> country;
  std::optional<std::string> ip;

 protected:
  void writeFields(JsonFieldWriter& out) const override;

  VK_RECORD_DERIVED(InstallV3, TrackerEvent, userId, vkid, platform, installVersion, abGroup,
                    country, ip)
};

}  // namespace VarnokGames::Orbisk::Tracker
