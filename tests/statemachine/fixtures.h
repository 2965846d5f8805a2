// Test-only commands and conditions, and a byte builder that spells blobs out by hand.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "statemachine/command.h"
#include "statemachine/condition.h"
#include "statemachine/condition_list.h"
#include "statemachine/state_machine.h"

namespace com::varnokgames::statemachine::testing {

// Little-endian bytes in the blob format, written independently of DataStream.
class Bytes {
 public:
  Bytes& u8(uint8_t v) {
    data.push_back(v);
    return *this;
  }
  Bytes& i32(int32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  Bytes& i64(int64_t v) {
    for (int i = 0; i < 8; ++i) data.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    return *this;
  }
  Bytes& str(std::string_view s) {
    u8(1).i32(int32_t(s.size()));
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& nullStr() { return u8(0); }
  Bytes& raw(const std::vector<uint8_t>& bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  std::vector<uint8_t> data;
};

// Flags that FlagCondition reads; tests set them between frames.
std::map<std::string, bool>& Flags();

// True while Flags()[flag] is; points at `target` through the side list. Version 2 writes flag
// and target, version 1 (still read) has the flag only.
class FlagCondition : public conditions::ICondition {
 public:
  static constexpr conditions::ConditionDefinition Definition{
      "0D5E4C1A-7F7B-4E55-9C1E-6A3E2C1B0F01", "Test/Flag"};
  static constexpr std::string_view Uuid = Definition.uuid;

  bool Evaluate() const override;
  void Serialize(DatastreamWithObjects& stream) const override;
  bool Deserialize(DatastreamWithObjects& stream) override;
  void VisitFields(FieldVisitor& visitor) override;

  std::optional<std::string> flag;
  ObjectRef target;
};

// A command with a field of every kind the script form knows; finished at once.
class EveryFieldCmd : public ICommand {
 public:
  static constexpr CommandDefinition Definition{"0D5E4C1A-7F7B-4E55-9C1E-6A3E2C1B0F02",
                                                "Test/Every Field"};

  void Serialize(DatastreamWithObjects& stream) override;
  bool Deserialize(DatastreamWithObjects& stream) override;
  void OnEnter(StateMachineContext&) override {}
  void Update(StateMachineContext&) override {}
  void OnExit(StateMachineContext&) override {}
  bool isFinished() const override { return true; }
  void VisitFields(FieldVisitor& visitor) override;

  std::optional<std::string> text;
  bool flag = false;
  int32_t number = 0;
  double amount = 0;
  int32_t mode = 0;  // "off" 0, "on" 1
  std::vector<std::optional<std::string>> ids;
  ObjectRef screen;
  std::vector<ObjectRef> screens;
  conditions::ConditionList conditions;
  std::vector<conditions::ConditionList> alternatives;
};

// Adds the test classes to the registries (again is harmless).
void RegisterFixtures();

// Records its calls into a shared trace as "name:enter", "name:update", "name:exit"; finished
// after `updatesToFinish` updates. Not registered: it only ever runs.
class TraceCmd : public ICommand {
 public:
  TraceCmd(std::vector<std::string>& trace, std::string name, int updatesToFinish = 1)
      : trace(trace), name(std::move(name)), updatesToFinish(updatesToFinish) {}

  void Serialize(DatastreamWithObjects&) override {}
  bool Deserialize(DatastreamWithObjects&) override { return true; }
  void OnEnter(StateMachineContext&) override { trace.push_back(name + ":enter"); }
  void Update(StateMachineContext&) override {
    trace.push_back(name + ":update");
    ++updates;
  }
  void OnExit(StateMachineContext&) override { trace.push_back(name + ":exit"); }
  bool isFinished() const override { return updates >= updatesToFinish; }
  void VisitFields(FieldVisitor&) override {}

 private:
  std::vector<std::string>& trace;
  std::string name;
  int updatesToFinish;
  int updates = 0;
};

// The Base64 blob of a condition or command, with its side list.
conditions::GenericCondition Holder(const conditions::ICondition& condition);
conditions::GenericCondition FlagHolder(const std::string& flag, ObjectRef target = {});

}  // namespace com::varnokgames::statemachine::testing
