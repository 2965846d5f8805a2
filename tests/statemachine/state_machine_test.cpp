/*
 * Runs StateMachine over short scripts and checks in which order it enters, updates and exits
 * their commands. Recording commands write into a trace owned by the fixture, while conditions
 * read a shared store of flags that the tests set between calls; one call of processCurrentCommand
 * stands for one frame. The last two tests start from CommandList instead, where commands are
 * stored encoded, and cover decoding a fresh set for a run and checking a list without running it.
 */
#include "statemachine/state_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "fixtures.h"
#include "util/base64.h"
#include "statemachine/command_list.h"
#include "statemachine/command_util.h"
#include "statemachine/flow_control_commands.h"
#include "support/log_capture.h"

namespace com::varnokgames::statemachine {
namespace {

using testing::Flags;
using testing::TraceCmd;
using Trace = std::vector<std::string>;

// Traces the calls the interpreter makes on a real command.
class SpyCmd : public ICommand {
 public:
  // The trace is held by reference and must outlive the command; the fixture's member does, since
  // the machines are local to the test bodies.
  SpyCmd(Trace& trace, std::string name, std::unique_ptr<ICommand> inner)
      : trace(trace), name(std::move(name)), inner(std::move(inner)) {}

  void Serialize(DatastreamWithObjects& stream) override { inner->Serialize(stream); }
  bool Deserialize(DatastreamWithObjects& stream) override { return inner->Deserialize(stream); }
  void OnEnter(StateMachineContext& context) override {
    // Recorded before the call is passed on, so the trace keeps the order of calls even if the
    // inner command sets off more of them.
    trace.push_back(name + ":enter");
    inner->OnEnter(context);
  }
  void Update(StateMachineContext& context) override {
    trace.push_back(name + ":update");
    inner->Update(context);
  }
  void OnExit(StateMachineContext& context) override {
    trace.push_back(name + ":exit");
    inner->OnExit(context);
  }
  // Not traced, so the expected traces don't depend on how often the machine asks.
  bool isFinished() const override { return inner->isFinished(); }
  void VisitFields(FieldVisitor& visitor) override { inner->VisitFields(visitor); }

 private:
  Trace& trace;
  std::string name;
  std::unique_ptr<ICommand> inner;
};

// Clears a flag when it runs; finished at once.
class ClearFlagCmd : public TraceCmd {
 public:
  ClearFlagCmd(Trace& trace, std::string flag) : TraceCmd(trace, "clear"), flag(std::move(flag)) {}
  void Update(StateMachineContext& context) override {
    TraceCmd::Update(context);
    // Without this the wait would hold again at once on the next pass, and a loop would spin
    // within a single frame until it hit the command limit.
    Flags()[flag] = false;
  }

 private:
  std::string flag;
};

std::unique_ptr<ICommand> label(const std::string& name) {
  auto command = std::make_unique<LabelCmd>();
  command->name = name;
  return command;
}

// Leaves the conditions empty, which makes the jump unconditional.
std::unique_ptr<ICommand> jump(const std::string& name) {
  auto command = std::make_unique<JumpCmd>();
  command->name = name;
  return command;
}

std::unique_ptr<ICommand> waitFor(const std::string& flag) {
  auto command = std::make_unique<WaitForConditionCmd>();
  command->conditions.Add(testing::FlagHolder(flag));
  return command;
}

// Builds the list by push_back because an initializer list hands out const elements, from which a
// unique_ptr can't be moved. The comma fold runs from left to right, so the script has the order
// of the arguments.
template <class... Commands>
std::vector<std::unique_ptr<ICommand>> script(Commands... commands) {
  std::vector<std::unique_ptr<ICommand>> list;
  (list.push_back(std::move(commands)), ...);
  return list;
}

// Returns the trace and empties it in one step, so the next check sees just the calls made since
// this one.
Trace take(Trace& trace) { return std::exchange(trace, {}); }

class StateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::RegisterFixtures();
    // The flags live outside the fixture object, so values from an earlier test would otherwise
    // still be set.
    Flags().clear();
  }
  Trace trace;
};

TEST_F(StateMachineTest, FinishedCommandsChainWithinOneFrame) {
  // a and b finish with their first update; c is given 2 and needs a second one, which is what
  // ends the first frame.
  StateMachine machine(script(std::make_unique<TraceCmd>(trace, "a"),
                              std::make_unique<TraceCmd>(trace, "b"),
                              std::make_unique<TraceCmd>(trace, "c", 2)));
  EXPECT_EQ(take(trace), Trace{"a:enter"});  // entered at construction, not yet updated
  EXPECT_EQ(machine.CommandIndex(), 0);

  machine.processCurrentCommand();
  EXPECT_EQ(take(trace),
            (Trace{"a:update", "a:exit", "b:enter", "b:update", "b:exit", "c:enter", "c:update"}));
  EXPECT_EQ(machine.CommandIndex(), 2);
  EXPECT_FALSE(machine.IsFinished());

  machine.processCurrentCommand();
  EXPECT_EQ(take(trace), (Trace{"c:update", "c:exit"}));
  EXPECT_TRUE(machine.IsFinished());
  // After the last command the index equals the number of commands, and further calls do nothing.
  EXPECT_EQ(machine.CommandIndex(), 3);
  machine.processCurrentCommand();
  EXPECT_TRUE(trace.empty());
}

