// A piecewise-constant value over time offsets from a reference moment: the offline-earnings
// phases and the boost factors over time that the offline simulation walks.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "util/date_time.h"

namespace varnok {

// One segment: it starts where the previous one ends (the first at offset 0) and lasts `span`.
struct TimeListEntry {
  TimeSpan span;
  float value = 0;

  bool operator==(const TimeListEntry&) const = default;
};

class TimeList {
 public:
  std::span<const TimeListEntry> Entries() const { return entries; }

  // Makes `offset` a segment boundary: splits the segment that holds it, or, past the end,
  // appends a segment of value 0 up to it. Offset 0 is always a boundary, and negative offsets
  // are treated as 0 (the list never reaches before its reference moment).
  void SplitAt(TimeSpan offset);
  // Adds `value` to, or multiplies it into, the segments from `from` to `till` after splitting
  // at both ends. Negative offsets count as 0; a range that is empty once clipped (`till` not
  // after `from`) changes nothing, not even a boundary.
  void Add(TimeSpan from, TimeSpan till, float value);
  void Multiply(TimeSpan from, TimeSpan till, float value);
  // Multiplies this list over every segment of `other` whose value is above 0; stretches of
  // `other` at 0 or below leave this list as it is.
  void Multiply(const TimeList& other);

  // The diagnostic table: "Timetable : Count : N", then "#### start -> end value" per segment,
  // one per line, for the caller's logger.
  std::string PrintOut() const;

 private:
  template <class Change>
  void change(TimeSpan from, TimeSpan till, Change apply);

  std::vector<TimeListEntry> entries;
};

}  // namespace varnok
