/*
 * Edits a list of segments that store only their lengths, so each pass rebuilds positions by
 * summing spans from offset 0. Range edits clip their bounds, cut the list at both ends, then
 * change whole segments.
 */
#include "util/time_list.h"

#include <algorithm>
#include <sstream>

namespace varnok {
namespace {

TimeSpan notNegative(TimeSpan offset) { return std::max(offset, TimeSpan{}); }

}  // namespace

void TimeList::SplitAt(TimeSpan offset) {
  offset = notNegative(offset);
  TimeSpan start;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (start == offset) return;
    const TimeSpan end = start + entries[i].span;
    if (start < offset && offset < end) {
      // Copied before the insert, which may move the entries. Cutting a 10 s segment at 4 s leaves
      // 4 s and 6 s with this value.
      const float value = entries[i].value;
      entries[i].span = offset - start;
      entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                     TimeListEntry{end - offset, value});
      return;
    }
    start = end;
  }
  // Here start is the list's total length; when offset equals it, no empty segment is added.
  if (start != offset) entries.push_back(TimeListEntry{offset - start, 0});
}

template <class Change>
void TimeList::change(TimeSpan from, TimeSpan till, Change apply) {
  from = notNegative(from);
  till = notNegative(till);
  if (till <= from) return;
  SplitAt(from);
  SplitAt(till);
  TimeSpan start;
  // After both cuts no segment straddles a bound. Segments appended past the old end hold 0, so
  // Add fills them while Multiply leaves them 0.
  for (TimeListEntry& entry : entries) {
    const TimeSpan end = start + entry.span;
    if (from <= start && end <= till) apply(entry.value);
    start = end;
  }
}

void TimeList::Add(TimeSpan from, TimeSpan till, float value) {
  change(from, till, [value](float& current) { current += value; });
}

void TimeList::Multiply(TimeSpan from, TimeSpan till, float value) {
  change(from, till, [value](float& current) { current *= value; });
}

void TimeList::Multiply(const TimeList& other) {
  TimeSpan start;
  for (const TimeListEntry& entry : other.entries) {
    if (entry.value > 0) Multiply(start, start + entry.span, entry.value);
    start = start + entry.span;
  }
}

std::string TimeList::PrintOut() const {
  std::ostringstream text;
  text << "Timetable : Count : " << entries.size();
  TimeSpan start;
  for (const TimeListEntry& entry : entries) {
    const TimeSpan end = start + entry.span;
    text << "\n#### " << FormatTimeSpan(start) << " -> " << FormatTimeSpan(end) << ' ' << entry.value;
    start = end;
  }
  return text.str();
}

}  // namespace varnok
