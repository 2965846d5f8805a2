/*
 * Turns telemetry events into flat JSON objects. Both public conversions run through one shared
 * method and differ only in the escape flag; it writes the type name, lets the virtual writeFields
 * add the event's own members, and closes the object. Members appear in the order of the calls.
 */
#include "telemetry/tracker/tracker_events.h"

#include "telemetry/tracker/json_field_writer.h"
#include "telemetry/tracker/tracker_helper.h"

namespace VarnokGames::Orbisk::Tracker {

std::string TrackerEvent::ToJson() const { return json(false); }

std::string TrackerEvent::ToEscapedJson() const { return json(true); }

std::string TrackerEvent::json(bool escapeStrings) const {
  JsonFieldWriter out(escapeStrings);
  out.String("type", TrackerHelper::Instance().NameOf(GetRecordType()));
  writeFields(out);
  return out.Finish();
}

// An event that does not override this yields an object with only its type.
void TrackerEvent::writeFields(JsonFieldWriter&) const {}

void EventV2::writeFields(JsonFieldWriter& out) const {
  out.String("name", name);
  out.Float("value", value);
}

void Currency::writeFields(JsonFieldWriter& out) const {
  out.String("transactionId", transactionId);
  out.String("currency", currency);
  // Any other value leaves the member out, unlike an absent string, which is written as null.
  if (spendType == SpendType::Given || spendType == SpendType::Spend) {
    out.Int("spendType", static_cast<int32_t>(spendType));
  }
  out.Float("amount", amount);
  out.String("context", context);
}

void AdImpressionV3::writeFields(JsonFieldWriter& out) const {
  out.String("placement", placement);
  out.Int("adType", adType);
  out.Int("result", result);
}

void FpsV2::writeFields(JsonFieldWriter& out) const { out.Float("fps", fps); }

void SessionDurationV2::writeFields(JsonFieldWriter& out) const {
  out.String("sessionId", sessionId);
  // TelemetryService sends 1 in the marker that opens a session and the accumulated seconds
  // afterwards.
  out.Float("duration", duration);
}

void SceneDurationV2::writeFields(JsonFieldWriter& out) const {
  out.String("scene", scene);
  // Null for a scene that was closed without having been tracked.
  out.String("instanceId", instanceId);
  out.Float("duration", duration);
}

void ScreenDurationV2::writeFields(JsonFieldWriter& out) const {
  out.String("screen", screen);
  out.String("instanceId", instanceId);
  out.Float("duration", duration);
}

void InstallV3::writeFields(JsonFieldWriter& out) const {
  out.String("userId", userId);
  out.String("vkid", vkid);
  out.String("platform", platform);
  out.String("installVersion", installVersion);
  out.String("abGroup", abGroup);
  out.String("country", country);
  out.String("ip", ip);
}

}  // namespace VarnokGames::Orbisk::Tracker
