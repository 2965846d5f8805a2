/*
 * Runs the rating prompt from its first show to its close. OnShow connects the buttons and starts
 * the countdown that OnUpdate runs down before enabling the close button. Both buttons end in
 * close(), which reports through the config's closed callback, and stopListening undoes what
 * OnShow registered.
 */
#include "ui/rating_screen.h"

#include "engine/core/logger.h"
#include "engine/host/engine.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/ui_rect.h"
#include "settings/rating_prompt.h"
#include "ui/screen_kit.h"

namespace varnok::ui {

void RatingScreen::OnShow(bool firstTime) {
  if (!firstTime) return;
  canClose = closeWait;
  // The empty action occupies the back key while the prompt is up; it must be removed again in
  // stopListening.
  backHandler = MakeBackAction([] {});
  BackButtonStack::Instance().AddCallback(backHandler);
  if (auto* catcher = clickCatcher.Get()) catcherConnection = catcher->Clicked.Connect([](SimpleButton&) {});
  if (auto* button = rateButton.Get()) rateConnection = button->Clicked.Connect([this](StatefulButton&) { rate(); });
  if (auto* button = closeButton.Get()) {
    closeConnection = button->Clicked.Connect([this](StatefulButton&) { dismiss(); });
    // A closeWait of 0 or less enables the button from the start.
    button->SetState(canClose <= 0);
  }
}

void RatingScreen::OnHide(bool lastTime) {
  if (lastTime) stopListening();
}

// A normal pop passes here twice, from OnHide(true) and then from OnScreenDestroyed, the second
// time with the ids already 0.
void RatingScreen::stopListening() {
  BackButtonStack::Instance().RemoveCallback(backHandler);
  if (auto* catcher = clickCatcher.Get()) catcher->Clicked.Disconnect(catcherConnection);
  if (auto* button = rateButton.Get()) button->Clicked.Disconnect(rateConnection);
  if (auto* button = closeButton.Get()) button->Clicked.Disconnect(closeConnection);
  catcherConnection = rateConnection = closeConnection = 0;
}

void RatingScreen::OnUpdate() {
  auto* button = closeButton.Get();
  if (button == nullptr) return;
  // With 3 s to wait and frames of 0.5 s, the sixth frame brings canClose to 0 but still disables
  // the button; the seventh enables it.
  if (canClose > 0) {
    canClose -= static_cast<float>(engine::Engine::Current().Time().deltaTime);
    button->SetState(false);
  } else if (!button->State()) {
    button->SetState(true);
  }
}

// A rating is recorded only once the store page could be opened: a link that cannot be opened
// (none on this platform, or no opener) leaves the player unrated, to be asked again later.
void RatingScreen::rate() {
  // A null config or opener counts as not opened. Past the early return config is known to be set,
  // which the unguarded config->prompt below relies on.
  const bool opened = config && config->urlOpener != nullptr && config->urlOpener->OpenUrl(config->storeLink);
  if (!opened) {
    Logger("RatingScreen").Warn("The store page could not be opened; no rating recorded.");
    close();
    return;
  }
  track("RatingAccept");
  if (config->prompt != nullptr) config->prompt->RecordRated();
  close();
}

void RatingScreen::dismiss() {
  track("RatingDismiss");
  close();
}

void RatingScreen::track(const std::string& name) const {
  if (config && config->trackEvent) config->trackEvent(name);
}

// Rating, dismissing and a failed link all pass true, so the callback cannot tell them apart. The
// config clears its callback before running it, so a second close does nothing.
void RatingScreen::close() {
  if (config) config->CallClosedCallback(true);
}

ScreenTemplate RatingScreenTemplate(float closeWait) {
  return {RatingScreen::Id, RatingScreen::Id, [closeWait](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<RatingScreen>();
            // Must be set while building, because the first OnShow copies it into canClose.
            screen.closeWait = closeWait;
            kit::MakeFadingRoot(root, screen);
            auto& catcher = root.Add<SimpleButton>(RatingScreen::ClickCatcherId);
            screen.clickCatcher = &catcher;
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {460, 380});
            kit::AddLocalizedLabel(panel, "Title", "Rating.Title", {0, -130}, {420, 50}, 28);
            kit::AddLocalizedLabel(panel, "Message", "Rating.Message", {0, -40}, {420, 110}, 20);
            screen.rateButton =
                &kit::AddLocalizedButton(panel, RatingScreen::RateButtonId, "Rating.Rate", {0, 70}, {380, 56});
            screen.closeButton =
                &kit::AddLocalizedButton(panel, RatingScreen::CloseButtonId, "Common.NotNow", {0, 140}, {380, 56}, false);
            return screen;
          }};
}

}  // namespace varnok::ui
