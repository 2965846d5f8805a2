// The insertion-ordered map and set: order, lookups after copies and moves, erasing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serialization/ordered_map.h"
#include "serialization/ordered_set.h"

namespace varnok::serialization {
namespace {

// Exercises the insertion-ordered map and set through their public calls: after adding, erasing,
// copying, moving and clearing, lookups and iteration order must still agree. The helper copies
// the keys out in iteration order, so one comparison checks both content and order. The short
// tests pin down the rules for order, duplicates and equality. Two larger ones fill the containers
// past the size where lookups go through an index and check that erasing does not lose the entries
// behind the gap.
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
  // try_emplace reports false for a key already there and drops the 99, so b stays 3.
  EXPECT_FALSE(map.try_emplace("b", 99).second);
  EXPECT_EQ(map.at("b"), 3);
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(map.erase("a"), 1u);
  EXPECT_EQ(map.erase("a"), 0u);
  map["a"] = 5;  // a key added again goes to the end
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(map.find("a")->second, 5);
  // A missing key gives end() from find and an exception from at, while operator[] would add it.
  EXPECT_EQ(map.find("zz"), map.end());
  EXPECT_THROW(map.at("zz"), std::out_of_range);
  // Erasing by iterator returns the entry that followed: from c, b, a it removes c and yields b.
  const auto next = map.erase(map.find("c"));
  EXPECT_EQ(next->first, "b");
  EXPECT_FALSE(map.contains("c"));
  EXPECT_EQ(map.size(), 2u);
}

TEST(OrderedMap, ACopyLooksUpItsOwnEntries) {
  OrderedMap<int, std::string> original{{3, "three"}, {1, "one"}};
  OrderedMap<int, std::string> copy = original;
  // A write through the copy's own lookup must reach the copy's entry and leave the original at
  // three.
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

  // After the move, lookup and iteration must both lead to the new map's entries: deux is written
  // through find and read back through at.
  OrderedMap<int, std::string> moved = std::move(assigned);
  moved.find(2)->second = "deux";
  EXPECT_EQ(moved.at(2), "deux");
  EXPECT_EQ(Keys(moved), (std::vector<int>{3, 2}));
}

// Equality needs the same entries in the same order, unlike std::unordered_map.
TEST(OrderedMap, ComparesOrderToo) {
  const OrderedMap<int, int> ab{{1, 1}, {2, 2}};
  const OrderedMap<int, int> ba{{2, 2}, {1, 1}};
  EXPECT_EQ(ab, (OrderedMap<int, int>{{1, 1}, {2, 2}}));
  EXPECT_NE(ab, ba);
}

// Small maps scan their entries, larger ones look keys up through an index that must follow
// every addition and erasure; the same steps at sizes on both sides of that switch.
TEST(OrderedMap, LooksUpEveryKeyAtEverySizeThroughAdditionsAndErasures) {
  for (const int size : {0, 1, 7, 8, 9, 16, 17, 100}) {
    OrderedMap<int, int> map;
    // Odd sizes reserve room first and even ones grow step by step, so both ways of filling are
    // covered.
    if (size % 2 == 1) map.reserve(static_cast<size_t>(size));
    // Keys are multiples of 7, so k * 7 + 1 is sure to be absent in the check below.
    for (int k = 0; k < size; ++k) EXPECT_TRUE(map.try_emplace(k * 7, k).second) << size;
    for (int k = 0; k < size; ++k) {
      ASSERT_TRUE(map.contains(k * 7)) << size << " " << k;
      EXPECT_EQ(map.at(k * 7), k);
      // The refused -1 must not replace the stored value; the last loop would notice, since it
      // expects key / 7.
      EXPECT_FALSE(map.try_emplace(k * 7, -1).second);
      EXPECT_FALSE(map.contains(k * 7 + 1));
    }
    // Erasing every third key moves the later entries down; each must still be found.
    for (int k = 0; k < size; k += 3) EXPECT_EQ(map.erase(k * 7), 1u);
    // With size 8 the keys 0, 21 and 42 are gone, and 7, 14, 28, 35, 49 remain in that order.
    std::vector<int> expected;
    for (int k = 0; k < size; ++k) {
      if (k % 3 != 0) expected.push_back(k * 7);
      EXPECT_EQ(map.contains(k * 7), k % 3 != 0) << size << " " << k;
    }
    EXPECT_EQ(Keys(map), expected);
    const OrderedMap<int, int> copy = map;
    map.clear();
    // At sizes from 7 up, 14 survives the erasures, so an index left over from before clear()
    // would still report it.
    EXPECT_FALSE(map.contains(14));
    map[14] = 1;
    EXPECT_EQ(map.size(), 1u);
    // The copy was taken before clear() and must keep both its entries and its lookups.
    for (const int key : expected) EXPECT_EQ(copy.at(key), key / 7) << size;
  }
}

TEST(OrderedSet, FindsEveryElementPastTheIndexThreshold) {
  OrderedSet<std::string> set;
  for (int i = 0; i < 20; ++i) set.insert("e" + std::to_string(i));
  EXPECT_FALSE(set.insert("e13").second);
  EXPECT_EQ(set.erase("e4"), 1u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(set.contains("e" + std::to_string(i)), i != 4) << i;
  // e19 moved one place forward when e4 was erased and must still be found.
  EXPECT_EQ(*set.find("e19"), "e19");
  EXPECT_EQ(set.size(), 19u);
}

TEST(OrderedSet, KeepsInsertionOrderAndAddsAnElementOnce) {
  OrderedSet<std::string> set{"z", "a"};
  EXPECT_TRUE(set.insert("m").second);
  EXPECT_FALSE(set.insert("z").second);
  EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()),
            (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(set.erase("z"), 1u);
  // z comes back at the end, as an erased element loses its place.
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
