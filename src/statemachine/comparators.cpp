/*
 * Decides whether two numbers, two versions or a flag satisfy a stored comparator. Numbers and
 * parsed versions are first reduced to one ordering, which applyOrdering then tests against the
 * comparator's number. The name tables pair the same numbers with their readable names.
 */
#include "statemachine/comparators.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <compare>
#include <optional>

namespace com::varnokgames::statemachine::conditions {
namespace {

// The numbers must agree with both ordering enumerations and with the cases in applyOrdering.
constexpr std::array<EnumName, 5> orderNames{{
    {0, "less"},
    {1, "lessOrEqual"},
    {2, "equals"},
    {3, "greaterOrEqual"},
    {4, "greater"},
}};

constexpr std::array<EnumName, 2> booleanNames{{{0, "isTrue"}, {1, "isFalse"}}};

// Both comparators share the numbering of the five orderings.
bool applyOrdering(int32_t comp, std::partial_ordering order) {
  // An unordered result, as NaN gives, fails all five tests, so not even "equals" holds for NaN
  // against itself.
  switch (comp) {
    case 0: return order < 0;
    case 1: return order <= 0;
    case 2: return order == 0;
    case 3: return order >= 0;
    case 4: return order > 0;
    default: return false;
  }
}

template <class T>
bool compareNumbers(NumericComparator comp, T a, T b) {
  return applyOrdering(static_cast<int32_t>(comp), a <=> b);
}

// Parsed components consist of digits only, so none can collide with this value.
constexpr int32_t missingComponent = -1;
using Version = std::array<int32_t, 4>;

std::optional<Version> parseVersion(std::string_view text) {
  Version version;
  version.fill(missingComponent);
  size_t count = 0;
  size_t start = 0;
  while (true) {
    if (count == version.size()) return std::nullopt;
    // Without a further dot the part runs to the end of the text.
    const size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view part = text.substr(start, dot - start);
    // Refuses an empty text, "1..2" and a trailing dot as in "1.".
    if (part.empty()) return std::nullopt;
    // Keeps out the minus sign, which from_chars would accept.
    for (char c : part)
      if (c < '0' || c > '9') return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // A component above 2147483647 ends here as out of range.
    if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
    version[count++] = value;
    if (dot == text.size()) break;
    start = dot + 1;
  }
  if (count < 2) return std::nullopt;
  return version;
}

}  // namespace

bool Compare(NumericComparator comp, int32_t a, int32_t b) { return compareNumbers(comp, a, b); }
bool Compare(NumericComparator comp, int64_t a, int64_t b) { return compareNumbers(comp, a, b); }
bool Compare(NumericComparator comp, float a, float b) { return compareNumbers(comp, a, b); }
bool Compare(NumericComparator comp, double a, double b) { return compareNumbers(comp, a, b); }

bool Compare(VersionComparator comp, std::string_view a, std::string_view b) {
  const auto left = parseVersion(a);
  const auto right = parseVersion(b);
  if (!left || !right) return false;
  // The first differing component decides: "1.10" is greater than "1.9" because 10 > 9.
  return applyOrdering(static_cast<int32_t>(comp), *left <=> *right);
}

bool Compare(BooleanComparator comp, bool value) {
  switch (comp) {
    case BooleanComparator::isTrue: return value;
    case BooleanComparator::isFalse: return !value;
    default: return false;
  }
}

std::span<const EnumName> NumericComparatorNames() { return orderNames; }
std::span<const EnumName> VersionComparatorNames() { return orderNames; }
std::span<const EnumName> BooleanComparatorNames() { return booleanNames; }

}  // namespace com::varnokgames::statemachine::conditions
