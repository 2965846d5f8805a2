// The version of one partition: a counter and the update token of the last transaction applied,
// and how an expected version compares with an actual one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "serialization/record.h"

namespace varnok::gamedb {

enum class ComparisonResult : int32_t { Unknown = 0, Outdated = 1, Match = 2, Mismatch = 3, Future = 4 };

// "Unknown", "Outdated", ... as log lines show the result.
std::string_view ComparisonResultName(ComparisonResult result);

class GameDBVersion : public serialization::Record {
 public:
  GameDBVersion() = default;
  GameDBVersion(uint64_t version, std::optional<std::string> token)
      : version(version), token(std::move(token)) {}

  uint64_t Version() const { return version; }
  // Null for a partition that no transaction has touched yet.
  const std::optional<std::string>& UpdateToken() const { return token; }

  GameDBVersion Clone() const { return GameDBVersion(version, token); }
  // One step on: the counter goes up by one and the token becomes `nextToken`.
  void IncVersion(std::optional<std::string> nextToken);

  // This version as expected by a transaction, against the `actual` version of the partition:
  // a lower counter is Outdated (the partition already contains the transaction), a higher one
  // Future; equal counters are a Match with equal tokens (ordinal, two nulls are equal) and a
  // Mismatch otherwise.
  ComparisonResult CompareTo(const GameDBVersion& actual) const;

  bool operator==(const GameDBVersion& other) const {
    return version == other.version && token == other.token;
  }

 private:
  uint64_t version = 0;
  std::optional<std::string> token;

  VK_RECORD(GameDBVersion, version, token)
};

// Partition name to version: what the partition files held when last written or loaded.
using VersionState = std::map<std::string, GameDBVersion, std::less<>>;

}  // namespace varnok::gamedb
