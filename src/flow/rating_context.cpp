/*
 * Turns a purchase message into a queued prompt and shows it later, when the menu layer is free.
 * onShipBought only checks and sets queuedPopup; OnUpdate polls the menu, and show then pushes the
 * screen, clears the flag and records the time for later MayPrompt checks.
 */
#include "flow/rating_context.h"

#include "core/time_manager.h"
#include "flow/game_services.h"
#include "ui/rating_screen.h"
#include "ui/screen_controller.h"

namespace varnok::game {

RatingContext::RatingContext(GameServices& services)
    : services(services), prompt(services.platform.preferences) {}

void RatingContext::OnCreate() {
  ClaimInstance(*this);
}

void RatingContext::OnDestroy() {
  stopListening();
  ReleaseInstance(*this);
}

// Does nothing without a bus, so it serves the first subscription, a change of bus and the
// destruction alike.
void RatingContext::stopListening() {
  if (listenedBus != nullptr) listenedBus->RemoveListener(listener);
  listenedBus = nullptr;
}

void RatingContext::onShipBought(const MessageRef&) {
  if (queuedPopup || !prompt.MayPrompt(TimeManager::UtcNow())) return;
  // A prompt without a store page would lead nowhere.
  if (storeLink.empty()) return;
  // Evaluated at the purchase only; a prompt once queued is shown even if the condition has
  // stopped holding by then.
  if (condition.Evaluate()) queuedPopup = true;
}

void RatingContext::OnUpdate() {
  if (!queuedPopup) return;
  auto* menu = ui::ScreenController::MenuInstance();
  // Waiting does not drop the request: with one screen open ScreenCount() is 1, the flag stays set
  // and the next update looks again.
  if (menu == nullptr || menu->ScreenCount() > 0 || menu->IsProcessing()) return;
  show();
}

void RatingContext::show() {
  auto* menu = ui::ScreenController::MenuInstance();
  auto config = std::make_shared<ui::RatingScreenConfig>();
  config->storeLink = storeLink;
  config->urlOpener = &services.platform.urlOpener;
  config->prompt = &prompt;
  GameServices* game = &services;
  config->trackEvent = [game](const std::string& name) { game->telemetry->TrackEvent(name, 1); };
  config->ClosedCallback = [](const bool&) {
    // The menu layer is looked up anew at closing time, as the one used for the push may be gone
    // by then.
    if (auto* layer = ui::ScreenController::MenuInstance()) layer->PopScreen(std::string(ui::RatingScreen::Id));
  };
  menu->PushScreen(ui::RatingScreenTemplate(closeWait), config);
  services.telemetry->TrackEvent("RatingShow", 1);
  queuedPopup = false;
  prompt.RecordShown(TimeManager::UtcNow());
}

}  // namespace varnok::game
