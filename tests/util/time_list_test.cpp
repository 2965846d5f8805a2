/*
 * Exercises a timeline of consecutive segments that starts at a reference moment, each entry
 * holding a length and a value. Add sums a value over a range and Multiply scales a range or
 * applies another list, both cutting segments at the range's ends where needed. Since entries
 * store no start time, the tests compare the whole sequence, where a wrong length would shift
 * everything after it.
 */
#include "util/time_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace varnok {
namespace {

TimeSpan Hours(double hours) { return TimeSpan::FromSeconds(hours * 3600); }

// Copies the entries into a vector so that they can be compared with an expected list in one step.
std::vector<TimeListEntry> EntriesOf(const TimeList& list) {
  return {list.Entries().begin(), list.Entries().end()};
}

TEST(TimeList, AddSplitsAndSumsOverlaps) {
  TimeList list;
  list.Add(TimeSpan{}, Hours(2), 2);
  EXPECT_EQ(EntriesOf(list), (std::vector<TimeListEntry>{{Hours(2), 2}}));
  // Overlaps the first range by one hour: [0, 1 h) keeps 2, [1 h, 2 h) becomes 2 + 5 = 7 and [2 h,
  // 3 h) is new with 5.
  list.Add(Hours(1), Hours(3), 5);
  EXPECT_EQ(EntriesOf(list),
            (std::vector<TimeListEntry>{{Hours(1), 2}, {Hours(1), 7}, {Hours(1), 5}}));
}

// A split never changes the value at any moment. Inside a segment it leaves two neighbours with
// equal values, which are not merged; past the end it lengthens the list with a segment at 0; on a
// boundary, at zero or before it, nothing happens.
TEST(TimeList, SplitAtCases) {
  struct Case {
    const char* name;
    double at;
    std::vector<TimeListEntry> expected;
  };
  // Start: [0, 1 h) = 3, [1 h, 3 h) = 4.
  const Case cases[] = {
      {"existing boundary", 1, {{Hours(1), 3}, {Hours(2), 4}}},
      {"zero", 0, {{Hours(1), 3}, {Hours(2), 4}}},
      {"inside a segment", 2.5, {{Hours(1), 3}, {Hours(1.5), 4}, {Hours(0.5), 4}}},
      {"the end", 3, {{Hours(1), 3}, {Hours(2), 4}}},
      {"past the end", 5, {{Hours(1), 3}, {Hours(2), 4}, {Hours(2), 0}}},
      {"negative", -1, {{Hours(1), 3}, {Hours(2), 4}}},
  };
  for (const Case& c : cases) {
    TimeList list;
    list.Add(TimeSpan{}, Hours(1), 3);
    list.Add(Hours(1), Hours(3), 4);
    list.SplitAt(Hours(c.at));
    EXPECT_EQ(EntriesOf(list), c.expected) << c.name;
  }
}

TEST(TimeList, AddAfterAGapLeavesTheGapAtZero) {
  TimeList list;
  list.Add(Hours(1), Hours(2), 5);
  EXPECT_EQ(EntriesOf(list), (std::vector<TimeListEntry>{{Hours(1), 0}, {Hours(1), 5}}));
}

TEST(TimeList, NegativeOffsetsCountAsZero) {
  TimeList list;
  // Only the part from the reference moment on counts, so the segment is one hour long, not three.
  list.Add(Hours(-2), Hours(1), 2);
  EXPECT_EQ(EntriesOf(list), (std::vector<TimeListEntry>{{Hours(1), 2}}));
  list.Add(Hours(-3), Hours(-1), 7);  // wholly before the reference moment
  EXPECT_EQ(EntriesOf(list), (std::vector<TimeListEntry>{{Hours(1), 2}}));
}

// Both operations must return before splitting anything: a range from 5 h to 5 h would otherwise
// lengthen the list, and one at 0.5 h would cut the single segment in two.
TEST(TimeList, EmptyRangesLeaveTheListAsItIs) {
  struct Case {
    const char* name;
    double from, till;
  };
  const Case cases[] = {
      {"from equals till past the end", 5, 5},
      {"till before from", 2.5, 0.5},
      {"inside a segment, zero long", 0.5, 0.5},
      {"wholly before the reference moment", -3, -1},
  };
  for (const Case& c : cases) {
    TimeList list;
    list.Add(TimeSpan{}, Hours(1), 3);
    list.Add(Hours(c.from), Hours(c.till), 7);
    list.Multiply(Hours(c.from), Hours(c.till), 2);
    EXPECT_EQ(EntriesOf(list), (std::vector<TimeListEntry>{{Hours(1), 3}})) << c.name;
  }
}

TEST(TimeList, MultiplyRangeTouchesOnlyThatRange) {
  TimeList list;
  list.Add(TimeSpan{}, Hours(3), 1);
  list.Multiply(Hours(1), Hours(3), 0.5f);
  EXPECT_EQ(EntriesOf(list), (std::vector<TimeListEntry>{{Hours(1), 1}, {Hours(2), 0.5f}}));
}

// A boost of 0 or less means no change, not a product of 0. The skipped stretches cause no cuts
// either, so [2 h, 4 h) remains one segment of two hours.
TEST(TimeList, MultiplyByListSkipsStretchesAtZeroOrBelow) {
  TimeList list;
  list.Add(TimeSpan{}, Hours(4), 1);
  TimeList boosts;
  boosts.Add(Hours(1), Hours(2), 2);   // [0, 1 h) stays 0
  boosts.Add(Hours(3), Hours(4), -1);  // [2 h, 3 h) is 0, [3 h, 4 h) is -1
  list.Multiply(boosts);
  EXPECT_EQ(EntriesOf(list),
            (std::vector<TimeListEntry>{{Hours(1), 1}, {Hours(1), 2}, {Hours(2), 1}}));
}

TEST(TimeList, PrintOutListsEverySegment) {
  TimeList list;
  EXPECT_EQ(list.PrintOut(), "Timetable : Count : 0");
  list.Add(TimeSpan{}, Hours(1), 1);
  // Ends at 26.5 hours, printed as 1.02:30:00 with the days before a dot. The printed start and
  // end are running sums of the lengths.
  list.Add(Hours(1), Hours(26.5), 0.5f);
  EXPECT_EQ(list.PrintOut(),
            "Timetable : Count : 2\n"
            "#### 00:00:00 -> 01:00:00 1\n"
            "#### 01:00:00 -> 1.02:30:00 0.5");
}

}  // namespace
}  // namespace varnok
