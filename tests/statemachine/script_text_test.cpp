#include "statemachine/script_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures.h"
#include "support/scratch_directory.h"
#include "util/base64.h"
#include "statemachine/command_util.h"
#include "statemachine/flow_control_commands.h"
#include "statemachine/logic_conditions.h"
#include "statemachine/script_json.h"
#include "support/log_capture.h"

namespace com::varnokgames::statemachine {
namespace {

using testing::Bytes;

// A raw string literal, so escapes such as \x07 and \xFF reach the script compiler as backslash
// sequences. The script text itself therefore stays valid UTF-8 even where a decoded value does
// not. Tests below index the commands by position: 0 is the label, 1 the wait, 2 the EveryFieldCmd
// with its fields filled in, 6 the nan one and 7 the jump. Inserting a command means adjusting
// those numbers.
constexpr std::string_view sample = R"(# The first tutorial.
commands intro {
  LabelCmd name="loop"
  WaitForConditionCmd internalId="WAIT-1" conditions=[
    PlatformCondition comp=isFalse platform=headless
    OrCondition internalId=null conditions=[
      [
        FlagCondition flag="a" target=@screen:Intro
        FlagCondition flag="b" target=@text:"Intro text"
      ]
      []
    ]
  ]
  EveryFieldCmd text="quote \" backslash \\ tab\t newline\n bell\x07 \xC3\xA9" flag=true
    number=-2147483648 amount=0.1 mode=7 ids=["x" null ""]
    screen=@tutorial:Tut_01 screens=[@symbol:S1 null @towerBalancing:Tower_01]
    conditions=[] alternatives=[[] [PlatformCondition comp=isTrue platform=99]]
  EveryFieldCmd amount=-1e300
  EveryFieldCmd amount=inf
  EveryFieldCmd amount=-inf
  EveryFieldCmd amount=nan text="not UTF-8: \xFF \xC3 \xED\xA0\x80"
  JumpCmd internalId="JUMP-1" name="loop" conditions=[FlagCondition flag="again" target=null]
}

conditions "start conditions" {
  PlatformCondition comp=isTrue platform=android
  FlagCondition
}
)";

// The leading :: matters: inside this namespace plain testing means the namespace of the fixtures,
// not GoogleTest's.
class ScriptTextTest : public ::testing::Test {
 protected:
  // GoogleTest runs this before each test of the fixture, so registering the same classes again in
  // one process has to be harmless.
  void SetUp() override { testing::RegisterFixtures(); }
};

std::string jsonOf(std::string_view text) { return ScriptToJson(CompileScript(text)); }

TEST_F(ScriptTextTest, CompiledBlobsSurviveDecompilingAndCompilingAgain) {
  const std::string json = jsonOf(sample);
  const std::string text = DecompileScript(ScriptFromJson(json));
  EXPECT_EQ(jsonOf(text), json) << text;
  EXPECT_EQ(DecompileScript(CompileScript(text)), text);
}

TEST_F(ScriptTextTest, CompiledFieldsAreTheWrittenValues) {
  const Script script = CompileScript(sample);
  ASSERT_EQ(script.size(), 2u);
  EXPECT_EQ(script[1].name, "start conditions");
  // These sizes are asserted, not just expected, because the lines below index into the lists and
  // would read past the end of a shorter one.
  ASSERT_EQ(script[0].commands.commands.size(), 8u);

  const auto& every = script[0].commands.commands[2];
  // References are kept beside the blob in a list of their own, so decoding needs both parts.
  auto command = CommandUtil::DeserializeCommandBase64(every.Data(), every.DataObjects());
  auto* fields = dynamic_cast<testing::EveryFieldCmd*>(command.get());
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->text, "quote \" backslash \\ tab\t newline\n bell\x07 \xC3\xA9");
  EXPECT_TRUE(fields->flag);
  // The lowest 32-bit value must be accepted; the malformed-text test covers the other edge, where
  // 2147483648 is one too many.
  EXPECT_EQ(fields->number, INT32_MIN);
  // Compared exactly on purpose: 0.1 in the text must become the same double as the C++ literal,
  // with no rounding on the way.
  EXPECT_EQ(fields->amount, 0.1);
  EXPECT_EQ(fields->mode, 7);
  // A null entry and an empty string are different values and must stay apart.
  EXPECT_EQ(fields->ids, (std::vector<std::optional<std::string>>{"x", std::nullopt, ""}));
  EXPECT_EQ(fields->screen, ObjectRef(ObjectKind::Tutorial, "Tut_01"));
  // The list holds the single screen first, then the three entries of screens in written order.
  // The null between S1 and Tower_01 takes up a place of its own, so a reference is found by its
  // position.
  EXPECT_EQ(every.DataObjects(),
            (std::vector<ObjectRef>{ObjectRef(ObjectKind::Tutorial, "Tut_01"),
                                    ObjectRef(ObjectKind::SymbolConfig, "S1"), ObjectRef(),
                                    ObjectRef(ObjectKind::TowerBalancing, "Tower_01")}));
  ASSERT_EQ(fields->alternatives.size(), 2u);
  EXPECT_FALSE(fields->alternatives[1].Evaluate());  // platform 99 is nowhere