TEST_F(StateMachineTest, EmptyScriptIsFinishedAtOnce) {
  StateMachine machine({});
  EXPECT_TRUE(machine.IsFinished());
  EXPECT_EQ(machine.CommandIndex(), 0);
  machine.processCurrentCommand();
  EXPECT_TRUE(machine.IsFinished());
}

TEST_F(StateMachineTest, LoopJumpsBackToTheLabelItselfAndRunsTheWaitAgain) {
  // The label is wrapped in a SpyCmd, so a cast to LabelCmd would not find it; the jump has to
  // work through the calls that the wrapper passes on.
  StateMachine machine(script(std::make_unique<SpyCmd>(trace, "label", label("a")),
                              std::make_unique<SpyCmd>(trace, "wait", waitFor("go")),
                              std::make_unique<ClearFlagCmd>(trace, "go"),
                              std::make_unique<SpyCmd>(trace, "jump", jump("a"))));
  machine.processCurrentCommand();
  EXPECT_EQ(take(trace),
            (Trace{"label:enter", "label:update", "label:exit", "wait:enter", "wait:update"}));
  machine.processCurrentCommand();  // the condition does not hold yet
  EXPECT_EQ(take(trace), Trace{"wait:update"});

  // Several passes show that nothing is used up by looping. In each pass the wait finishes, the
  // flag is cleared, the jump leads back to the label, and the wait is entered anew and stops at
  // index 1 because go is false again.
  for (int pass = 0; pass < 3; ++pass) {
    Flags()["go"] = true;
    machine.processCurrentCommand();
    EXPECT_EQ(take(trace),
              (Trace{"wait:update", "wait:exit", "clear:enter", "clear:update", "clear:exit",
                     "jump:enter", "jump:update", "jump:exit", "label:enter", "label:update",
                     "label:exit", "wait:enter", "wait:update"}));
    EXPECT_EQ(machine.CommandIndex(), 1);
  }
}

// The label is in the script but has not run yet when the jump does, so the jump doesn't know it.
// The jump then simply finishes and the next command follows.
TEST_F(StateMachineTest, JumpToALabelFurtherDownIsLoggedAndExecutionContinues) {
  varnok::testing::LogCapture log;
  StateMachine machine(script(jump("later"), std::make_unique<TraceCmd>(trace, "next"),
                              label("later"), std::make_unique<TraceCmd>(trace, "end")));
  machine.processCurrentCommand();
  EXPECT_EQ(trace, (Trace{"next:enter", "next:update", "next:exit", "end:enter", "end:update",
                          "end:exit"}));
  EXPECT_TRUE(machine.IsFinished());
  EXPECT_EQ(log.Errors(), Trace{"[ERR] [Statemachine] Unknown jump label: later"});
}

TEST_F(StateMachineTest, ConditionalJumpIsTakenOnlyWhileItsConditionsHold) {
  auto conditional = std::make_unique<JumpCmd>();
  conditional->name = "top";
  conditional->conditions.Add(testing::FlagHolder("again"));
  StateMachine machine(script(std::make_unique<SpyCmd>(trace, "top", label("top")), waitFor("go"),
                              std::make_unique<ClearFlagCmd>(trace, "go"), std::move(conditional),
                              std::make_unique<TraceCmd>(trace, "end")));
  machine.processCurrentCommand();
  Flags() = {{"go", true}, {"again", true}};
  // Called just to throw away the trace so far, so that the counts below cover a single frame.
  take(trace);
  machine.processCurrentCommand();
  // Exactly one entry: the jump was taken, and the cleared go flag then held the script at the
  // wait instead of letting it go round again.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "top:enter"), 1);
  EXPECT_EQ(machine.CommandIndex(), 1);

  Flags() = {{"go", true}, {"again", false}};
  take(trace);
  machine.processCurrentCommand();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "top:enter"), 0);
  EXPECT_EQ(trace.back(), "end:exit");
  EXPECT_TRUE(machine.IsFinished());
}

