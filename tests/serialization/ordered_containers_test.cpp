// The insertion-ordered map and set: order, lookups after copies and moves, erasing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serialization/ordered_map.h"
#include "serialization/ordered_set.h"

namespace varnok::serialization {
namespace {

template <class Map>
std::vector<typename Map::key_type> Keys(const Map& map) {
  std::vector<typename Map::key_type> keys;
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

TEST(OrderedMap, KeepsInsertionOrderThroughAssignmentAndErasure) {
  OrderedMap<std::string, int> map;
  map["c"] = 1;
  map["a"] = 2;
  map["b"] = 3;
  map["a"] = 20;  // reassigning keeps the place
  map.insert_or_assign("c", 10);
  EXPECT_FALSE(map.try_emplace("b", 99).second);
  EXPECT_EQ(map.at("b"), 3);
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(map.erase("a"), 1u);
  EXPECT_EQ(map.erase("a"), 0u);
  map["a"] = 5;  // a key added again goes to the end
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(map.find("a")->second, 5);
  EXPECT_EQ(map.find("zz"), map.end());
  EXPECT_THROW(map.at("zz"), std::out_of_range);
  const auto next = map.erase(map.find("c"));
  EXPECT_EQ(next->first, "b");
  EXPECT_FALSE(map.contains("c"));
  EXPECT_EQ(map.size(), 2u);
}

TEST(OrderedMap, ACopyLooksUpItsOwnEntries) {
  OrderedMap<int, std::string> original{{3, "three"}, {1, "one"}};
  OrderedMap<int, std::string> copy = original;
  copy.find(3)->second = "changed";
  copy[2] = "two";
  EXPECT_EQ(original.at(3), "three");
  EXPECT_FALSE(original.contains(2));
  EXPECT_EQ(Keys(copy), (std::vector<int>{3, 1, 2}));

  OrderedMap<int, std::string> assigned;
  assigned = copy;
  assigned.erase(1);
  EXPECT_TRUE(copy.contains(1));
  EXPECT_EQ(Keys(assigned), (std::vector<int>{3, 2}));

  OrderedMap<int, std::string> moved = std::move(assigned);
  moved.find(2)->second = "deux";
  EXPECT_EQ(moved.at(2), "deux");
  EXPECT_EQ(Keys(moved), (std::vector<int>{3, 2}));
}

TEST(OrderedMap, ComparesOrderToo) {
  const OrderedMap<int, int> ab{{1, 1}, {2, 2}};
  const OrderedMap<int, int> ba{{2, 2}, {1, 1}};
  EXPECT_EQ(ab, (OrderedMap<int, int>{{1, 1}, {2, 2}}));
  EXPECT_NE(ab, ba);
}

TEST(OrderedSet, KeepsInsertionOrderAndAddsAnElementOnce) {
  OrderedSet<std::string> set{"z", "a"};
  EXPECT_TRUE(set.insert("m").second);
  EXPECT_FALSE(set.insert("z").second);
  EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()),
            (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(set.erase("z"), 1u);
  set.insert("z");
  OrderedSet<std::string> copy = set;
  copy.erase("a");
  EXPECT_TRUE(set.contains("a"));
  EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()),
            (std::vector<std::string>{"a", "m", "z"}));
  EXPECT_EQ(std::vector<std::string>(copy.begin(), copy.end()),
            (std::vector<std::string>{"m", "z"}));
  EXPECT_NE(set, copy);
}

}  // namespace
}  // namespace varnok::serialization
