/*
 * Checks LoadLanguages against small sets of JSON files in a scratch directory, and then against
 * the game's real content. The first two tests start from Good or a changed copy of it, write the
 * set under languages/, load it and look either at the texts they get or at the ContentError
 * thrown. The last test writes nothing and reads VARNOK_CONTENT_DIR, so its outcome also depends
 * on the shipped translations.
 */
#include "localization/language_content.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "game/balancing/content_reader.h"
#include "support/scratch_directory.h"

namespace com::varnokgames::loca {
namespace {

using varnok::balancing::ContentError;
using enum SupportedLanguages;

using Files = std::map<std::string, std::string>;  // name under languages/ -> text

// German leaves out Floor.Level, so this set also shows that a key without a translation loads;
// the reverse, a key that English lacks, is refused.
const Files Good{
    {"LanguageConfig.json", R"({"supportedLanguageList": ["EN", "DE"]})"},
    {"EN.json", R"({"Floor.Upgrade": "Upgrade", "Floor.Level": "Level ##1##"})"},
    {"DE.json", R"({"Floor.Upgrade": "Ausbauen"})"},
};

void write(const varnok::testing::ScratchDirectory& dir, const Files& files) {
  std::filesystem::create_directories(dir / "languages");
  // The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
  // before LoadLanguages opens it.
  for (const auto& [name, text] : files) std::ofstream(dir.Path() / "languages" / name) << text;
}

TEST(LanguageContent, LoadsEveryKeyWithItsTextPerLanguage) {
  varnok::testing::ScratchDirectory dir;
  write(dir, Good);
  const LanguageContent content = LoadLanguages(dir.Path());
  EXPECT_EQ(content.config.supportedLanguageList, (std::vector{EN, DE}));
  ASSERT_EQ(content.texts.size(), 2u);
  const auto& upgrade = content.texts.at("Floor.Upgrade")->Text();
  EXPECT_EQ(upgrade.GetText(EN), "Upgrade");
  EXPECT_EQ(upgrade.GetText(DE), "Ausbauen");
  EXPECT_EQ(upgrade.GetId(), "Floor.Upgrade");
  const auto& level = content.texts.at("Floor.Level")->Text();
  EXPECT_EQ(level.GetText(DE), "") << "German lacks it: the English one stands in when shown";
}

TEST(LanguageContent, BadFilesAreRefusedNamingTheFileAndTheProblem) {
  struct Case {
    const char* what;
    Files change;  // replaces Good's file of the same name; an empty text removes it
    std::string message;
  };
  // Floor.Upgarde is spelt differently from English's Floor.Upgrade; correcting it would turn that
  // case into a valid set.
  const std::vector<Case> cases{
      {"no config", {{"LanguageConfig.json", ""}}, "languages/LanguageConfig.json: missing"},
      {"no English", {{"EN.json", ""}}, "languages/EN.json: missing"},
      {"a listed language without its file", {{"DE.json", ""}}, "languages/DE.json: missing"},
      {"English not listed", {{"LanguageConfig.json", R"({"supportedLanguageList": ["DE"]})"}}, "EN is missing"},
      {"an unknown language", {{"LanguageConfig.json", R"({"supportedLanguageList": ["EN", "XX"]})"}}, "XX"},
      {"a text that is not a string", {{"EN.json", R"({"Floor.Upgrade": 3})"}}, "Floor.Upgrade"},
      {"a key English lacks", {{"DE.json", R"({"Floor.Upgarde": "Ausbauen"})"}}, "Floor.Upgarde"},
      {"not JSON", {{"DE.json", R"({"Floor.Upgrade": )"}}, "languages/DE.json"},
      {"not an object", {{"EN.json", R"(["Upgrade"])"}}, "languages/EN.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    varnok::testing::ScratchDirectory dir;
    // Good is copied afresh, so a file removed or replaced in one case does not carry over to the
    // next.
    Files files = Good;
    for (const auto& [name, text] : c.change) {
      if (text.empty()) {
        files.erase(name);
      } else {
        files[name] = text;
      }
    }
    write(dir, files);
    try {
      LoadLanguages(dir.Path());
      // ADD_FAILURE records the failure without throwing, so the handler below does not swallow
      // it. An exception of another type than ContentError leaves the test and fails it too.
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(LanguageContent, TheShippedLanguagesAreCompleteAndKeepTheirPlaceholders) {
  const LanguageContent content = LoadLanguages(VARNOK_CONTENT_DIR);
  ASSERT_GE(content.config.supportedLanguageList.size(), 2u) << "English and at least one more";
  for (const auto language : content.config.supportedLanguageList) {
    for (const auto& [key, asset] : content.texts) {
      const auto& text = asset->Text();
      EXPECT_FALSE(text.GetText(language).empty()) << key << " lacks language " << static_cast<int>(language);
      for (const char* placeholder : {"##1##", "##2##", "##3##", "##4##"}) {
        // Compares absence with absence, so a placeholder fails when exactly one of the two texts
        // has it: English "Level ##1##" against a translation without ##1## gives false == true.
        // How often it occurs is not compared.
        EXPECT_EQ(text.GetText(EN).find(placeholder) == std::string::npos,
                  text.GetText(language).find(placeholder) == std::string::npos)
            << key << ": " << placeholder << " in one language only";
      }
    }
  }
}

}  // namespace
}  // namespace com::varnokgames::loca
