/*
 * Pins the binary form of commands and conditions byte by byte, together with the errors logged
 * when a blob cannot be read. A blob begins with the uuid by which the registry finds the class,
 * followed by that class's own data; object references travel beside the bytes in a side list, and
 * the blob holds only their count. Tests build blobs with Bytes(), decode them and often write
 * them again, which shows how old versions are upgraded. The registries are shared by the whole
 * process, and RegisterFixtures() has to run before flag conditions are used.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "fixtures.h"
#include "util/base64.h"
#include "statemachine/command_list.h"
#include "statemachine/command_registry.h"
#include "statemachine/command_util.h"
#include "statemachine/condition_registry.h"
#include "statemachine/condition_util.h"
#include "statemachine/flow_control_commands.h"
#include "statemachine/logic_conditions.h"
#include "support/log_capture.h"

namespace com::varnokgames::statemachine {
namespace {

using conditions::ConditionList;
using conditions::ConditionUtil;
using conditions::GenericCondition;
using conditions::OrCondition;
using conditions::PlatformCondition;
using testing::Bytes;

constexpr const char* jumpUuid = "F57230E4-9959-4713-916D-01580697CFAA";
constexpr const char* labelUuid = "848F5CF4-C1BC-43DE-BC27-C349C831213C";
constexpr const char* waitUuid = "568AEE7F-2401-4090-BEB5-900BCC4A39AA";
constexpr const char* orUuid = "C4F58B84-D4A8-4A50-B6C0-613FFD6AA0C5";
constexpr const char* platformUuid = "74EE7796-1507-41E4-9798-1BDC34117EDC";

// "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX" in upper-case hexadecimal, Y one of 8, 9, A, B.
bool isGuidText(const std::string& text) {
  // The length is tested first, so the two fixed positions and the loop below can index without
  // leaving the text.
  if (text.size() != 36 || text[14] != '4' ||
      std::string_view("89AB").find(text[19]) == std::string_view::npos)
    return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const bool hex = (text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'F');
    // The four dash positions accept nothing but a dash and the other places nothing but a digit
    // or an upper-case letter up to F.
    if (dash ? text[i] != '-' : !hex) return false;
  }
  return true;
}

// The command is not const because writing can change it: a JumpCmd without an id receives one.
// value() throws when the class cannot be written, so a failure ends the test instead of passing
// as empty bytes. References are collected in objects.
std::vector<uint8_t> encode(ICommand& command, std::vector<ObjectRef>& objects) {
  return CommandUtil::SerializeCommand(command, objects).value();
}

TEST(BlobTest, RegistriesKnowTheFlowControlClassesByUuidAndMenuName) {
  const CommandType* jump = CommandRegistry::GetType(jumpUuid);
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->className, "JumpCmd");
  EXPECT_EQ(jump->menuName, "Flow Control/Jump");
  EXPECT_EQ(CommandRegistry::GetType(labelUuid)->menuName, "Flow Control/Label");
  EXPECT_EQ(CommandRegistry::GetType(waitUuid)->menuName, "Wait/Wait For Condition");
  // The waits mark is part of the registered type, so it can be asked without creating a command.
  EXPECT_TRUE(CommandRegistry::GetType(waitUuid)->waits);
  EXPECT_FALSE(jump->waits);
  EXPECT_EQ(CommandRegistry::GetUUID(typeid(LabelCmd)), labelUuid);
  EXPECT_EQ(CommandRegistry::GetType("00000000-0000-0000-0000-000000000000"), nullptr);
  EXPECT_EQ(conditions::ConditionRegistry::GetType(orUuid)->menuName, "Or Condition");
  EXPECT_EQ(conditions::ConditionRegistry::GetType(platformUuid)->menuName, "Platform Condition");
  EXPECT_EQ(conditions::ConditionRegistry::GetUUID(typeid(PlatformCondition)), platformUuid);
}

TEST(BlobTest, LabelGoldenBlob) {
  LabelCmd label;
  label.name = "a";
  std::vector<ObjectRef> objects;
  // The smallest complete command: uuid, version 1 and the name. Spelled out by hand so that a
  // change of the format fails here even if reading and writing still agree with each other.
  const std::vector<uint8_t> expected = Bytes().str(labelUuid).i32(1).str("a").data;
  EXPECT_EQ(encode(label, objects), expected);
  EXPECT_TRUE(objects.empty());

  auto decoded = CommandUtil::DeserializeCommand(expected, {});
  auto* back = dynamic_cast<LabelCmd*>(decoded.get());
  // Stops the test before the pointer is used; decoding returns the base type, and the cast gives
  // null for another class as well as for a failed decode.
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->name, "a");
  EXPECT_EQ(CommandUtil::SerializeCommandBase64(label, objects), varnok::EncodeBase64(expected));
}

TEST(BlobTest, VersionOneJumpDecodesUnconditionalWithANewIdAndWritesVersionThree) {
  // Version 1 holds just the name. The id and the condition list came with the later layouts, so
  // decoding has to supply both.
  const std::vector<uint8_t> v1 = Bytes().str(jumpUuid).i32(1).str("a").data;
  auto decoded = CommandUtil::DeserializeCommand(v1, {});
  auto* jump = dynamic_cast<JumpCmd*>(decoded.get());
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->name, "a");
  EXPECT_EQ(jump->conditions.Count(), 0u);
  ASSERT_TRUE(jump->internalId.has_value());
  EXPECT_TRUE(isGuidText(*jump->internalId)) << *jump->internalId;

  std::vector<ObjectRef> objects;
  // Id, name, then an empty condition list as its version 1 and the count 0. The id is the one
  // made up while decoding, which shows that writing does not replace it.
  const std::vector<uint8_t> v3 =
      Bytes().str(jumpUuid).i32(3).str(*jump->internalId).str("a").i32(1).i32(0).data;
  EXPECT_EQ(encode(*jump, objects), v3);

  auto other = CommandUtil::DeserializeCommand(v1, {});
  // The same bytes give another id on a second decode, so ids are not derived from the content and
  // two old jumps with the same name stay distinct.
  EXPECT_NE(dynamic_cast<JumpCmd*>(other.get())->internalId, jump->internalId);
}

TEST(BlobTest, VersionTwoJumpKeepsItsConditionsAndGetsAnId) {
  // Version 2 has the condition list but no id. The list is its version, the number of holders,
  // and per holder a version, the condition's own Base64 blob and the number of its references.
  const std::vector<uint8_t> v2 = Bytes()
                                      .str(jumpUuid)
                                      .i32(2)
                                      .str("loop")
                                      .i32(1)
                                      .i32(1)  // one holder
                                      .i32(1)
                                      .str("QUJD")
                                      .i32(0)
                                      .data;
  auto decoded = CommandUtil::DeserializeCommand(v2, {});
  auto* jump = dynamic_cast<JumpCmd*>(decoded.get());
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->name, "loop");
  ASSERT_EQ(jump->conditions.Count(), 1u);
  // The holder keeps its text as stored; reading the list does not need the text to be a valid
  // condition.
  EXPECT_EQ(jump->conditions[0].Data(), "QUJD");
  EXPECT_TRUE(isGuidText(jump->internalId.value()));
}

TEST(BlobTest, JumpWithoutIdGetsOneOnWritingAndKeepsIt) {
  JumpCmd jump;
  jump.name = "a";
  std::vector<ObjectRef> objects;
  // Writing creates the missing id and stores it in the command itself, so the second encoding
  // below gives the same bytes. Without that, each save would change the blob and the jump's
  // identity.
  const auto first = encode(jump, objects);
  ASSERT_TRUE(jump.internalId.has_value());
  EXPECT_TRUE(isGuidText(*jump.internalId));
  EXPECT_EQ(encode(jump, objects), first);
  jump.internalId = "";
  encode(jump, objects);
  EXPECT_TRUE(isGuidText(*jump.internalId));
}

TEST(BlobTest, EmptyConditionListHoldsAndEmptyOrDoesNot) {
  ConditionList empty;
  // A list holds when none of its conditions fails, so one without conditions holds. An Or needs
  // at least one list that holds, so without lists it fails.
  EXPECT_TRUE(empty.Evaluate());
  DatastreamWithObjects stream;
  empty.Serialize(stream);
  EXPECT_EQ(stream.Bytes(), Bytes().i32(1).i32(0).data);

  OrCondition orCondition;
  EXPECT_FALSE(orCondition.Evaluate());
  std::vector<ObjectRef> objects;
  const auto bytes = ConditionUtil::SerializeCondition(orCondition, objects).value();
  // Uuid, version 1, a null string and the count of lists, 0. The decoded copy has to fail like
  // the original.
  EXPECT_EQ(bytes, Bytes().str(orUuid).i32(1).nullStr().i32(0).data);
  auto decoded = ConditionUtil::DeserializeCondition(bytes, {});
  ASSERT_NE(decoded, nullptr);
  EXPECT_FALSE(decoded->Evaluate());
}

TEST(BlobTest, OrConditionHoldsWhenOneListHolds) {
  testing::RegisterFixtures();
  // Replaces the whole shared table, so values left by another test do not matter.
  testing::Flags() = {{"yes", true}, {"no", false}};
  OrCondition orCondition;
  orCondition.conditions.resize(2);
  // Conditions within one list must hold together, while one list is enough for the Or. With {no}
  // and {yes} the second list decides; after "no" is added to it, neither list holds.
  orCondition.conditions[0].Add(testing::FlagHolder("no"));
  orCondition.conditions[1].Add(testing::FlagHolder("yes"));
  EXPECT_TRUE(orCondition.Evaluate());
  orCondition.conditions[1].Add(testing::FlagHolder("no"));
  EXPECT_FALSE(orCondition.Evaluate());
  orCondition.conditions.emplace_back();  // an empty list holds
  EXPECT_TRUE(orCondition.Evaluate());
}

TEST(BlobTest, NestedConditionsKeepTheirBlobsAndTheCommandsSideListInOrder) {
  testing::RegisterFixtures();
  const ObjectRef first(ObjectKind::ScreenTemplate, "First");
  const ObjectRef second(ObjectKind::Text, "Second");
  WaitForConditionCmd wait;
  wait.internalId = "W";
  // Each holder brings one reference of its own. Two different ones are used so that a swapped
  // order would be noticed.
  wait.conditions.Add(testing::FlagHolder("f1", first));
  wait.conditions.Add(testing::FlagHolder("f2", second));

  std::vector<ObjectRef> objects;
  const auto bytes = encode(wait, objects);
  // The inner blob holds the uuid, version 2 and the flag's name, but not the target. That one
  // appears only as a count in the holder and as an entry in the side list.
  const std::string flag1 =
      varnok::EncodeBase64(Bytes().str(testing::FlagCondition::Uuid).i32(2).str("f1").data);
  const std::string flag2 =
      varnok::EncodeBase64(Bytes().str(testing::FlagCondition::Uuid).i32(2).str("f2").data);
  Bytes expected;
  expected.str(waitUuid).i32(1).str("W");  // uuid, blob version, internalId
  expected.i32(1).i32(2);                  // condition list version, two holders
  expected.i32(1).str(flag1).i32(1);       // holder version, its blob, one reference
  expected.i32(1).str(flag2).i32(1);
  EXPECT_EQ(bytes, expected.data);
  // The two holders share the command's list, each adding at its end. This order is what allows
  // the counts to be enough for reading.
  EXPECT_EQ(objects, (std::vector<ObjectRef>{first, second}));

  // Needs the same side list again: the first holder takes its one reference from the front and
  // the second takes the next.
  auto decoded = CommandUtil::DeserializeCommand(bytes, objects);
  auto* back = dynamic_cast<WaitForConditionCmd*>(decoded.get());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->conditions.Count(), 2u);
  EXPECT_EQ(back->conditions[0].DataObjects(), std::vector<ObjectRef>{first});
  EXPECT_EQ(back->conditions[1].DataObjects(), std::vector<ObjectRef>{second});
  // Goes one level further and decodes the inner blob, to show that the condition finds its target
  // in its holder's part of the list, not at the start of the command's list.
  const auto* flag = dynamic_cast<const testing::FlagCondition*>(back->conditions[1].Condition());
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->target, second);
}

struct UnknownCase {
  const char* what;
  std::vector<uint8_t> bytes;
  // Chooses the decoder: true for a command blob, false for a condition blob.
  bool command;
  const char* error;
};

TEST(BlobTest, UnknownUuidsAndVersionsAreLoggedWithTheirMessages) {
  // Each blob is well formed up to the one value in question. In the last case the command's
  // version, the list's version and the count of one holder are all valid, and the 9 is the
  // holder's version, so the message has to come from GenericCondition and not from the command
  // around it.
  const std::vector<UnknownCase> cases = {
      {"command uuid", Bytes().str("NOT-A-COMMAND").i32(1).data, true,
       "Unknown Command UUID: NOT-A-COMMAND"},
      {"condition uuid", Bytes().str("NOT-A-CONDITION").data, false,
       "Unknown Condition UUID: NOT-A-CONDITION"},
      {"jump version", Bytes().str(jumpUuid).i32(4).data, true,
       "JumpCmd: Unknown data blob version: 4"},
      {"label version", Bytes().str(labelUuid).i32(0).data, true,
       "LabelCmd: Unknown data blob version: 0"},
      {"wait version", Bytes().str(waitUuid).i32(-7).data, true,
       "WaitForConditionCmd: Unknown data blob version: -7"},
      {"condition list version", Bytes().str(waitUuid).i32(1).nullStr().i32(2).data, true,
       "ConditionList: Unknown data blob version: 2"},
      {"generic condition version",
       Bytes().str(waitUuid).i32(1).nullStr().i32(1).i32(1).i32(9).nullStr().i32(0).data, true,
       "GenericCondition: Unknown data blob version: 9"},
  };
  for (const UnknownCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture per case, so the exact comparison below sees this case's errors alone.
    varnok::testing::LogCapture log;
    // The result of a command is left unchecked because it differs: an unknown uuid has no class
    // to create, while a known class with an unknown version can still return an object with its
    // defaults.
    if (c.command)
      CommandUtil::DeserializeCommand(c.bytes, {});
    else
      EXPECT_EQ(ConditionUtil::DeserializeCondition(c.bytes, {}), nullptr);
    // Compares the whole list, so a second error reported by an enclosing object would fail too.
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{std::string("[ERR] [Statemachine] ") + c.error});
  }
}

TEST(BlobTest, UnknownVersionLeavesDefaultsAndGenericConditionsIgnoreItSilently) {
  varnok::testing::LogCapture log;
  auto label = CommandUtil::DeserializeCommand(Bytes().str(labelUuid).i32(2).str("x").data, {});
  // The "x" after the version is not read: with an unknown version the layout of the rest is
  // unknown too, so the name stays unset.
  EXPECT_FALSE(dynamic_cast<LabelCmd*>(label.get())->name.has_value());

  // Starts as true so that the false below proves the decoder has written it. This is how a caller
  // learns of an unknown version that is not logged.
  bool known = true;
  auto platform = ConditionUtil::DeserializeCondition(
      Bytes().str(platformUuid).i32(2).i32(1).i32(11).data, {}, &known);
  ASSERT_NE(platform, nullptr);
  EXPECT_FALSE(known);
  // The default, not the 11 from the blob: the condition exists, but nothing after the version was
  // taken over.
  EXPECT_EQ(dynamic_cast<PlatformCondition*>(platform.get())->platform, 0);
  auto orCondition = ConditionUtil::DeserializeCondition(Bytes().str(orUuid).i32(5).data, {});
  ASSERT_NE(orCondition, nullptr);
  EXPECT_EQ(log.Errors().size(), 1u);  // only the label's
}

TEST(BlobTest, MalformedBlobsDecodeToNothingWithAnErrorAndNeverCrash) {
  // Each blob ends too early or announces more than it has: a negative string length, a string of
  // 100 characters with one present, a condition count of 0x7FFFFFFF with no data behind it, and a
  // holder claiming 1000 references while the side list is empty. Lengths and counts therefore
  // have to be checked against what is left before memory is reserved for them.
  const std::vector<std::vector<uint8_t>> commandBlobs = {
      {},
      {1},
      Bytes().u8(1).i32(-5).data,
      Bytes().u8(1).i32(1'000'000).data,
      Bytes().str(labelUuid).data,
      Bytes().str(labelUuid).i32(1).u8(1).i32(100).u8('a').data,
      Bytes().str(jumpUuid).i32(3).str("id").str("a").i32(1).data,
      Bytes().str(jumpUuid).i32(3).str("id").str("a").i32(1).i32(0x7FFFFFFF).data,
      Bytes().str(waitUuid).i32(1).nullStr().i32(1).i32(1).i32(1).str("QUJD").i32(1000).data,
  };
  for (const auto& blob : commandBlobs) {
    varnok::testing::LogCapture log;
    EXPECT_EQ(CommandUtil::DeserializeCommand(blob, {}), nullptr) << varnok::EncodeBase64(blob);
    // Has to stop the test on a mismatch, because the next check reads the first entry.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Malformed Command blob: "), std::string::npos)
        << log.Errors()[0];
  }
  // An Or announcing 50 million lists, a list with the count -1, and a platform condition that
  // ends one number too early.
  const std::vector<std::vector<uint8_t>> conditionBlobs = {
      Bytes().str(orUuid).i32(1).nullStr().i32(50'000'000).data,
      Bytes().str(orUuid).i32(1).nullStr().i32(1).i32(1).i32(-1).data,
      Bytes().str(platformUuid).i32(1).i32(0).data,
  };
  for (const auto& blob : conditionBlobs) {
    varnok::testing::LogCapture log;
    EXPECT_EQ(ConditionUtil::DeserializeCondition(blob, {}), nullptr) << varnok::EncodeBase64(blob);
    // The number of errors is not fixed here; at() throws if there is none, which also fails the
    // test.
    EXPECT_NE(log.Errors().at(0).find("Malformed Condition blob: "), std::string::npos);
  }
  varnok::testing::LogCapture log;
  // Three characters cannot be standard Base64, which comes in groups of four. The second text has
  // a space and an exclamation mark, which are outside the alphabet. Both stop before any blob is
  // read.
  EXPECT_EQ(CommandUtil::DeserializeCommandBase64("Zg=", {}), nullptr);
  EXPECT_EQ(ConditionUtil::DeserializeConditionBase64("not base64!", {}), nullptr);
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{
                "[ERR] [Statemachine] Malformed Command blob: not standard Base64",
                "[ERR] [Statemachine] Malformed Condition blob: not standard Base64"}));
}

TEST(BlobTest, UndecodableConditionEvaluatesFalse) {
  varnok::testing::LogCapture log;
  ConditionList list;
  // Valid Base64 and a readable uuid, but no class is registered for it. Adding it is accepted,
  // and the trouble appears only on evaluation.
  list.Add(GenericCondition(varnok::EncodeBase64(Bytes().str("NOPE").data), {}));
  // A condition that cannot be decoded counts as not met, although an empty list would hold, so a
  // broken blob never opens the way it was meant to guard.
  EXPECT_FALSE(list.Evaluate());
  EXPECT_FALSE(list.Evaluate());
  EXPECT_EQ(log.Count("Unknown Condition UUID: NOPE"), 1);  // decoded once per holder
}

// Writes a holder into an enclosing stream and returns the blob it stored there.
std::string storedBlob(const GenericCondition& holder, std::vector<ObjectRef>* objects = nullptr) {
  DatastreamWithObjects stream;
  holder.Serialize(stream);
  // Takes the bytes together with the references: the stream holds the latter in its side list,
  // and the holder reads back as many as its count says.
  DatastreamWithObjects reader(stream.Bytes(), stream.Objects());
  GenericCondition back;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in
  // functions that return void.
  EXPECT_TRUE(back.Deserialize(reader));
  if (objects != nullptr) *objects = back.DataObjects();
  return back.Data();
}

TEST(BlobTest, GenericConditionUpgradesKnownBlobsAndKeepsUndecodableOnesUnchanged) {
  testing::RegisterFixtures();
  const ObjectRef target(ObjectKind::Tutorial, "T");
  // A version-1 flag blob is rewritten as version 2 (which also stores the target).
  const std::string v1 =
      varnok::EncodeBase64(Bytes().str(testing::FlagCondition::Uuid).i32(1).str("f").data);
  std::vector<ObjectRef> objects;
  EXPECT_EQ(storedBlob(GenericCondition(v1, {target}), &objects),
            varnok::EncodeBase64(Bytes().str(testing::FlagCondition::Uuid).i32(2).str("f").data));
  // Version 1 says nothing of a target, so the decoded condition has an empty one. Writing it as
  // version 2 stores that empty reference, and the target passed to the holder is gone.
  EXPECT_EQ(objects, std::vector<ObjectRef>{ObjectRef()});

  // Four reasons for not rewriting: an unregistered uuid, a version 3 of a known class, a known Or
  // whose inner list has the unknown version 2, and text that is not Base64. Writing the decoded
  // object in its place would lose what was not understood, so both the text and the references
  // have to survive.
  const std::vector<std::string> kept = {
      varnok::EncodeBase64(Bytes().str("FUTURE-CONDITION").i32(1).u8(7).data),
      varnok::EncodeBase64(Bytes().str(testing::FlagCondition::Uuid).i32(3).str("f").data),
      varnok::EncodeBase64(Bytes().str(orUuid).i32(1).nullStr().i32(1).i32(2).i32(0).data),
      "not base64",
  };
  for (const std::string& blob : kept) {
    varnok::testing::LogCapture log;
    EXPECT_EQ(storedBlob(GenericCondition(blob, {target}), &objects), blob);
    EXPECT_EQ(objects, std::vector<ObjectRef>{target});
    // Exactly one warning per write, and a warning instead of an error, as nothing was lost.
    EXPECT_EQ(
        log.Count("[WRN] [Statemachine] GenericCondition: keeping a blob that does not decode "
                  "in a known version unchanged"),
        1);
  }
}

// Has no Definition and therefore no uuid. The bodies do nothing; they exist because the class
// must be created once for the attempt to write it.
class NoDefinitionCmd : public ICommand {
 public:
  void Serialize(DatastreamWithObjects&) override {}
  bool Deserialize(DatastreamWithObjects&) override { return true; }
  void OnEnter(StateMachineContext&) override {}
  void Update(StateMachineContext&) override {}
  void OnExit(StateMachineContext&) override {}
  bool isFinished() const override { return true; }
  void VisitFields(FieldVisitor&) override {}
};

class SecondLabelCmd : public LabelCmd {
 public:
  // The same uuid as LabelCmd under another menu name, which makes the clash the check has to
  // report.
  static constexpr CommandDefinition Definition{"848F5CF4-C1BC-43DE-BC27-C349C831213C", "Other"};
};

class SecondPlatformCondition : public PlatformCondition {
 public:
  // Repeats the uuid of PlatformCondition, the counterpart of SecondLabelCmd for the other
  // registry.
  static constexpr conditions::ConditionDefinition Definition{
      "74EE7796-1507-41E4-9798-1BDC34117EDC", "Other"};
};

class NoDefinitionCondition : public conditions::ICondition {
 public:
  bool Evaluate() const override { return true; }
  void Serialize(DatastreamWithObjects&) const override {}
  bool Deserialize(DatastreamWithObjects&) override { return true; }
  void VisitFields(FieldVisitor&) override {}
};

TEST(RegistryTest, DuplicateCheckReportsWithoutChangingTheRegistry) {
  std::vector<std::string> found;
  // Puts owner and message into one text, so both registries can report into the same list and
  // their order can be compared.
  const CheckLog log = [&](std::string_view owner, std::string_view message) {
    found.push_back(std::string(owner) + ": " + std::string(message));
  };
  // Registered before the first check so that the fixtures are covered by it as well.
  testing::RegisterFixtures();
  // True means no duplicates. This has to come before the faulty classes are registered, since
  // they stay in the registry afterwards.
  EXPECT_TRUE(CommandRegistry::CheckDuplicateConditionIds(log));
  EXPECT_TRUE(conditions::ConditionRegistry::CheckDuplicateConditionIds(log));
  EXPECT_TRUE(found.empty());

  // Starts after the fixtures are registered, so their own registration lines do not appear in the
  // comparison below.
  varnok::testing::LogCapture debug;
  CommandRegistry::Register(
      {DescribeCommand<SecondLabelCmd>(), DescribeCommand<NoDefinitionCmd>()});
  conditions::ConditionRegistry::Register({conditions::DescribeCondition<SecondPlatformCondition>(),
                                           conditions::DescribeCondition<NoDefinitionCondition>()});
  // Only the condition with a uuid leaves a debug line. The commands register without one, and so
  // does the condition without a definition; the clash itself is not reported until the check is
  // asked for.
  EXPECT_EQ(debug.Lines(),
            std::vector<std::string>{
                "[DBG] [Statemachine] Registering Condition: SecondPlatformCondition "
                "wit id 74EE7796-1507-41E4-9798-1BDC34117EDC"});

  // The same callback again; found was empty until now, so the list below is the complete output
  // of these two checks, commands first.
  EXPECT_FALSE(CommandRegistry::CheckDuplicateConditionIds(log));
  EXPECT_FALSE(conditions::ConditionRegistry::CheckDuplicateConditionIds(log));
  EXPECT_EQ(
      found,
      (std::vector<std::string>{
          "CommandRegistry: Found Duplicate Assignment of Command Id: " + std::string(labelUuid),
          "CommandRegistry: Command Id: " + std::string(labelUuid) +
              " is used for LabelCmd and SecondLabelCmd",
          "CommandRegistry: NoDefinitionCmd does not have a CommandDefinitionAttribute!",
          "ConditionRegistry: Found Duplicate Assignment of Condition Id: " +
              std::string(platformUuid),
          "ConditionRegistry: Condition Id: " + std::string(platformUuid) +
              " is used for PlatformCondition and SecondPlatformCondition",
          "ConditionRegistry: NoDefinitionCondition does not have a "
          "ConditionDefinitionAttribute!",
      }));
  // The first class keeps the uuid; a class without a definition cannot be written.
  EXPECT_EQ(CommandRegistry::GetType(labelUuid)->className, "LabelCmd");
  // The later class with the same uuid is known to the check but not reached by lookup, so
  // existing blobs still decode to the class they were written from.
  EXPECT_EQ(conditions::ConditionRegistry::GetType(platformUuid)->className, "PlatformCondition");
  EXPECT_EQ(CommandRegistry::GetTypeByClassName("NoDefinitionCmd"), nullptr);
  NoDefinitionCmd orphan;
  std::vector<ObjectRef> objects;
  // Without a uuid there is nothing to begin the blob with, so writing returns no value and logs
  // the class name. The encode helper cannot be used here, because its value() would throw.
  EXPECT_FALSE(CommandUtil::SerializeCommand(orphan, objects).has_value());
  EXPECT_EQ(debug.Errors().back(), "[ERR] [Statemachine] Unknown Command Type: NoDefinitionCmd");
}

}  // namespace
}  // namespace com::varnokgames::statemachine
