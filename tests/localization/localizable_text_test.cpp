/*
 * Covers the way a translated string reaches a label: a LocalizableTextProperty holds one string
 * per language, the manager's content maps keys to such properties, and Localize binds a label to
 * a key. SetText fills the placeholders and its values are kept, so a change of language writes
 * the label anew with them. ShowPlain breaks that link until Localize is called again.
 * LocalizedText, Localized and Format take the current language from the live manager and not as
 * an argument, so their results depend on the Fixture in scope.
 */
#include "localization/localizable_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host/headless_host.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "localization/language_manager.h"
#include "support/guarded_file_system.h"
#include "support/log_capture.h"

namespace com::varnokgames::loca {
namespace {

using enum SupportedLanguages;

// The position in the list is the language: 0 is EN, 1 is DE and 2 is FR.
LocalizableTextProperty Written(std::vector<std::string> texts) {
  LocalizableTextProperty property;
  property.Texts = std::move(texts);
  return property;
}

// Member order matters: fs is built before the manager that takes it, and host is destroyed first,
// so its text components go while the manager they listen to still exists.
struct Fixture {
  Fixture() : manager(fs, "/data", "en", content()) {}

  static LanguageContent content() {
    LanguageContent content;
    // French is offered but none of the texts below is written in it, so switching to FR exercises
    // the fallback to English.
    content.config.supportedLanguageList = {EN, DE, FR};
    // As the loader makes them: each text's id is its key.
    const auto add = [&](const char* key, std::vector<std::string> texts) {
      LocalizableTextPropertyAsset asset{Written(std::move(texts))};
      asset.text.id = key;
      content.texts.emplace(key, std::make_shared<LocalizableTextPropertyAsset>(std::move(asset)));
    };
    add("Score", {"##1## of ##2## floors", "##1## von ##2## Etagen"});
    add("Twice", {"##1##, and again ##1##", "##1## und nochmal ##1##"});
    add("Hello", {"Hello", "Hallo"});
    return content;
  }

  varnok::engine::Text& Label(const std::string& name = "Label") {
    return host.GetWorld().Create(name).Add<varnok::engine::Text>("authored in the scene");
  }

