// The mini-game's tutorial commands: their blobs by version, what they reach in the running
// session, and the check the content tool makes of authored scripted rounds.
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <vector>

#include "game/minigame/symbol_match_commands.h"
#include "game/minigame/symbol_match_session.h"
#include "minigame_fixture.h"
#include "statemachine/command_util.h"
#include "statemachine/state_machine.h"
#include "support/hex_bytes.h"
#include "support/log_capture.h"

namespace varnok::minigame {
namespace {

using statemachine::DatastreamWithObjects;
using statemachine::ObjectKind;
using statemachine::ObjectRef;

// The name has to match what SymbolSet gives its symbols, since SymbolResolver looks them up by
// it: symbolRef(3) names "symbol_3", whose id is "s3".
ObjectRef symbolRef(int i) { return ObjectRef(ObjectKind::SymbolConfig, "symbol_" + std::to_string(i)); }

std::vector<ObjectRef> refs(std::initializer_list<int> indexes) {
  std::vector<ObjectRef> out;
  for (int i : indexes) out.push_back(symbolRef(i));
  return out;
}

// Resolves "symbol:symbol_N" to the fixture's symbols.
class SymbolResolver final : public statemachine::IObjectResolver {
 public:
  // Registers itself as the one global resolver for as long as it lives, so a test keeps a single
  // instance on the stack. The map holds raw pointers into the set, which therefore has to be
  // declared before the resolver and outlive it.
  explicit SymbolResolver(const testing::SymbolSet& set) {
    for (const auto& symbol : set.owned) byName[symbol->name] = symbol.get();
    statemachine::SetObjectResolver(this);
  }
  ~SymbolResolver() override { statemachine::SetObjectResolver(nullptr); }
  // A reference of another kind or with an unknown name gives an empty std::any. A hit holds a
  // pointer to const, and std::any_cast matches that exact type, so changing the map's value type
  // changes what a caller has to cast to.
  std::any Find(const ObjectRef& ref) const override {
    const auto found = byName.find(ref.Name());
    if (ref.Kind() != ObjectKind::SymbolConfig || found == byName.end()) return {};
    return found->second;
  }

 private:
  std::map<std::string, const balancing::SymbolMatchSymbolConfig*> byName;
};

// Stands in as the current session from construction to destruction. The scope of the variable
// thus decides whether a command finds a running session.
class RecordingSession final : public ISymbolMatchSession {
 public:
  RecordingSession() { SetCurrent(this); }
  ~RecordingSession() override { SetCurrent(nullptr); }
  void StartTutorial(const Symbols& board, const Symbols& code) override {
    // Copies the two pointer lists, so they can be checked after the call; the symbols themselves
    // still belong to the SymbolSet.
    starts.push_back({board, code});
  }
  void ResumeGame() override { ++resumes; }
  std::vector<std::pair<Symbols, Symbols>> starts;
  int resumes = 0;
};

TEST(SymbolMatchCommands, SetTutorialBlobsByVersion) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<ObjectRef> objects;
    bool read;
    std::vector<ObjectRef> board;
    std::vector<ObjectRef> code;
    std::string error;
  };
  // The bytes are little-endian 32-bit numbers: version, board count, code count. The symbols
  // travel beside them in one list, board first: with counts 3 and 2, refs 4 1 7 0 1 split into
  // board 4 1 7 and code 0 1.
  const Case cases[] = {
      {"version 2 with its lists", "02 00 00 00 03 00 00 00 02 00 00 00",
       refs({4, 1, 7, 0, 1}), true, refs({4, 1, 7}), refs({0, 1}), ""},
      {"version 2 with empty lists", "02 00 00 00 00 00 00 00 00 00 00 00", {}, true, {}, {}, ""},
      {"version 1 reads as empty lists", "01 00 00 00", {}, true, {}, {}, ""},
      {"an unknown version keeps the lists", "03 00 00 00 01 00 00 00 00 00 00 00", refs({2}),
       false, refs({9}), refs({8}), "[ERR] [Statemachine] Unknown SymbolMatchSetTutorial data blob version: 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    varnok::testing::LogCapture log;
    SymbolMatchSetTutorialCmd command;
    // Values no blob here contains, so the outcome shows what the read did: versions 1 and 2 must
    // replace them, even with empty lists, while an unknown version must leave them as they are.
    command.board = refs({9});
    command.code = refs({8});
    DatastreamWithObjects stream(varnok::testing::Bytes(c.bytes), c.objects);
    EXPECT_EQ(command.Deserialize(stream), c.read);
    EXPECT_EQ(command.board, c.board);
    EXPECT_EQ(command.code, c.code);
    EXPECT_EQ(log.Errors(), c.error.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.error});
  }
}

