// TrackerHelper: the two-way registry of telemetry event types, event name to record type and
// back, and the encoding of events through it. The process-wide instance holds the eight event
// types of the game.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "serialization/record_type.h"
#include "telemetry/tracker/tracker_events.h"

namespace VarnokGames::Orbisk::Tracker {

class TrackerHelper {
 public:
  // The registry of every event type the game knows, built on first use.
  static TrackerHelper& Instance();

  // Registers a record type under its EventName. A type that is no TrackerEvent, or has no
  // EventName, is refused; so is a name already taken by another type. The same type again is
  // ignored.
  template <class T>
  void Register() {
    if constexpr (requires { T::EventName; }) {
      Register(T::StaticRecordType(), std::string_view(T::EventName));
    } else {
      Register(T::StaticRecordType(), std::nullopt);
    }
  }
  void Register(const varnok::serialization::RecordType& type,
                std::optional<std::string_view> eventName);

  // The registered name of the type; none when it is not registered.
  std::optional<std::string> NameOf(const varnok::serialization::RecordType& type) const;

  // Sets `eventName` to the type's registered name and encodes the event as a root record.
  std::vector<uint8_t> Serialize(TrackerEvent& event) const;
  // Reads the name first, then the whole event as the type registered under it.
  std::unique_ptr<TrackerEvent> Deserialize(std::span<const uint8_t> bytes) const;

 private:
  std::map<std::string, const varnok::serialization::RecordType*, std::less<>> typesByName;
  std::map<const varnok::serialization::RecordType*, std::string> namesByType;
};

}  // namespace VarnokGames::Orbisk::Tracker
