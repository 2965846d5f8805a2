/*
 * Lets the player pick a language and reports the pick through the screen's closed callback. Each
 * LanguageButton turns the click of its StatefulButton into a signal that carries its language,
 * and every way out of the screen ends in close(). The screen changes no language itself: the
 * callback set in OpenLanguageSelection does so and then pops the screen.
 */
#include "ui/language/language_select_screen.h"

#include "ui/screen_controller.h"
#include "ui/screen_kit.h"

namespace varnok::ui {

namespace loca = com::varnokgames::loca;

void LanguageButton::SetState(bool enabled) {
  if (auto* live = button.Get()) live->SetState(enabled);
}

void LanguageButton::OnCreate() {
  if (auto* live = button.Get()) {
    // A disabled button raises no Clicked of its own.
    connection = live->Clicked.Connect([this](StatefulButton&) { Clicked.Emit(language); });
  }
}

void LanguageButton::OnDestroy() {
  if (auto* live = button.Get()) live->Clicked.Disconnect(connection);
}

std::string LanguageSelectScreen::ButtonId(SupportedLanguages language) {
  const auto name =
      com::varnokgames::statemachine::EnumNameOf(loca::EnumNames(language), static_cast<int32_t>(language));
  // A value without a name gives "LanguageButton_?".
  return "LanguageButton_" + std::string(name.value_or("?"));
}

void LanguageSelectScreen::OnShow(bool firstTime) {
  if (!firstTime) return;
  // Copied into the handlers, so cancelling reports the language from the first show. Without a
  // config this is English.
  const SupportedLanguages opened = config ? config->currentLanguage : SupportedLanguages::EN;
  backHandler = MakeBackAction([this, opened] { close(opened); });
  BackButtonStack::Instance().AddCallback(backHandler);
  if (auto* catcher = clickCatcher.Get()) {
    catcherConnection = catcher->Clicked.Connect([this, opened](SimpleButton&) { close(opened); });
  }
  if (auto* button = closeButton.Get()) {
    closeConnection = button->Clicked.Connect([this, opened](StatefulButton&) { close(opened); });
  }
  for (auto* languageButton : languageButtonList) {
    // The opened language's button stays silent, so a tap in the list always means a change.
    languageButton->SetState(languageButton->language != opened);
    languageConnections.push_back(
        languageButton->Clicked.Connect([this](SupportedLanguages chosen) { close(chosen); }));
  }
}

void LanguageSelectScreen::OnHide(bool lastTime) {
  // A screen that is hidden for a while keeps its handlers, because OnShow connects them only the
  // first time.
  if (lastTime) stopListening();
}

// Can run twice, on the last hide and again on destruction; the emptied list keeps the second run
// away from the language buttons.
void LanguageSelectScreen::stopListening() {
  BackButtonStack::Instance().RemoveCallback(backHandler);
  if (auto* catcher = clickCatcher.Get()) catcher->Clicked.Disconnect(catcherConnection);
  if (auto* button = closeButton.Get()) button->Clicked.Disconnect(closeConnection);
  // Connection i belongs to button i, so the button list must keep its order while the screen is
  // listening.
  for (size_t i = 0; i < languageConnections.size() && i < languageButtonList.size(); ++i) {
    languageButtonList[i]->Clicked.Disconnect(languageConnections[i]);
  }
  languageConnections.clear();
  catcherConnection = closeConnection = 0;
}

void LanguageSelectScreen::close(SupportedLanguages language) {
  if (config) config->CallClosedCallback(language);
}

ScreenTemplate LanguageSelectScreenTemplate(const std::vector<SupportedLanguages>& languages) {
  // The builder holds its own copy of the languages, so the caller's list may be gone by the time
  // the screen is built.
  return {LanguageSelectScreen::Id, LanguageSelectScreen::Id, [languages](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<LanguageSelectScreen>();
            kit::MakeFadingRoot(root, screen);
            screen.clickCatcher = &root.Add<SimpleButton>(LanguageSelectScreen::ClickCatcherId);
            // Each language adds 70, the step between buttons. With five the panel is 550 high:
            // the title lies at -230, the buttons run from -155 to 125, and the close button lies
            // at 225.
            const float height = 200 + 70.0f * static_cast<float>(languages.size());
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {420, height});
            float y = -height / 2 + 45;
            kit::AddLocalizedLabel(panel, "Title", "Language.Title", {0, y}, {380, 50}, 28);
            y += 75;
            for (const SupportedLanguages language : languages) {
              // Each language is named in its own words, so a player finds theirs in any language.
              auto& button = kit::AddButton(panel, LanguageSelectScreen::ButtonId(language),
                                            std::string(loca::NativeName(language)), {0, y}, {340, 56});
              // Added to the button's own object, so the two share one lifetime.
              screen.languageButtonList.push_back(&button.Object().Add<LanguageButton>(language, button));
              y += 70;
            }
            screen.closeButton = &kit::AddLocalizedButton(panel, LanguageSelectScreen::CloseButtonId, "Common.Close",
                                                          {0, height / 2 - 50}, {340, 56}, false);
            return screen;
          }};
}

void OpenLanguageSelection(ScreenController& menu, loca::LanguageManager& languages) {
  auto config = std::make_shared<LanguageSelectScreenConfig>();
  config->currentLanguage = languages.Language();
  // Holds the manager by reference, so it must outlive the screen. Cancelling comes through here
  // too and sets the opened language again.
  config->ClosedCallback = [&languages](const SupportedLanguages& chosen) {
    languages.SetLanguage(chosen);
    if (auto* layer = ScreenController::MenuInstance()) layer->PopScreen(std::string(LanguageSelectScreen::Id));
  };
  menu.PushScreen(LanguageSelectScreenTemplate(languages.SupportedLanguageList()), config);
}

}  // namespace varnok::ui