  // The two flag targets are written inside a list within an OrCondition, yet they end up in the
  // side list of the wait itself, in written order.
  const auto& wait = script[0].commands.commands[1];
  EXPECT_EQ(wait.DataObjects(),
            (std::vector<ObjectRef>{ObjectRef(ObjectKind::ScreenTemplate, "Intro"),
                                    ObjectRef(ObjectKind::Text, "Intro text")}));
  const auto& nan = script[0].commands.commands[6];
  // This command names no references, so an empty side list is enough to decode it.
  auto nanCommand = CommandUtil::DeserializeCommandBase64(nan.Data(), {});
  const auto* nanFields = dynamic_cast<testing::EveryFieldCmd*>(nanCommand.get());
  // NaN compares unequal even to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(nanFields->amount));
  // Three kinds of bad UTF-8 must survive as plain bytes: FF, which can't occur in UTF-8, the lead
  // byte C3 with no continuation byte after it, and ED A0 80, an encoded surrogate.
  EXPECT_EQ(nanFields->text, "not UTF-8: \xFF \xC3 \xED\xA0\x80");
  // A condition written without fields, like the bare FlagCondition, still counts as an entry.
  EXPECT_EQ(script[1].conditions.Count(), 2u);
  EXPECT_FALSE(script[1].conditions.Evaluate());  // the tests run on the desktop default
}

TEST_F(ScriptTextTest, JumpWithoutIdGetsOneThatTheTextThenShows) {
  const Script script = CompileScript(
      "commands c {\n LabelCmd name=\"a\"\n WaitForConditionCmd\n JumpCmd name=\"a\"\n}\n");
  const auto& jump = script[0].commands.commands[2];
  auto decoded = CommandUtil::DeserializeCommandBase64(jump.Data(), {});
  const auto id = dynamic_cast<JumpCmd*>(decoded.get())->internalId.value();
  // 36 characters is the length of a UUID in its usual form: 32 hex digits and 4 hyphens.
  EXPECT_EQ(id.size(), 36u);
  const std::string text = DecompileScript(script);
  EXPECT_NE(text.find("JumpCmd internalId=\"" + id + "\" name=\"a\" conditions=[]"),
            std::string::npos)
      << text;
}

