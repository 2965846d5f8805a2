/*
 * Checks preference storage in memory first and then in a JSON file. The memory case fixes the
 * rule for typed reads: a missing key, or a value stored as another type, gives the caller's
 * fallback. Several file cases write through one LinuxPreferences and read through a second one
 * built on the same path, so what they compare has been through the disk. A change reaches the
 * file at Save, and a file that cannot be used leaves an empty store and a log message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/fakes/fake_platform.h"
#include "engine/linux/linux_preferences.h"
#include "support/log_capture.h"
#include "support/scratch_directory.h"

namespace varnok::engine {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::ScratchDirectory;

void writeText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Reads in binary so that the bytes come back as they are on disk. A file that cannot be opened
// gives an empty string.
std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MemoryPreferences, TypedValuesWithFallbacks) {
  FakePreferences prefs;
  EXPECT_FALSE(prefs.Has("HasRated"));
  EXPECT_EQ(prefs.GetInt("HasRated", 7), 7);

  prefs.SetInt("HasRated", 1);
  prefs.SetString("NextRatingPop", "2024-05-01T10:00:00.0000000Z");
  prefs.SetFloat("volume", 0.25f);
  EXPECT_EQ(prefs.GetInt("HasRated", 0), 1);
  EXPECT_EQ(prefs.GetString("NextRatingPop", ""), "2024-05-01T10:00:00.0000000Z");
  EXPECT_EQ(prefs.GetFloat("volume", 0), 0.25f);

  // Read as another type: the fallback, and the stored value stays.
  EXPECT_EQ(prefs.GetString("HasRated", "none"), "none");
  EXPECT_EQ(prefs.GetFloat("HasRated", -1), -1);
  EXPECT_EQ(prefs.GetInt("volume", -1), -1);
  EXPECT_EQ(prefs.GetInt("HasRated", 0), 1);

  // Setting another type replaces the value.
  prefs.SetString("HasRated", "yes");
  EXPECT_EQ(prefs.GetInt("HasRated", 0), 0);

  prefs.Delete("HasRated");
  EXPECT_FALSE(prefs.Has("HasRated"));
  // Deleting a key that is already gone must do nothing rather than throw.
  EXPECT_NO_THROW(prefs.Delete("HasRated"));
}

TEST(LinuxPreferences, SurviveARestart) {
  LogCapture log;
  ScratchDirectory temp;
  const fs::path file = temp.Path() / "preferences.json";
  {
    LinuxPreferences prefs(file);
    prefs.SetInt("HasRated", 1);
    // The two limits of int show that no integer is narrowed or rounded on its way through the
    // file.
    prefs.SetInt("min", std::numeric_limits<int>::min());
    prefs.SetInt("max", std::numeric_limits<int>::max());
    // One third has no exact decimal form, so it compares equal later only if enough digits are
    // written. denorm_min is the smallest positive float and would come back as 0 if it were
    // rounded away.
    prefs.SetFloat("third", 1.0f / 3.0f);
    prefs.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    // JSON has no number for NaN or the infinities, so these three check that the file carries
    // them in some other form.
    prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    prefs.SetFloat("inf", std::numeric_limits<float>::infinity());
    prefs.SetFloat("-inf", -std::numeric_limits<float>::infinity());
    prefs.SetString("text", "line\n\"quoted\" \xC3\xA9");
    prefs.SetString("empty", "");
    prefs.SetInt("deleted", 5);
    prefs.Delete("deleted");
    // Nothing is on disk until this call; without it the second instance would find no file.
    prefs.Save();
  }
  LinuxPreferences prefs(file);
  EXPECT_EQ(prefs.GetInt("HasRated", 0), 1);
  EXPECT_EQ(prefs.GetInt("min", 0), std::numeric_limits<int>::min());
  EXPECT_EQ(prefs.GetInt("max", 0), std::numeric_limits<int>::max());
  EXPECT_EQ(prefs.GetFloat("third", 0), 1.0f / 3.0f);
  EXPECT_EQ(prefs.GetFloat("tiny", 0), std::numeric_limits<float>::denorm_min());
  // NaN is unequal to itself, so EXPECT_EQ could not pass here.
  EXPECT_TRUE(std::isnan(prefs.GetFloat("nan", 0)));
  EXPECT_EQ(prefs.GetFloat("inf", 0), std::numeric_limits<float>::infinity());
  EXPECT_EQ(prefs.GetFloat("-inf", 0), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(prefs.GetString("text", ""), "line\n\"quoted\" \xC3\xA9");
  EXPECT_TRUE(prefs.Has("empty"));
  EXPECT_FALSE(prefs.Has("deleted"));
  // Eleven keys were set and one was deleted, which leaves ten.
  EXPECT_EQ(prefs.Values().size(), 10u);
  EXPECT_EQ(fs::directory_iterator(temp.Path())->path().filename(), "preferences.json");
  EXPECT_TRUE(log.Errors().empty());
}

TEST(LinuxPreferences, UnsavedChangesAreNotWritten) {
  ScratchDirectory temp;
  const fs::path file = temp.Path() / "preferences.json";
  // The temporary is destroyed at the end of this statement, so the check also shows that the
  // destructor does not save.
  LinuxPreferences(file).SetInt("HasRated", 1);
  EXPECT_FALSE(fs::exists(file));
}

TEST(LinuxPreferences, DamagedFileIsLoggedAndTreatedAsEmpty) {
  // Covers broken JSON, a wrong shape at the top or inside an entry, an unknown type name and
  // values out of range: 2147483648 is one above the largest int, and 1e39 exceeds the largest
  // float, about 3.4e38. The explicit length 11 keeps the string that begins with a zero byte from
  // ending there. In the last entry one bad value discards the good key beside it too.
  const std::string damaged[] = {
      "",
      "{",
      "not json at all",
      std::string("\x00\xFF\xFE garbage", 11),
      "[1, 2, 3]",
      "\"text\"",
      R"({"a": 1})",
      R"({"a": {}})",
      R"({"a": {"int": 1, "float": 2}})",
      R"({"a": {"double": 1}})",
      R"({"a": {"int": 2147483648}})",
      R"({"a": {"int": -2147483649}})",
      R"({"a": {"int": 18446744073709551615}})",
      R"({"a": {"int": 1.5}})",
      R"({"a": {"int": "1"}})",
      R"({"a": {"float": 1e39}})",
      R"({"a": {"float": -1e300}})",
      R"({"a": {"float": "fast"}})",
      R"({"a": {"float": true}})",
      R"({"a": {"string": 5}})",
      R"({"a": {"string": null}})",
      "{\"a\": {\"string\": \"\xFF\"}}",  // not UTF-8
      R"({"ok": {"int": 1}, "bad": {"int": "x"}})",
  };
  for (const auto& text : damaged) {
    LogCapture log;
    ScratchDirectory temp;
    const fs::path file = temp.Path() / "preferences.json";
    writeText(file, text);
    LinuxPreferences prefs(file);
    EXPECT_TRUE(prefs.Values().empty()) << text;
    EXPECT_EQ(log.Errors().size(), 1u) << text;
    EXPECT_TRUE(log.Contains("is damaged or unreadable")) << text;
    // The next save replaces the damaged file with a readable one.
    prefs.SetInt("fresh", 2);
    prefs.Save();
    EXPECT_EQ(LinuxPreferences(file).GetInt("fresh", 0), 2) << text;
  }
}

TEST(LinuxPreferences, OversizedFileIsNotRead) {
  LogCapture log;
  ScratchDirectory temp;
  const fs::path file = temp.Path() / "preferences.json";
  // 2 << 20 is 2,097,152 characters. The JSON is well formed, so size alone has to be the reason
  // for refusing it.
  writeText(file, "{\"a\": {\"string\": \"" + std::string(2 << 20, 'x') + "\"}}");
  LinuxPreferences prefs(file);
  EXPECT_TRUE(prefs.Values().empty());
  EXPECT_TRUE(log.Contains("too big"));
}

TEST(LinuxPreferences, StringsThatAreNotUtf8AreSavedWithReplacements) {
  ScratchDirectory temp;
  const fs::path file = temp.Path() / "preferences.json";
  LinuxPreferences prefs(file);
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  prefs.SetString("raw", "a\xFF" "b");
  ASSERT_NO_THROW(prefs.Save());
  // EF BF BD is U+FFFD, the replacement character; it stands in for the one invalid byte, and the
  // letters around it are kept.
  EXPECT_EQ(LinuxPreferences(file).GetString("raw", ""), "a\xEF\xBF\xBD" "b");
  EXPECT_NE(readText(file).find("\"raw\""), std::string::npos);
}

}  // namespace
}  // namespace varnok::engine
