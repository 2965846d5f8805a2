// The stored state of the rating prompt, in the device's preference store (not the save game):
// "HasRated" exists once the player followed the prompt to the store, and "NextRatingPop" holds
// the earliest universal time of the next prompt as ISO 8601 round-trip text. Never prompted ->
// prompted (not again before a day later) -> rated (never again).
#pragma once

#include <optional>

#include "util/date_time.h"

namespace varnok::engine {
class Preferences;
}

namespace varnok::settings {

class RatingPrompt {
 public:
  static constexpr const char* HasRatedKey = "HasRated";
  static constexpr const char* NextRatingPopKey = "NextRatingPop";

  explicit RatingPrompt(engine::Preferences& preferences) : preferences(preferences) {}

  bool HasRated() const;
  // None when absent, and when unparsable (logged): a damaged value must not block the prompt for
  // ever, nor fail the caller.
  std::optional<DateTime> NextRatingPop() const;
  // Not rated, and no next prompt time after `utcNow`.
  bool MayPrompt(DateTime utcNow) const;

  // The prompt appeared at `utcNow`: the next not before a day later.
  void RecordShown(DateTime utcNow);
  void RecordRated();

 private:
  engine::Preferences& preferences;
};

}  // namespace varnok::settings
