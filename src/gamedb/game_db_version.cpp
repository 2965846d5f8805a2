/*
 * Steps a version forward and ranks an expected version against an actual one, where the counter
 * decides first and the tokens count only on a tie.
 */
#include "gamedb/game_db_version.h"

namespace varnok::gamedb {

std::string_view ComparisonResultName(ComparisonResult result) {
  switch (result) {
    case ComparisonResult::Unknown:
      return "Unknown";
    case ComparisonResult::Outdated:
      return "Outdated";
    case ComparisonResult::Match:
      return "Match";
    case ComparisonResult::Mismatch:
      return "Mismatch";
    case ComparisonResult::Future:
      return "Future";
  }
  // Reached only by a value outside the enumerators.
  return "Unknown";
}

void GameDBVersion::IncVersion(std::optional<std::string> nextToken) {
  ++version;
  token = std::move(nextToken);
}

// Expected 5 against actual 7 is Outdated, whatever the tokens.
ComparisonResult GameDBVersion::CompareTo(const GameDBVersion& actual) const {
  if (version < actual.version) return ComparisonResult::Outdated;
  if (version > actual.version) return ComparisonResult::Future;
  return token == actual.token ? ComparisonResult::Match : ComparisonResult::Mismatch;
}

}  // namespace varnok::gamedb
