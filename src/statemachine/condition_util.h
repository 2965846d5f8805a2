// Condition blobs: the uuid string, then what the condition writes, with its side list of object
// references; and their standard Base64 text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "statemachine/condition.h"

namespace com::varnokgames::statemachine::conditions {

class ConditionUtil {
 public:
  // A new condition of the class with default fields, or null for an unknown uuid.
  static std::unique_ptr<ICondition> CreateEmpty(std::string_view uuid);

  // Nothing (with an error log) when the class is not registered. `objects` receives the side list.
  static std::optional<std::vector<uint8_t>> SerializeCondition(const ICondition& condition,
                                                                std::vector<ObjectRef>& objects);
  static std::optional<std::string> SerializeConditionBase64(const ICondition& condition,
                                                             std::vector<ObjectRef>& objects);

  // Null, with an error log, for an unknown uuid or a malformed blob. `knownVersion`, when given,
  // tells whether the blob and everything nested in it were in versions this code reads.
  static std::unique_ptr<ICondition> DeserializeCondition(std::span<const uint8_t> bytes,
                                                          const std::vector<ObjectRef>& objects,
                                                          bool* knownVersion = nullptr);
  static std::unique_ptr<ICondition> DeserializeConditionBase64(
      std::string_view text, const std::vector<ObjectRef>& objects, bool* knownVersion = nullptr);
};

}  // namespace com::varnokgames::statemachine::conditions
