/*
 * Decides whether the rating prompt may appear, from two preference keys read afresh on each call.
 * RecordShown and RecordRated write the keys that MayPrompt checks.
 */
#include "settings/rating_prompt.h"

#include <string>

#include "engine/core/logger.h"
#include "engine/platform/preferences.h"

namespace varnok::settings {

// Only the key's presence counts; the stored 1 is not looked at.
bool RatingPrompt::HasRated() const { return preferences.Has(HasRatedKey); }

std::optional<DateTime> RatingPrompt::NextRatingPop() const {
  if (!preferences.Has(NextRatingPopKey)) return std::nullopt;
  const std::string text = preferences.GetString(NextRatingPopKey, "");
  auto next = ParseRoundTripUtc(text);
  if (!next) Logger("RatingContext").Warn("Ignoring the unreadable NextRatingPop \"" + text + "\"");
  return next;
}

bool RatingPrompt::MayPrompt(DateTime utcNow) const {
  if (HasRated()) return false;
  const auto next = NextRatingPop();
  // The limit itself is allowed: shown Monday 10:00 universal, the prompt may return Tuesday at
  // exactly 10:00.
  return !next || utcNow >= *next;
}

void RatingPrompt::RecordShown(DateTime utcNow) {
  preferences.SetString(NextRatingPopKey, FormatRoundTripUtc(utcNow + TimeSpan{TicksPerDay}));
}

void RatingPrompt::RecordRated() { preferences.SetInt(HasRatedKey, 1); }

}  // namespace varnok::settings
