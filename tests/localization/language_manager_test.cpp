/*
 * Drives LanguageManager over a fake file system to pin how the current language is found, stored
 * and announced. The language comes from the first byte of lang.dat when that file exists, else
 * from the device's locale, and falls back to English when the content does not offer it. It is
 * worked out on the first Language() call and kept until SetLanguage or SetContent. Writes made
 * through fs.files go around the guard, so they stand for changes the manager does not know of and
 * are not counted in plainWrites.
 */
#include "localization/language_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/guarded_file_system.h"
#include "support/hex_bytes.h"
#include "support/log_capture.h"

namespace com::varnokgames::loca {
namespace {

using varnok::testing::Bytes;
using varnok::testing::GuardedFileSystem;
using varnok::testing::Hex;

const std::filesystem::path DataDir = "/fake/persistent-data";
const std::filesystem::path LanguageFile = DataDir / "lang.dat";

// The content has a language list and no texts, which is enough for detection.
LanguageContent Offering(std::vector<SupportedLanguages> languages) {
  LanguageContent content;
  content.config.supportedLanguageList = std::move(languages);
  return content;
}

TEST(LanguageManager, DetectsTheDevicesLanguageThenTheFilesAndFallsBackToEnglishForWhatTheBuildLacks) {
  using enum SupportedLanguages;
  struct Case {
    const char* what;
    const char* device;
    // No value means no file, so the device decides; an empty string means a file of zero bytes,
    // which gives English even on a German device.
    std::optional<const char*> file;  // hex bytes of lang.dat
    std::vector<SupportedLanguages> offered;
    SupportedLanguages expected;
  };
  const std::vector<Case> cases{
      {"Swedish device, no file", "sv_SE.UTF-8", std::nullopt, {EN, DE}, EN},
      {"German device, no file", "de_DE.UTF-8", std::nullopt, {EN, DE}, DE},
      {"German device, the file names French, which is not offered", "de", "02", {EN, DE}, EN},
      {"English device, the file names German", "en_GB", "01", {EN, DE}, DE},
      {"the file's first byte counts, the rest is not read", "en", "01 07 07", {EN, DE}, DE},
      {"an empty file names no language", "de", "", {EN, DE}, EN},
      {"a byte beyond every language", "de", "FF", {EN, DE}, EN},
      {"Korean device, Korean offered", "ko-KR", std::nullopt, {EN, KO}, KO},
      {"no device language at all", "", std::nullopt, {EN, DE}, EN},
      {"Portuguese maps to Brazilian Portuguese", "pt_PT", std::nullopt, {EN, PT_BR}, PT_BR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GuardedFileSystem fs;
    if (c.file) fs.files.WriteAll(LanguageFile, Bytes(*c.file));
    LanguageManager manager(fs, DataDir, c.device, Offering(c.offered));
    // Constructing the manager detects nothing, so what lang.dat holds at the first Language()
    // call is what counts.
    EXPECT_FALSE(manager.LanguageDetected());
    EXPECT_EQ(manager.Language(), c.expected);
    EXPECT_TRUE(manager.LanguageDetected());
    // Detected once: a file written behind the manager's back changes nothing.
    fs.files.WriteAll(LanguageFile, Bytes("08"));
    EXPECT_EQ(manager.Language(), c.expected);
  }
}

TEST(LanguageManager, SetLanguageStoresTheFirstByteKeepsTheRestAndTellsEveryListener) {
  GuardedFileSystem fs;
  LanguageManager manager(fs, DataDir, "en", Offering({SupportedLanguages::EN, SupportedLanguages::DE}));
  std::vector<SupportedLanguages> heard;
  // Reading Language() inside the listener shows that the new value is in place before the signal
  // is sent.
  manager.LanguageChanged.Connect([&] { heard.push_back(manager.Language()); });

  manager.SetLanguage(SupportedLanguages::DE);
  EXPECT_EQ(Hex(fs.files.ReadAll(LanguageFile)), "01") << "a missing file is created";
  fs.files.WriteAll(LanguageFile, Bytes("01 AA BB"));
  manager.SetLanguage(SupportedLanguages::EN);
  EXPECT_EQ(Hex(fs.files.ReadAll(LanguageFile)), "00 AA BB") << "the file is not truncated";
  EXPECT_EQ(heard, (std::vector{SupportedLanguages::DE, SupportedLanguages::EN}));
  EXPECT_EQ(fs.plainWrites, 0) << "a device file is written atomically";

  // The next start reads what was stored.
  manager.SetLanguage(SupportedLanguages::DE);
  // The device says English, so German can only come from the stored byte 01.
  LanguageManager next(fs, DataDir, "en", Offering({SupportedLanguages::EN, SupportedLanguages::DE}));
  EXPECT_EQ(next.Language(), SupportedLanguages::DE);
}

TEST(LanguageManager, AFileThatCannotBeWrittenIsLoggedAndTheLanguageStillChanges) {
  varnok::testing::LogCapture log;
  GuardedFileSystem fs;
  // Only the write of lang.dat is refused; the change in memory and the signal must not depend on
  // it.
  fs.refused.insert(LanguageFile);
  LanguageManager manager(fs, DataDir, "en", Offering({SupportedLanguages::EN, SupportedLanguages::DE}));
  int heard = 0;
  manager.LanguageChanged.Connect([&] { ++heard; });
  manager.SetLanguage(SupportedLanguages::DE);
  EXPECT_EQ(manager.Language(), SupportedLanguages::DE);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(log.Contains("The language cannot be stored")) << "the failure is not silent";
  EXPECT_FALSE(fs.Exists(LanguageFile));
}

TEST(LanguageManager, TheFirstLiveManagerIsTheInstanceAndNewContentIsDetectedAgain) {
  GuardedFileSystem fs;
  // Holds only while no other manager is alive in the process, since Instance() and Current() are
  // static.
  EXPECT_EQ(LanguageManager::Current(), SupportedLanguages::EN) << "English without a manager";
  {
    // Locals are destroyed in reverse order, so second goes before first, and Instance() is null
    // once the block ends.
    LanguageManager first(fs, DataDir, "de", Offering({SupportedLanguages::EN}));
    LanguageManager second(fs, DataDir, "en", Offering({SupportedLanguages::EN}));
    EXPECT_EQ(LanguageManager::Instance(), &first);
    EXPECT_EQ(LanguageManager::Current(), SupportedLanguages::EN) << "German is not offered yet";
    // New content drops the English found for the old list. There is no lang.dat, so the device's
    // "de" is looked up again and is now offered.
    first.SetContent(Offering({SupportedLanguages::EN, SupportedLanguages::DE}));
    EXPECT_EQ(LanguageManager::Current(), SupportedLanguages::DE);
    EXPECT_EQ(first.SupportedLanguageList(), (std::vector{SupportedLanguages::EN, SupportedLanguages::DE}));
  }
  EXPECT_EQ(LanguageManager::Instance(), nullptr);
}

}  // namespace
}  // namespace com::varnokgames::loca
