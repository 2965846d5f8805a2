// Versions: comparison of an expected with an actual version, stepping on, and the wire form.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gamedb/game_db_version.h"
#include "model_test_types.h"
#include "serialization/serializer.h"

namespace varnok::gamedb {
namespace {

// Checks how an expected version compares with an actual one, how a version steps on, and how it
// is written as part of a partition. The comparison runs over a table of rows, each holding both
// versions and the result as seen from the expected side. The serialization test looks at field
// names and order in the debug tree before reading the values back.
struct Comparison {
  GameDBVersion expected;
  GameDBVersion actual;
  ComparisonResult result;
};

TEST(GameDBVersion, ComparesExpectedWithActual) {
  // The number decides first: expecting 7, an actual 8 is Outdated and an actual 6 is Future. At
  // equal numbers the tokens must be identical, and a null token differs from an empty one. The
  // last row spans the whole unsigned range, where subtracting would wrap around to 1 and mislead.
  const Comparison cases[] = {
      {{7, "a"}, {8, "a"}, ComparisonResult::Outdated},
      {{7, "a"}, {8, "b"}, ComparisonResult::Outdated},  // the token only counts at equal numbers
      {{7, "a"}, {6, "a"}, ComparisonResult::Future},
      {{7, "a"}, {7, "a"}, ComparisonResult::Match},
      {{7, "a"}, {7, "b"}, ComparisonResult::Mismatch},
      {{7, "a"}, {7, "A"}, ComparisonResult::Mismatch},  // ordinal, not case-blind
      {{0, std::nullopt}, {0, std::nullopt}, ComparisonResult::Match},
      {{0, std::nullopt}, {0, ""}, ComparisonResult::Mismatch},
      {{3, "t"}, {3, std::nullopt}, ComparisonResult::Mismatch},
      {{0, std::nullopt}, {UINT64_MAX, "x"}, ComparisonResult::Outdated},
  };
  for (const Comparison& c : cases) {
    // A null token is printed as "null", which keeps it apart from an empty token in a failure
    // message.
    EXPECT_EQ(c.expected.CompareTo(c.actual), c.result)
        << c.expected.Version() << ":" << c.expected.UpdateToken().value_or("null") << " vs "
        << c.actual.Version() << ":" << c.actual.UpdateToken().value_or("null");
  }
}

TEST(GameDBVersion, StepsOnAndClonesIndependently) {
  GameDBVersion version;
  EXPECT_EQ(version.Version(), 0u);
  EXPECT_EQ(version.UpdateToken(), std::nullopt);
  // Taken before the step, so the copy must stay at 0 with no token while the original becomes
  // 1:tok.
  GameDBVersion copy = version.Clone();
  version.IncVersion("tok");
  EXPECT_EQ(version, GameDBVersion(1, "tok"));
  EXPECT_EQ(copy, GameDBVersion(0, std::nullopt));
  EXPECT_EQ(ComparisonResultName(ComparisonResult::Mismatch), "Mismatch");
}

TEST(GameDBPartition, WritesItsOwnFieldsBeforeTheVersion) {
  testing::Wallet wallet;
  wallet.credits = 12.5;
  wallet.v = GameDBVersion(4, "tok");
  const auto bytes = serialization::Serializer::Serialize(wallet);
  serialization::VKSerializedData tree;
  // Debug fills the tree from the bytes alone, so the names below are those found in the written
  // form.
  serialization::Serializer::Debug(bytes, tree);
  std::vector<std::string> fields;
  for (const auto& [name, value] : tree.fields) fields.push_back(name);
  EXPECT_EQ(fields, (std::vector<std::string>{"credits", "v"}));
  std::vector<std::string> versionFields;
  for (const auto& [name, value] : tree.fields.at("v").fields) versionFields.push_back(name);
  // These names are not in alphabetical order, so the tree must be keeping the order in which they
  // were written.
  EXPECT_EQ(versionFields, (std::vector<std::string>{"version", "token"}));

  const auto read = serialization::Serializer::Deserialize<testing::Wallet>(bytes);
  EXPECT_EQ(read.credits, 12.5);
  EXPECT_EQ(read.v, GameDBVersion(4, "tok"));
}

}  // namespace
}  // namespace varnok::gamedb