TEST_F(ScriptTextTest, BlobsTheTextCannotShowAsStoredStayRawAndCompileBackUnchanged) {
  varnok::testing::LogCapture log;
  // This blob decodes to a JumpCmd but carries just a name. Shown as a JumpCmd line it would be
  // given an internalId when compiled again and so would change, which is why it has to stay raw.
  const std::string jumpV1 =
      varnok::EncodeBase64(Bytes().str("F57230E4-9959-4713-916D-01580697CFAA").i32(1).str("a").data);
  // With a UUID that no class is registered for, the bytes after it can't be interpreted and have
  // to be carried along untouched.
  const std::string unknownCommand = varnok::EncodeBase64(Bytes().str("FUTURE-COMMAND").i32(3).u8(9).data);
  const std::string unknownCondition = varnok::EncodeBase64(Bytes().str("FUTURE-CONDITION").i32(1).data);
  // A readable wait that holds an unknown condition with a side-list entry.
  const std::string wait = varnok::EncodeBase64(Bytes()
                                            .str("568AEE7F-2401-4090-BEB5-900BCC4A39AA")
                                            .i32(1)
                                            .str("W")
                                            .i32(1)
                                            .i32(1)
                                            .i32(1)
                                            .str(unknownCondition)
                                            .i32(1)
                                            .data);
  const std::string label =
      varnok::EncodeBase64(Bytes().str("848F5CF4-C1BC-43DE-BC27-C349C831213C").i32(1).str("a").data);
  const std::string json = R"({
  "tutorial": {
    "commands": [
      {"data": ")" + label +
                           R"(", "dataObjects": []},
      {"data": ")" + unknownCommand +
                           R"(", "dataObjects": ["screen:A", null]},
      {"data": ")" + wait + R"(", "dataObjects": ["text:T"]},
      {"data": ")" + jumpV1 +
                           R"(", "dataObjects": []}
    ]
  },
  "start": {"conditions": [{"data": ")" +
                           unknownCondition + R"(", "dataObjects": []}]}
})";
  const Script stored = ScriptFromJson(json);
  const std::string text = DecompileScript(stored);
  // The label is the counterexample: a blob that text can reproduce exactly is shown as a normal
  // command, not as raw.
  EXPECT_NE(text.find("  LabelCmd name=\"a\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  raw data=\"" + jumpV1 + "\" dataObjects=[]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  raw data=\"" + unknownCommand + "\" dataObjects=[@screen:A null]\n"),
            std::string::npos);
  // The wait stays readable although a condition in it is unknown; just that condition turns raw.
  // The reference text:T sits in the wait's list in the JSON but is printed with the raw condition
  // it belongs to, and compiling moves it back.
  EXPECT_NE(text.find("  WaitForConditionCmd internalId=\"W\" conditions=[\n    raw data=\"" +
                      unknownCondition + "\" dataObjects=[@text:T]\n  ]\n"),
            std::string::npos)
      << text;
  // Compared with the stored script written out again, not with the literal above, whose spacing
  // is hand-made.
  EXPECT_EQ(ScriptToJson(CompileScript(text)), ScriptToJson(stored));
}

// One script that must be refused: what names the case in failure output, text is the source, and
// message is the complete text of the expected ScriptError.
struct ErrorCase {
  const char* what;
  const char* text;
  const char* message;
};

