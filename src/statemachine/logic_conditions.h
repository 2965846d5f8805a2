// The generic conditions: an OR of condition lists, and a test of the running platform.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "statemachine/comparators.h"
#include "statemachine/condition.h"
#include "statemachine/condition_list.h"

namespace com::varnokgames::statemachine::conditions {

// True when at least one of its lists holds (asked in order up to the first that does); no
// lists gives false.
class OrCondition : public ICondition {
 public:
  static constexpr ConditionDefinition Definition{"C4F58B84-D4A8-4A50-B6C0-613FFD6AA0C5",
                                                  "Or Condition"};

  bool Evaluate() const override;
  void Serialize(DatastreamWithObjects& stream) const override;
  bool Deserialize(DatastreamWithObjects& stream) override;
  void VisitFields(FieldVisitor& visitor) override;

  std::optional<std::string> internalId;
  std::vector<ConditionList> conditions;
};

// Whether the running platform is `platform` (a number of the platform table), through `comp`.
class PlatformCondition : public ICondition {
 public:
  static constexpr ConditionDefinition Definition{"74EE7796-1507-41E4-9798-1BDC34117EDC",
                                                  "Platform Condition"};

  bool Evaluate() const override;
  void Serialize(DatastreamWithObjects& stream) const override;
  bool Deserialize(DatastreamWithObjects& stream) override;
  void VisitFields(FieldVisitor& visitor) override;

  BooleanComparator comp = BooleanComparator::isTrue;
  int32_t platform = 0;
};

}  // namespace com::varnokgames::statemachine::conditions
