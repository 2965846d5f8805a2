/*
 * Keeps a function per screen id that makes the screen's template, and pushes the result onto the
 * menu controller of the current scene. The controller is looked up on each call and not stored,
 * so the layer can outlive a scene. Ids must be registered before they are pushed.
 */
#include "ui/game_menu_layer.h"

#include "ui/screen_controller.h"

namespace varnok::ui {

GameMenuLayer::GameMenuLayer(Options options) : options(options), log("GameMenuLayer") {}

void GameMenuLayer::Register(Prompt prompt) {
  // Copied out first, because the lambda below moves the prompt, id included. The option is copied
  // too, so the stored function does not depend on this object.
  const std::string id = prompt.screenId;
  const bool answerByItself = options.answerByItself;
  Register(id, [prompt = std::move(prompt), answerByItself] { return MakePromptTemplate(prompt, answerByItself); });
}

void GameMenuLayer::Register(const std::string& screenId, std::function<ScreenTemplate()> makeTemplate) {
  screens.insert_or_assign(screenId, std::move(makeTemplate));
}

// An empty string stands both for a scene without a menu controller and for a menu with no current
// screen.
std::string GameMenuLayer::GetCurrentScreenId() const {
  const auto* menu = ScreenController::MenuInstance();
  return menu != nullptr ? menu->GetCurrentScreenId().value_or("") : std::string();
}

void GameMenuLayer::PushScreen(const std::string& screenId,
                               std::function<void(const ScreenResult&)> closed) {
  // Both checks come before the callback is handed on, so a push that fails here never calls it.
  const auto screen = screens.find(screenId);
  if (screen == screens.end()) {
    log.Error("Unknown screen: " + screenId);
    return;
  }
  auto* menu = ScreenController::MenuInstance();
  if (menu == nullptr) {
    log.Warn("No menu layer in this scene for screen " + screenId);
    return;
  }
  auto config = std::make_shared<TypedScreenConfig<ScreenResult>>();
  config->ClosedCallback = std::move(closed);
  // The template is made afresh for each push, so the latest registration of the id counts.
  menu->PushScreen(screen->second(), std::move(config));
  log.Info("Pushed screen " + screenId);
}

void GameMenuLayer::PopScreen(const std::string& screenId) {
  if (auto* menu = ScreenController::MenuInstance()) menu->PopScreen(screenId);
}

void RegisterBootPrompts(GameMenuLayer& layer) {
  // Has no answers of its own, unlike the two errors below, which each offer one that closes with
  // Yes.
  layer.Register({"NoConnectionScreen", "Prompt.NoConnection.Title", "Prompt.NoConnection.Message", {}});
  layer.Register({"DatabaseErrorScreen",
                  "Prompt.DatabaseError.Title",
                  "Prompt.DatabaseError.Message",
                  {{"DatabaseRetry", "Prompt.TryAgain", ScreenResult::Yes()}}});
  layer.Register({"StartErrorScreen",
                  "Prompt.StartError.Title",
                  "Prompt.StartError.Message",
                  {{"StartRetry", "Prompt.TryAgain", ScreenResult::Yes()}}});
}

}  // namespace varnok::ui
