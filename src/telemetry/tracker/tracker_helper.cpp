/*
 * Keeps each event type and its name in two maps and encodes and decodes telemetry events through
 * them. Encoding finds the name by the event's record type and stamps it into the event; decoding
 * reads the name from the bytes and finds the type by it. Both throw std::invalid_argument for an
 * unregistered type or name, so registration has to come first.
 */
#include "telemetry/tracker/tracker_helper.h"

#include <stdexcept>

#include "serialization/serializer.h"

namespace VarnokGames::Orbisk::Tracker {

using varnok::serialization::RecordType;
using varnok::serialization::Serializer;

TrackerHelper& TrackerHelper::Instance() {
  // The lambda fills a local helper before the static is initialised, so callers see only the full
  // registry. An event type left out of this list cannot be encoded or decoded through the
  // instance.
  static TrackerHelper registry = [] {
    TrackerHelper helper;
    helper.Register<EventV2>();
    helper.Register<Currency>();
    helper.Register<AdImpressionV3>();
    helper.Register<FpsV2>();
    helper.Register<SessionDurationV2>();
    helper.Register<SceneDurationV2>();
    helper.Register<ScreenDurationV2>();
    helper.Register<InstallV3>();
    return helper;
  }();
  return registry;
}

void TrackerHelper::Register(const RecordType& type, std::optional<std::string_view> eventName) {
  if (!type.DerivesFrom(TrackerEvent::StaticRecordType())) {
    throw std::invalid_argument(type.FullName() + " does not derive from TrackerEvent.");
  }
  if (!eventName || eventName->empty()) {
    throw std::invalid_argument(type.FullName() + " does not has a EventName Attribute.");
  }
  const std::string name(*eventName);
  if (const auto known = typesByName.find(name); known != typesByName.end()) {
    // Types are compared by descriptor address, not by name.
    if (known->second == &type) return;
    throw std::invalid_argument("Duplicate Assignment of EventName " + name);
  }
  typesByName.emplace(name, &type);
  namesByType.emplace(&type, name);
}

std::optional<std::string> TrackerHelper::NameOf(const RecordType& type) const {
  const auto known = namesByType.find(&type);
  if (known == namesByType.end()) return std::nullopt;
  return known->second;
}

std::vector<uint8_t> TrackerHelper::Serialize(TrackerEvent& event) const {
  const auto name = NameOf(event.GetRecordType());
  if (!name) throw std::invalid_argument("Unknown EventType: " + event.GetRecordType().FullName());
  // Overwrites whatever name the caller's event held.
  event.eventName = *name;
  return Serializer::Serialize(event);
}

std::unique_ptr<TrackerEvent> TrackerHelper::Deserialize(std::span<const uint8_t> bytes) const {
  // The bytes are decoded twice: as a bare TrackerEvent to learn the name, then from the start as
  // the concrete type. An absent name is reported as "NULL".
  const auto header = Serializer::Deserialize<TrackerEvent>(bytes);
  const auto known =
      header.eventName ? typesByName.find(*header.eventName) : typesByName.end();
  if (known == typesByName.end()) {
    throw std::invalid_argument("Unknown Event with Name: " + header.eventName.value_or("NULL"));
  }
  return Serializer::Deserialize<TrackerEvent>(*known->second, bytes);
}

}  // namespace VarnokGames::Orbisk::Tracker
