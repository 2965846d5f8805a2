// A transaction's condition: the version each needed partition had when the transaction was
// prepared, and the update token each gets after applying. Its hash identifies the transaction
// in the log and on the server.
#pragma once

#include <optional>
#include <string>

#include "gamedb/game_db_version.h"
#include "serialization/ordered_map.h"
#include "serialization/record.h"

namespace varnok::gamedb {

class IGameDB;

class TransactionCondition : public serialization::Record {
 public:
  using PreConditions = serialization::OrderedMap<std::string, GameDBVersion>;
  using PostConditions = serialization::OrderedMap<std::string, std::optional<std::string>>;

  // Pins `version` for the partition `name` and installs `token` after applying. A name already
  // present is a GameDBException.
  void AddCondition(const std::string& name, const GameDBVersion& version,
                    std::optional<std::string> token);

  // The expected versions against the database's partitions, or against a saved state. The
  // first comparison decides unless a later one differs, which makes it a Mismatch; a condition
  // without entries is Unknown. A name missing from `state` is a GameDBException.
  ComparisonResult MatchesDB(IGameDB& db) const;
  ComparisonResult MatchesState(const VersionState& state) const;

  // Moves each partition named in `post` one version on, with its new token.
  void ApplyPostCondition(IGameDB& db) const;

  // SHA-256 in Base64 of the debug text; computed on every call.
  std::string Hash() const;
  // "[" name ":" version ":" token "]" per entry, names in ordinal order.
  std::string DebugString() const;

  const PreConditions& Pre() const { return pre; }
  const PostConditions& Post() const { return post; }

 private:
  template <class Actual>
  ComparisonResult matches(Actual&& actualVersion) const;

  PreConditions pre;
  PostConditions post;

  VK_RECORD(TransactionCondition, pre, post)
};

}  // namespace varnok::gamedb
