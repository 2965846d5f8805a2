// The comparators that conditions store (as signed 32-bit) and apply. A stored number outside an
// enumeration compares false.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "statemachine/enum_name.h"

namespace com::varnokgames::statemachine::conditions {

enum class NumericComparator : int32_t {
  less = 0,
  lessOrEqual = 1,
  equals = 2,
  greaterOrEqual = 3,
  greater = 4,
};

enum class VersionComparator : int32_t {
  less = 0,
  lessOrEqual = 1,
  equals = 2,
  greaterOrEqual = 3,
  greater = 4,
};

enum class BooleanComparator : int32_t { isTrue = 0, isFalse = 1 };

// `a` against `b`; equality is exact, and any comparison with NaN is false.
bool Compare(NumericComparator comp, int32_t a, int32_t b);
bool Compare(NumericComparator comp, int64_t a, int64_t b);
bool Compare(NumericComparator comp, float a, float b);
bool Compare(NumericComparator comp, double a, double b);

// Versions of two to four dot-separated non-negative integers, compared component by component;
// a missing component ranks below 0, so "1.2" < "1.2.0". False when either does not parse.
bool Compare(VersionComparator comp, std::string_view a, std::string_view b);

// `isTrue` yields the value, `isFalse` its negation.
bool Compare(BooleanComparator comp, bool value);

std::span<const EnumName> NumericComparatorNames();
std::span<const EnumName> VersionComparatorNames();
std::span<const EnumName> BooleanComparatorNames();

}  // namespace com::varnokgames::statemachine::conditions
