// LanguageSelectScreen: one button per offered language, the current one shown disabled. A tap on
// another language closes with it; the close button, a tap beside the panel and the back key close
// with the language the screen was opened with.
#pragma once

#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/component.h"
#include "localization/language_manager.h"
#include "ui/animated_screen.h"
#include "ui/back_button.h"
#include "ui/screen.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"

namespace varnok::ui {

using com::varnokgames::loca::SupportedLanguages;

struct LanguageSelectScreenConfig : TypedScreenConfig<SupportedLanguages> {
  SupportedLanguages currentLanguage = SupportedLanguages::EN;
};

// A language's button: Clicked only while it is enabled.
class LanguageButton final : public engine::Component {
 public:
  LanguageButton(SupportedLanguages language, StatefulButton& button) : language(language), button(&button) {}

  const SupportedLanguages language;
  LiveRef<StatefulButton> button;
  engine::Signal<SupportedLanguages> Clicked;

  void SetState(bool enabled);
  void OnCreate() override;
  void OnDestroy() override;

 private:
  int connection = 0;
};

class LanguageSelectScreen final : public AutoInitScreen<LanguageSelectScreenConfig> {
 public:
  static constexpr const char* Id = "LanguageSelectScreen";
  static constexpr const char* CloseButtonId = "LanguageSelectClose";
  static constexpr const char* ClickCatcherId = "LanguageSelectClickCatcher";
  // "LanguageButton_DE": the button of a language, by its name.
  static std::string ButtonId(SupportedLanguages language);

  std::vector<LanguageButton*> languageButtonList;
  LiveRef<SimpleButton> clickCatcher;
  LiveRef<StatefulButton> closeButton;

  void OnShow(bool firstTime) override;
  void OnHide(bool lastTime) override;

 protected:
  void OnScreenDestroyed() override { stopListening(); }

 private:
  void close(SupportedLanguages language);
  void stopListening();

  BackAction backHandler;
  int closeConnection = 0;
  int catcherConnection = 0;
  std::vector<int> languageConnections;
};

// The screen with a button for each of `languages`.
ScreenTemplate LanguageSelectScreenTemplate(const std::vector<SupportedLanguages>& languages);

// Opens the selection on `menu` with the manager's language; the choice becomes the language
// and the screen closes.
void OpenLanguageSelection(ScreenController& menu, com::varnokgames::loca::LanguageManager& languages);

}  // namespace varnok::ui
