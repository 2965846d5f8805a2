/*
 * Plays taps, the back key and touches beside the panel on the language selection screen and
 * checks which language it reports. The first test pushes the bare template with a callback, so
 * the screen's own result is seen; the second opens it through OpenLanguageSelection, where the
 * choice reaches the LanguageManager, the live labels and the stored file. The fixture supplies a
 * small content of one text in three languages.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/fakes/fake_file_system.h"
#include "localization/language_manager.h"
#include "localization/localizable_text.h"
#include "ui/language/language_select_screen.h"
#include "ui/screen_kit.h"
#include "ui_fixture.h"

namespace varnok::ui::testing {
namespace {

namespace loca = com::varnokgames::loca;
using enum loca::SupportedLanguages;

constexpr const char* BackKey = "<back key>";
constexpr const char* Beside = "<beside the panel>";

struct LanguageFixture : UiFixture {
  // content() is static because it runs before the fixture is complete. files must stay declared
  // ahead of languages, which is built from it.
  LanguageFixture() : languages(files, "/data", "de", content()) {}

  static loca::LanguageContent content() {
    loca::LanguageContent content;
    content.config.supportedLanguageList = {EN, DE, FR};
    loca::LocalizableTextProperty title;
    // In the order of the language list above, so the device language de gives Sprache.
    title.Texts = {"Language", "Sprache", "Langue"};
    content.texts.emplace("Language.Title", std::make_shared<loca::LocalizableTextPropertyAsset>(
                                                loca::LocalizableTextPropertyAsset{title}));
    return content;
  }

  // Each step is a button name or one of the two markers, and runs half a second before the next.
  // A failed assertion ends Play but not the test that called it.
  void Play(const std::vector<std::string>& steps) {
    for (const auto& step : steps) {
      if (step == BackKey) {
        host.GetEngine().QueueInput({engine::InputEvent::Type::BackKey});
      } else if (step == Beside) {
        host.GetEngine().QueueInput({engine::InputEvent::Type::PointerDown, {20, 20}});
        host.GetEngine().QueueInput({engine::InputEvent::Type::PointerUp, {20, 20}});
      } else {
        ASSERT_TRUE(ui.QueueTap(step)) << step;
      }
      host.RunFor(0.5);
    }
  }

  engine::FakeFileSystem files;
  loca::LanguageManager languages;
};

TEST(LanguageSelectScreen, ClosesWithTheTappedLanguageOrTheOneItOpenedWith) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    std::optional<loca::SupportedLanguages> result;  // none: still open
  };
  const std::vector<Case> cases{
      {"another language", {"LanguageButton_FR"}, FR},
      {"the active language does nothing", {"LanguageButton_DE"}, std::nullopt},
      {"the close button", {"LanguageSelectClose"}, DE},
      {"the back key", {BackKey}, DE},
      {"beside the panel", {Beside}, DE},
      {"the active language, then another", {"LanguageButton_DE", "LanguageButton_EN"}, EN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LanguageFixture f;
    std::vector<loca::SupportedLanguages> results;
    auto config = std::make_shared<LanguageSelectScreenConfig>();
    config->currentLanguage = DE;
    config->ClosedCallback = [&](const loca::SupportedLanguages& chosen) { results.push_back(chosen); };
    f.menu->PushScreen(LanguageSelectScreenTemplate({EN, DE, FR}), config);
    f.host.RunFor(0.5);
    f.Play(c.steps);
    if (c.result) {
      // Exactly one result is allowed, so closing must not report twice.
      EXPECT_EQ(results, std::vector{*c.result});
    } else {
      EXPECT_TRUE(results.empty());
    }
  }
}

TEST(LanguageSelectScreen, TheChoiceBecomesTheLanguageClosesTheScreenAndRefreshesLiveTexts) {
  LanguageFixture f;
  auto& hud = f.host.GetWorld().Create("Hud");
  auto& label = hud.Add<engine::Text>();
  loca::Localize(label, "Language.Title");
  EXPECT_EQ(label.text, "Sprache") << "the German device's language";

  OpenLanguageSelection(*f.menu, f.languages);
  f.host.RunFor(0.5);
  EXPECT_EQ(f.StackIds(), std::vector<std::string>{LanguageSelectScreen::Id});
  EXPECT_EQ(f.ui.FindWidget("MenuScreens/LanguageSelectScreen/Content/Title")->Get<engine::Text>()->text, "Sprache");
  auto* active = f.ui.FindWidget("MenuScreens/LanguageSelectScreen/Content/LanguageButton_DE")->Get<StatefulButton>();
  auto* other = f.ui.FindWidget("MenuScreens/LanguageSelectScreen/Content/LanguageButton_FR")->Get<StatefulButton>();
  // The button of the active language has its state off, and the cases above show that tapping it
  // does nothing.
  EXPECT_FALSE(active->State());
  EXPECT_TRUE(other->State());

  f.Play({"LanguageButton_FR"});
  EXPECT_EQ(f.languages.Language(), FR);
  EXPECT_EQ(label.text, "Langue");
  EXPECT_TRUE(f.StackIds().empty());
  // One byte is stored, 2 for FR, which is third in the list counted from 0.
  EXPECT_EQ(f.files.ReadAll("/data/lang.dat"), std::vector<uint8_t>{2}) << "stored for the next start";
}

}  // namespace
}  // namespace varnok::ui::testing