TEST(SymbolMatchCommands, SetTutorialWritesVersion2AndASideListThatReadsBack) {
  RegisterMiniGameCommands();
  SymbolMatchSetTutorialCmd command;
  command.board = refs({0, 1, 2, 3, 4, 5, 6, 7});
  command.code = refs({6, 2, 4, 0});
  DatastreamWithObjects stream;
  command.Serialize(stream);
  EXPECT_EQ(varnok::testing::Hex(stream.Bytes()), "02 00 00 00 08 00 00 00 04 00 00 00");
  // The side list is the board followed by the code with nothing between them; only the counts 8
  // and 4 in the bytes tell a reader where to split it.
  std::vector<ObjectRef> expectedObjects = command.board;
  expectedObjects.insert(expectedObjects.end(), command.code.begin(), command.code.end());
  EXPECT_EQ(stream.Objects(), expectedObjects);

  std::vector<ObjectRef> objects;
  // The same command once more, now through CommandUtil, which has to find the concrete type again
  // from the blob. The cast below gives null if it comes back as another command.
  const auto blob = statemachine::CommandUtil::SerializeCommand(command, objects);
  ASSERT_TRUE(blob);
  const auto read = statemachine::CommandUtil::DeserializeCommand(*blob, objects);
  const auto* back = dynamic_cast<const SymbolMatchSetTutorialCmd*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->board, command.board);
  EXPECT_EQ(back->code, command.code);
}

TEST(SymbolMatchCommands, ResumeBlobIsItsVersionAlone) {
  ResumeMinigameCmd command;
  DatastreamWithObjects out;
  command.Serialize(out);
  EXPECT_EQ(varnok::testing::Hex(out.Bytes()), "01 00 00 00");
  DatastreamWithObjects in(varnok::testing::Bytes("01 00 00 00"), {});
  EXPECT_TRUE(command.Deserialize(in));
  // Nothing may stay unread, or the four bytes would hold more than the version.
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(SymbolMatchCommands, TheCommandsReachTheRunningSessionOnceAndNothingWithoutOne) {
  testing::SymbolSet symbols;
  // Has to be alive while the machine runs, because the command holds references by name and the
  // session expects real symbols.
  SymbolResolver resolver(symbols);
  std::vector<std::unique_ptr<statemachine::ICommand>> script;
  auto set = std::make_unique<SymbolMatchSetTutorialCmd>();
  set->board = refs({0, 1, 2, 3, 4, 5, 6, 7});
  set->code = refs({6, 2, 4, 0});
  script.push_back(std::move(set));
  script.push_back(std::make_unique<ResumeMinigameCmd>());
  {
    RecordingSession session;
    statemachine::StateMachine machine(std::move(script));
    machine.processCurrentCommand();
    // Further down a single call finishes a script of two commands, so this second call would show
    // up as a second start or resume if a command ran again.
    machine.processCurrentCommand();
    ASSERT_EQ(session.starts.size(), 1u);
    ASSERT_EQ(session.starts[0].first.size(), 8u);
    // Position 3 of the board and position 0 of the code show that both lists arrive resolved and
    // in the authored order.
    EXPECT_EQ(session.starts[0].first[3]->id, "s3");
    ASSERT_EQ(session.starts[0].second.size(), 4u);
    EXPECT_EQ(session.starts[0].second[0]->id, "s6");
    EXPECT_EQ(session.resumes, 1);
  }
  // Outside the mini-game scene both commands do nothing and still finish.
  std::vector<std::unique_ptr<statemachine::ICommand>> again;
  again.push_back(std::make_unique<SymbolMatchSetTutorialCmd>());
  again.push_back(std::make_unique<ResumeMinigameCmd>());
  statemachine::StateMachine machine(std::move(again));
  // The session above went out of scope and cleared the current one. One call must still get
  // through both commands, so neither may wait for a session to appear.
  machine.processCurrentCommand();
  EXPECT_TRUE(machine.IsFinished());
}

}  // namespace
}  // namespace varnok::minigame