TEST_F(StateMachineTest, LoopWithoutAWaitEndsTheFrameAfterTheCommandLimit) {
  varnok::testing::LogCapture log;
  StateMachine machine(script(label("spin"), jump("spin")));
  // The error must not end the script: the machine stays unfinished and runs into the limit again
  // in the next frame. The log keeps its entries, so the count equals the frame number. Whether
  // the frame stops on the label or on the jump is left open.
  for (int frame = 1; frame <= 2; ++frame) {
    machine.processCurrentCommand();
    EXPECT_FALSE(machine.IsFinished());
    EXPECT_GE(machine.CommandIndex(), 0);
    EXPECT_LE(machine.CommandIndex(), 1);
    EXPECT_EQ(log.Count("Script ran 10000 commands in one frame without waiting"), frame);
  }
}

TEST_F(StateMachineTest, ChainUpToTheCommandLimitRunsInOneFrameWithoutError) {
  varnok::testing::LogCapture log;
  std::vector<std::unique_ptr<ICommand>> commands;
  // Exactly as many commands as the limit allows. The last one also finishes the script, so
  // reaching the limit with nothing left to run must not count as an error.
  for (int i = 0; i < StateMachine::MaxCommandsPerFrame; ++i)
    commands.push_back(std::make_unique<TraceCmd>(trace, "c"));
  StateMachine machine(std::move(commands));
  machine.processCurrentCommand();
  EXPECT_TRUE(machine.IsFinished());
  EXPECT_TRUE(log.Errors().empty());
}

// Encodes a command the way a list stores it. Serializing fills objects as a side effect, so it
// has to happen before the holder is built. The holder is made from the encoded data, so the
// command may be a temporary.
GenericCommand holderOf(ICommand& command) {
  std::vector<ObjectRef> objects;
  auto data = CommandUtil::SerializeCommandBase64(command, objects);
  return GenericCommand(data.value(), objects);
}

TEST_F(StateMachineTest, EveryRunGetsFreshCommandsAndAnUndecodableEntryKeepsItsPlace) {
  const std::string unknown = varnok::EncodeBase64(testing::Bytes().str("FUTURE-COMMAND").i32(1).data);
  CommandList list;
  list.commands.push_back(holderOf(*waitFor("go")));
  list.commands.emplace_back(unknown, std::vector<ObjectRef>{});
  list.commands.push_back(holderOf(*label("after")));

  varnok::testing::LogCapture log;
  auto firstRun = list.GetCommandList();
  ASSERT_EQ(firstRun.size(), 3u);
  EXPECT_EQ(log.Count("Unknown Command UUID: FUTURE-COMMAND"), 1);
  // The unknown entry is replaced by a command that is already finished. The machine steps over
  // it, and the entries after it keep their index.
  EXPECT_TRUE(firstRun[1]->isFinished());
  EXPECT_NE(dynamic_cast<LabelCmd*>(firstRun[2].get()), nullptr);

  StateMachine first(std::move(firstRun));
  Flags()["go"] = true;
  first.processCurrentCommand();
  EXPECT_TRUE(first.IsFinished());

  // The flag has to be reset, or the second wait would finish too and the test could not tell a
  // fresh command from a reused one.
  Flags()["go"] = false;
  StateMachine second(list.GetCommandList());
  second.processCurrentCommand();
  EXPECT_FALSE(second.IsFinished());  // the wait of the first run does not carry over
  EXPECT_EQ(second.CommandIndex(), 0);
  EXPECT_EQ(log.Count("Unknown Command UUID: FUTURE-COMMAND"), 2);  // once per load
}

TEST_F(StateMachineTest, SanityCheckReportsDuplicateLabelsAndJumpsToLabelsNotInTheList) {
  CommandList list;
  // The jump to "later" stands before its label and is not reported: this check looks at whether a
  // label is in the list, not at whether it comes first. The second "a" gives one report, and so
  // does "missing".
  for (auto& command :
       script(jump("later"), label("a"), label("a"), jump("missing"), label("later"), jump("a")))
    list.commands.push_back(holderOf(*command));
  std::vector<std::string> found;
  const CheckLog log = [&](std::string_view owner, std::string_view message) {
    found.push_back(std::string(owner) + " | " + std::string(message));
  };
  EXPECT_FALSE(list.SanityCheck("Tutorial_Intro", log));
  EXPECT_EQ(found, (std::vector<std::string>{
                       "Tutorial_Intro | Duplicate Label in CommandList: a",
                       "Tutorial_Intro | JumpCmd references unknown label: missing",
                   }));

  CommandList clean;
  for (auto& command : script(label("a"), waitFor("go"), jump("a")))
    clean.commands.push_back(holderOf(*command));
  // The callback captured found by reference, so emptying it lets the same callback serve the
  // second list.
  found.clear();
  EXPECT_TRUE(clean.SanityCheck("Tutorial_Clean", log));
  EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace com::varnokgames::statemachine
