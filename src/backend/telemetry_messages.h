// A batch of telemetry events. The batch carries the token as a field of its own: telemetry is
// identified by the device identifier, not by a login.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "messaging/base_message.h"
#include "serialization/array.h"
#include "util/date_time.h"

namespace VarnokGames::Orbisk::Messages {

class TelemetryTrackEventsMessage : public BinaryMessaging::BaseMessage {
 public:
  // The minimum date-time unless set.
  varnok::DateTime time;
  std::optional<std::string> vkid;
  std::optional<std::string> authToken;
  // Each one telemetry event record.
  std::vector<varnok::serialization::Array<uint8_t>> events;

  VK_RECORD_DERIVED(TelemetryTrackEventsMessage, BinaryMessaging::BaseMessage, time, vkid,
                    authToken, events)
  VK_BINARY_MESSAGE(TelemetryTrackEventsMessage, "telemetry", "trackEvents")
};

class TelemetryTrackEventsResponse : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(TelemetryTrackEventsResponse, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(TelemetryTrackEventsResponse, "telemetry", "trackEventsResponse")
};

}  // namespace VarnokGames::Orbisk::Messages
