// The fields of a command or condition by name and type, walked by the readable script form in
// both directions: printing reads the fields, compiling sets them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "statemachine/enum_name.h"
#include "statemachine/object_ref.h"

namespace com::varnokgames::statemachine {

namespace conditions {
class ConditionList;
}

// Every class lists its stored fields in blob order; names are the classes' field names.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void String(std::string_view name, std::optional<std::string>& value) = 0;
  virtual void Bool(std::string_view name, bool& value) = 0;
  virtual void Int32(std::string_view name, int32_t& value) = 0;
  virtual void Double(std::string_view name, double& value) = 0;
  // Shown by name; a number outside `names` is kept and shown as the number.
  virtual void Enum(std::string_view name, int32_t& value, std::span<const EnumName> names) = 0;
  virtual void Strings(std::string_view name, std::vector<std::optional<std::string>>& values) = 0;
  virtual void Object(std::string_view name, ObjectRef& value) = 0;
  virtual void Objects(std::string_view name, std::vector<ObjectRef>& values) = 0;
  virtual void Conditions(std::string_view name, conditions::ConditionList& value) = 0;
  virtual void ConditionLists(std::string_view name,
                              std::vector<conditions::ConditionList>& values) = 0;

  // An enumeration field of any 32-bit enum type.
  template <class E>
  void EnumField(std::string_view name, E& value, std::span<const EnumName> names) {
    auto number = static_cast<int32_t>(value);
    Enum(name, number, names);
    value = static_cast<E>(number);
  }
};

}  // namespace com::varnokgames::statemachine