  varnok::testing::GuardedFileSystem fs;
  LanguageManager manager;
  varnok::engine::HeadlessHost host;
};

TEST(LocalizableTextProperty, MissingTextsFallBackToEnglishAndMissingEnglishIsEmpty) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    SupportedLanguages current;
    std::string expected;
  };
  // Empty counts as missing: {"Upgrade", ""} in German gives "Upgrade". The fallback goes to
  // English only, so an empty English text is not replaced by the German one.
  const std::vector<Case> cases{
      {"only English, German asked", {"Upgrade"}, DE, "Upgrade"},
      {"German written", {"Upgrade", "Ausbauen"}, DE, "Ausbauen"},
      {"German empty", {"Upgrade", ""}, DE, "Upgrade"},
      {"French beyond the texts", {"Upgrade", "Ausbauen"}, FR, "Upgrade"},
      {"no texts at all", {}, DE, ""},
      {"English empty, German written, English asked", {"", "Ausbauen"}, EN, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.manager.SetLanguage(c.current);
    EXPECT_EQ(Written(c.texts).LocalizedText(), c.expected);
  }
  const auto german = Written({"Upgrade"});
  EXPECT_EQ(german.GetText(DE), "") << "GetText does not fall back";
  EXPECT_EQ(german.GetText(KO), "");
}

TEST(LocalizableTextProperty, AuthoringKeepsIdsUntilTheOwnerChangesAndGrowsTheTexts) {
  LocalizableTextProperty text;
  // EnsureId returns true when it made a new id and false when it kept the old one. The id is tied
  // to assetGuid, so the same owner keeps it.
  EXPECT_TRUE(text.EnsureId("asset-a"));
  const std::string first = text.GetId();
  EXPECT_EQ(first.size(), 36u);
  EXPECT_FALSE(text.EnsureId("asset-a")) << "an id is kept";
  EXPECT_EQ(text.GetId(), first);
  EXPECT_TRUE(text.EnsureId("asset-b")) << "a text moved to another asset gets a new id";
  EXPECT_NE(text.GetId(), first);
  EXPECT_EQ(text.assetGuid, "asset-b");
  const std::string second = text.GetId();
  // Unlike EnsureId, RegenerateId makes a new id even when the owner is unchanged.
  EXPECT_TRUE(text.RegenerateId("asset-b"));
  EXPECT_NE(text.GetId(), second);

  text.AddText(FR, "Améliorer");
  // FR is position 2, so positions 0 and 1 are filled with empty strings to reach it.
  EXPECT_EQ(text.Texts, (std::vector<std::string>{"", "", "Améliorer"}));
  text.AddText(EN, "Upgrade");
  EXPECT_EQ(text.Texts, (std::vector<std::string>{"Upgrade", "", "Améliorer"})) << "kept entries stay";
}

TEST(LocalizableText, PlaceholdersTakeTheValuesEverywhereTheyStandAndFollowALanguageChange) {
  struct Case {
    const char* key;
    std::function<void(LocalizableText&)> set;
    std::string english;
    std::string german;
  };
  // An inserted value is not searched again: with "##2##" for ##1## and "x" for ##2## the result
  // is "##2## of x floors", where replacing one placeholder after the other over the whole text
  // would give "x of x floors". A placeholder without a value stays as written, and values without
  // a placeholder are ignored.
  const std::vector<Case> cases{
      {"Score", [](auto& t) { t.SetText(3, 7); }, "3 of 7 floors", "3 von 7 Etagen"},
      {"Twice", [](auto& t) { t.SetText(-12); }, "-12, and again -12", "-12 und nochmal -12"},
      {"Score", [](auto& t) { t.SetText(std::string("##2##"), std::string("x")); }, "##2## of x floors",
       "##2## von x Etagen"},
      {"Score", [](auto& t) { t.SetText(std::string("one")); }, "one of ##2## floors", "one von ##2## Etagen"},
      {"Hello", [](auto& t) { t.SetText("a", "b", "c", "d"); }, "Hello", "Hallo"},
      {"Hello", [](auto&) {}, "Hello", "Hallo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    Fixture f;
    auto& label = f.Label();
    auto& text = Localize(label, c.key);
    c.set(text);
    EXPECT_EQ(label.text, c.english);
    f.manager.SetLanguage(DE);
    EXPECT_EQ(label.text, c.german) << "the same values in the new language";
    f.manager.SetLanguage(FR);
    EXPECT_EQ(label.text, c.english) << "French is not written: English";
  }
}

TEST(LocalizableText, TheLastCallWinsAndItsKindIsRemembered) {
  Fixture f;
  auto& label = f.Label();
  auto& text = Localize(label, "Score");
  EXPECT_EQ(label.text, "##1## of ##2## floors") << "placeholders as authored before any call";
  EXPECT_EQ(text.CachedData(), CachedDataType::none);
  text.SetText(1, 2);
  EXPECT_EQ(text.CachedData(), CachedDataType::int2);
  text.SetText(std::string("a"), std::string("b"), std::string("c"));
  EXPECT_EQ(text.CachedData(), CachedDataType::string3);
  f.manager.SetLanguage(DE);
  EXPECT_EQ(label.text, "a von b Etagen");

  // Localizing the label for the same key changes nothing; for another key it shows the new text,
  // its placeholders as authored.
  EXPECT_EQ(&Localize(label, "Score"), &text);
  EXPECT_EQ(label.text, "a von b Etagen");
  EXPECT_EQ(text.CachedData(), CachedDataType::string3);
  // The component is reused for the new key too, so the reference from the first Localize stays
  // valid, but the values a, b and c are dropped.
  EXPECT_EQ(&Localize(label, "Hello"), &text);
  EXPECT_EQ(label.text, "Hallo");
  EXPECT_EQ(text.CachedData(), CachedDataType::none);
}

TEST(LocalizableText, APlainTextStaysThroughALanguageChangeUntilTheLabelIsLocalizedAgain) {
  Fixture f;
  auto& label = f.Label();
  Localize(label, "Score").SetText(1, 2);
  ShowPlain(label, "");
  // An empty plain text is still a text to keep: were the link not cut, this change would bring
  // back "1 von 2 Etagen".
  f.manager.SetLanguage(DE);
  EXPECT_EQ(label.text, "") << "the plain text is not overwritten";
  Localize(label, "Score").SetText(5, 6);
  EXPECT_EQ(label.text, "5 von 6 Etagen");
  f.manager.SetLanguage(EN);
  EXPECT_EQ(label.text, "5 of 6 floors") << "it follows the language again";
}

TEST(LocalizableText, AnAssetTakesPrecedenceOverTheOwnText) {
  Fixture f;
  auto& label = f.Label();
  auto& text = label.Object().Add<LocalizableText>(Written({"own"}));
  EXPECT_EQ(label.text, "own");
  EXPECT_EQ(text.GetText(EN), "own");
  // Once an asset is shown, GetText answers from it as well: German gives "Hallo" although the own
  // text has English only.
  text.Show(f.manager.Find("Hello"));
  EXPECT_EQ(label.text, "Hello");
  EXPECT_EQ(text.GetText(DE), "Hallo");
}

TEST(LocalizableText, AMissingKeyShowsTheKeyAndIsLoggedOnce) {
  varnok::testing::LogCapture log;
  Fixture f;
  auto& first = f.Label("First");
  auto& second = f.Label("Second");
  Localize(first, "Nowhere.Written");
  // The key stands in for the text and has no placeholder, so the 4 leaves no trace. Both labels
  // miss the same key, yet one line is logged.
  Localize(second, "Nowhere.Written").SetText(4);
  EXPECT_EQ(first.text, "Nowhere.Written");
  EXPECT_EQ(second.text, "Nowhere.Written");
  EXPECT_EQ(log.Count("No text has the key Nowhere.Written"), 1);
  EXPECT_EQ(Localized("Nowhere.Written"), "Nowhere.Written");
  EXPECT_EQ(Localized("Hello"), "Hello");
  EXPECT_EQ(Format("Score", {"3", "7"}), "3 of 7 floors");
  EXPECT_EQ(Format("Nowhere.Written", {"3"}), "Nowhere.Written");
  f.manager.SetLanguage(DE);
  EXPECT_EQ(Localized("Hello"), "Hallo");
  EXPECT_EQ(Format("Twice", {"x"}), "x und nochmal x");
}

TEST(LocalizableText, ADestroyedTextStopsListening) {
  Fixture f;
  auto& label = f.Label();
  Localize(label, "Hello");
  label.Object().Destroy();
  f.host.RunFrames(1);
  f.manager.SetLanguage(DE);  // would touch the destroyed component (the sanitizer build sees it)
  // The label's text was the one listener here, so an empty LanguageChanged shows that its
  // connection went with the component.
  EXPECT_TRUE(f.manager.LanguageChanged.Empty());
}

}  // namespace
}  // namespace com::varnokgames::loca
