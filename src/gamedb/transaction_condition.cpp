/*
 * Compares the partition versions a transaction expects with the actual ones, and moves those on
 * once it has been applied. The checks against the database and a saved state share one loop and
 * differ only in how they look up a version by name. AddCondition gives `pre` and `post` the same
 * names; the hash is taken from `pre` alone.
 */
#include "gamedb/transaction_condition.h"

#include <algorithm>
#include <span>
#include <vector>

#include "engine/platform/crypto.h"
#include "gamedb/game_db.h"
#include "gamedb/game_db_exception.h"
#include "util/base64.h"

namespace varnok::gamedb {

void TransactionCondition::AddCondition(const std::string& name, const GameDBVersion& version,
                                        std::optional<std::string> token) {
  if (pre.contains(name) || post.contains(name)) {
    throw GameDBException("Duplicate condition for Partition " + name);
  }
  pre.insert({name, version.Clone()});
  post.insert({name, std::move(token)});
}

template <class Actual>
ComparisonResult TransactionCondition::matches(Actual&& actualVersion) const {
  // Empty until the first comparison. As soon as a later entry differs from the first, the answer
  // is Mismatch and the remaining names are not looked up.
  std::optional<ComparisonResult> result;
  for (const auto& [name, expected] : pre) {
    const ComparisonResult current = expected.CompareTo(actualVersion(name));
    if (!result) {
      result = current;
    } else if (*result != current) {
      return ComparisonResult::Mismatch;
    }
  }
  return result.value_or(ComparisonResult::Unknown);
}

ComparisonResult TransactionCondition::MatchesDB(IGameDB& db) const {
  return matches([&db](const std::string& name) -> const GameDBVersion& {
    return db.GetPartitionByName(name).v;
  });
}

ComparisonResult TransactionCondition::MatchesState(const VersionState& state) const {
  return matches([&state](const std::string& name) -> const GameDBVersion& {
    const auto found = state.find(name);
    if (found == state.end()) {
      throw GameDBException("Partition " + name + " is missing from the version state.");
    }
    return found->second;
  });
}

void TransactionCondition::ApplyPostCondition(IGameDB& db) const {
  for (const auto& [name, token] : post) db.GetPartitionByName(name).v.IncVersion(token);
}

std::string TransactionCondition::DebugString() const {
  std::vector<const std::string*> names;
  names.reserve(pre.size());
  for (const auto& entry : pre) names.push_back(&entry.first);
  // Sorted so that the text, and with it the hash, does not depend on insertion order. Entries b
  // at version 2 without a token and a at version 7 with token x give "[a:7:x][b:2:]".
  std::sort(names.begin(), names.end(),
            [](const std::string* a, const std::string* b) { return *a < *b; });
  std::string text;
  for (const std::string* name : names) {
    const GameDBVersion& expected = pre.at(*name);
    text += "[" + *name + ":" + std::to_string(expected.Version()) + ":" +
            expected.UpdateToken().value_or("") + "]";
  }
  return text;
}

std::string TransactionCondition::Hash() const {
  const engine::Sha256Digest digest = engine::Sha256(DebugString());
  return EncodeBase64(digest);
}

}  // namespace varnok::gamedb