TEST_F(ScriptTextTest, CompilerRejectsFlowErrorsNamingTheLine) {
  const ErrorCase cases[] = {
      {"duplicate label", "commands c {\n  LabelCmd name=\"a\"\n  LabelCmd name=\"a\"\n}",
       "line 3: duplicate label \"a\" (first at line 2)"},
      {"unknown label",
       "commands c {\n  LabelCmd name=\"a\"\n  WaitForConditionCmd\n  JumpCmd name=\"nowhere\"\n}",
       "line 4: jump to unknown label \"nowhere\""},
      {"label further down",
       "commands c {\n  JumpCmd name=\"b\"\n  WaitForConditionCmd\n  LabelCmd name=\"b\"\n}",
       "line 2: jump to label \"b\" (line 4) further down; jumps only go back to labels already "
       "passed"},
      {"loop without a wait",
       "commands c {\n  WaitForConditionCmd\n  LabelCmd name=\"a\"\n  EveryFieldCmd\n"
       "  JumpCmd name=\"a\" conditions=[PlatformCondition]\n}",
       "line 5: loop back to label \"a\" (line 3) has no waiting command and would never leave "
       "the frame"},
      {"every problem at once",
       "commands c {\n  LabelCmd name=\"a\"\n  LabelCmd name=\"a\"\n  JumpCmd name=\"a\"\n"
       "  JumpCmd name=\"x\"\n}",
       "line 3: duplicate label \"a\" (first at line 2)\n"
       "line 4: loop back to label \"a\" (line 2) has no waiting command and would never leave the "
       "frame\n"
       "line 5: jump to unknown label \"x\""},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      CompileScript(c.text);
      // Reached when nothing was thrown. It records a failure without leaving the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << "compiled";
    } catch (const ScriptError& error) {
      // Both sides are C strings; EXPECT_EQ would compare their addresses instead of their
      // characters.
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // The same kind of loop is accepted once a wait stands between the label and the jump.
  EXPECT_NO_THROW(CompileScript(
      "commands c {\n  LabelCmd name=\"a\"\n  WaitForConditionCmd\n  JumpCmd name=\"a\"\n}"));

  // A raw entry is checked by what it decodes to.
  const std::string jumpV1 =
      varnok::EncodeBase64(Bytes().str("F57230E4-9959-4713-916D-01580697CFAA").i32(1).str("a").data);
  try {
    CompileScript("commands c {\n  LabelCmd name=\"a\"\n  raw data=\"" + jumpV1 + "\"\n}");
    ADD_FAILURE() << "compiled";
  } catch (const ScriptError& error) {
    EXPECT_STREQ(error.what(),
                 "line 3: loop back to label \"a\" (line 2) has no waiting command "
                 "and would never leave the frame");
  }
}

TEST_F(ScriptTextTest, CompilerRejectsMalformedTextNamingTheLine) {
  // UTF-8 is checked at two levels. "\xFF" puts the bad byte into the script text itself, which is
  // refused as a whole, while "\\xC3" is an escape that becomes a bad byte after parsing; names of
  // blocks and references refuse that, though string fields accept it, as the sample shows. An
  // unterminated list is reported where it was opened, not where the text ends. Commands and
  // conditions blocks share one set of names, so the last case fails even though the kinds differ.
  const ErrorCase cases[] = {
      {"unknown command", "commands c {\n  FlyCmd\n}", "line 2: unknown command class \"FlyCmd\""},
      {"unknown condition", "conditions c {\n\n  LabelCmd\n}",
       "line 3: unknown condition class \"LabelCmd\""},
      {"unknown field", "commands c {\n  LabelCmd name=\"a\" colour=\"red\"\n}",
       "line 2: LabelCmd has no field \"colour\""},
      {"field given twice", "commands c {\n  LabelCmd name=\"a\" name=\"b\"\n}",
       "line 2: field \"name\" given twice"},
      {"string expected", "commands c {\n  LabelCmd name=5\n}",
       "line 2: field \"name\" of LabelCmd expects a \"string\" or null"},
      {"whole number expected", "commands c {\n  EveryFieldCmd number=1.5\n}",
       "line 2: field \"number\" of EveryFieldCmd expects a 32-bit whole number"},
      {"number too large", "commands c {\n  EveryFieldCmd number=2147483648\n}",
       "line 2: field \"number\" of EveryFieldCmd expects a 32-bit whole number"},
      {"bool expected", "commands c {\n  EveryFieldCmd flag=1\n}",
       "line 2: field \"flag\" of EveryFieldCmd expects true or false"},
      {"enumeration name", "conditions c {\n  PlatformCondition platform=windows\n}",
       "line 2: unknown value \"windows\" for platform (one of ios, android, linux, headless, or "
       "a number)"},
      {"reference expected", "commands c {\n  EveryFieldCmd screen=\"Intro\"\n}",
       "line 2: field \"screen\" of EveryFieldCmd expects an @kind:name reference or null"},
      {"unknown object kind", "commands c {\n  EveryFieldCmd screen=@planet:Mars\n}",
       "line 2: unknown object kind \"planet\""},
      {"conditions expected", "commands c {\n  JumpCmd conditions=[\"a\"]\n}",
       "line 2: field \"conditions\" of JumpCmd expects a [list] of conditions"},
      {"unterminated string", "commands c {\n  LabelCmd name=\"a\n}",
       "line 2: unterminated string"},
      {"unknown escape", "commands c {\n  LabelCmd name=\"\\q\"\n}", "line 2: unknown escape \\q"},
      {"unterminated list", "commands c {\n  JumpCmd conditions=[\n", "line 2: unterminated list"},
      {"missing brace", "commands c\n  LabelCmd\n", "line 2: expected '{' after the block name"},
      {"unknown block", "scripts c {\n}", "line 1: expected 'commands' or 'conditions'"},
      {"stray character", "commands c {\n  LabelCmd name=\"a\" ;\n}",
       "line 2: unexpected character ';'"},
      {"raw without Base64", "commands c {\n  raw data=\"Zg=\"\n}",
       "line 2: raw needs data=\"standard Base64\""},
      {"text not UTF-8", "commands c {\n  LabelCmd name=\"\xFF\"\n}",
       "line 2: the text is not valid UTF-8"},
      {"block name not UTF-8", "commands \"\\xC3\" {\n}", "line 1: block name is not valid UTF-8"},
      {"reference name not UTF-8", "commands c {\n  EveryFieldCmd screen=@screen:\"\\xFF\"\n}",
       "line 2: object reference name is not valid UTF-8"},
      {"block name twice", "commands c {\n}\nconditions c {\n}",
       "line 3: block name \"c\" given twice"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      CompileScript(c.text);
      ADD_FAILURE() << "compiled";
    } catch (const ScriptError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST_F(ScriptTextTest, ContentJsonOfTheWrongShapeIsRefused) {
  // JSON errors give a path such as a.commands[0] in place of a line number. "Zg=" has three
  // characters, but padded Base64 comes in groups of four.
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "content file: expected an object of named lists"},
      {R"({"a": {"steps": []}})", "a: expected {\"commands\": [...]} or {\"conditions\": [...]}"},
      {R"({"a": {"commands": {}}})", "a: commands must be a list"},
      {R"({"a": {"commands": [{"data": 5}]}})",
       "a.commands[0]: expected {\"data\": \"Base64\", \"dataObjects\": [...]}"},
      {R"({"a": {"conditions": [{"data": "Zg="}]}})",
       "a.conditions[0]: data is not standard Base64"},
      {R"({"a": {"commands": [{"data": "", "dataObjects": ["Intro"]}]}})",
       "a.commands[0]: object reference \"Intro\" is not \"kind:name\" or null"},
  };
  for (const auto& [json, message] : cases) {
    try {
      ScriptFromJson(json);
      ADD_FAILURE() << json;
    } catch (const ScriptError& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
  // Text that is not JSON at all must also surface as ScriptError; the wording is left open here.
  EXPECT_THROW(ScriptFromJson("{"), ScriptError);
}

// Reads in binary mode so that line endings are compared as stored. A file that can't be opened
// yields an empty string, so two missing files would look equal; the test below asserts the exit
// codes before it compares contents.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The arguments reach the shell as written, which lets a caller redirect output with 2>. Apart
// from 0 for success, the meaning of the result depends on the platform, so callers just compare
// it with 0.
int runTool(const std::string& arguments) {
  return std::system((std::string("\"") + VARNOK_CONTENT_TOOL + "\" " + arguments).c_str());
}

// Needs no fixture: the tool runs in its own process, where classes registered by this one would
// not exist.
TEST(ContentToolTest, CompilesAndDecompilesFilesAndNamesTheLineOfAnError) {
  const varnok::testing::ScratchDirectory scratch;
  const std::filesystem::path& dir = scratch.Path();
  {
    // The temporary stream is destroyed at the end of the statement, which closes and flushes the
    // file before the tool reads it.
    std::ofstream(dir / "intro.txt")
        << "commands intro {\n  LabelCmd name=\"a\"\n  WaitForConditionCmd internalId=\"W\" "
           "conditions=[PlatformCondition platform=ios]\n  JumpCmd internalId=\"J\" "
           "name=\"a\"\n}\n";
    std::ofstream(dir / "broken.txt")
        << "commands broken {\n  LabelCmd name=\"a\"\n  JumpCmd name=\"a\"\n}\n";
  }
  const std::string d = dir.string() + "/";
  ASSERT_EQ(runTool("compile " + d + "intro.txt -o " + d + "intro.json"), 0);
  ASSERT_EQ(runTool("decompile " + d + "intro.json -o " + d + "again.txt"), 0);
  ASSERT_EQ(runTool("compile " + d + "again.txt -o " + d + "again.json"), 0);
  // Equal files show that text written by the tool compiles to the same content as the original
  // text.
  EXPECT_EQ(readFile(dir / "again.json"), readFile(dir / "intro.json"));
  EXPECT_NE(readFile(dir / "intro.json").find("\"intro\": {"), std::string::npos);

  EXPECT_NE(runTool("compile " + d + "broken.txt -o " + d + "broken.json 2> " + d + "errors.txt"),
            0);
  EXPECT_NE(readFile(dir / "errors.txt").find("line 3: loop back to label \"a\" (line 2)"),
            std::string::npos)
      << readFile(dir / "errors.txt");
  // A failed compile must leave no output file that could be taken for a good result.
  EXPECT_FALSE(std::filesystem::exists(dir / "broken.json"));
}

}  // namespace
}  // namespace com::varnokgames::statemachine
