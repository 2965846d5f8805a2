#include "ui/game_menu_layer.h"

#include "ui/screen_controller.h"

namespace varnok::ui {

GameMenuLayer::GameMenuLayer(Options options) : options(options), log("GameMenuLayer") {}

void GameMenuLayer::Register(Prompt prompt) {
  const std::string id = prompt.screenId;
  prompts.insert_or_assign(id, std::move(prompt));
}

std::string GameMenuLayer::GetCurrentScreenId() const {
  const auto* menu = ScreenController::MenuInstance();
  return menu != nullptr ? menu->GetCurrentScreenId().value_or("") : std::string();
}

void GameMenuLayer::PushScreen(const std::string& screenId,
                               std::function<void(const ScreenResult&)> closed) {
  const auto prompt = prompts.find(screenId);
  if (prompt == prompts.end()) {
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
  menu->PushScreen(MakePromptTemplate(prompt->second, options.answerByItself), std::move(config));
  log.Info("Pushed screen " + screenId);
}

void GameMenuLayer::PopScreen() {
  if (auto* menu = ScreenController::MenuInstance()) menu->PopTopScreen();
}

void RegisterBootPrompts(GameMenuLayer& layer) {
  const ScreenResult acceptAll{.accepted = true, .personalAds = true, .analytics = true, .overAge16 = true};
  layer.Register({"DSGVOScreen_v2",
                  "Your privacy",
                  "We use data to run the game, show ads and improve it.",
                  {{"DSGVOAcceptAll", "Accept all", acceptAll}, {"DSGVOSettings", "Settings", ScreenResult::No()}}});
  layer.Register({"DSGVOManageScreen_v2",
                  "Privacy settings",
                  "Personalised ads, analytics and the age confirmation.",
                  {{"DSGVOSave", "Accept selection", acceptAll}, {"DSGVOBack", "Back", ScreenResult::Back()}}});
  layer.Register({"NoConnectionScreen", "No connection", "Trying to reach the server again...", {}});
  layer.Register({"SyncDownScreen", "Newer save found", "A newer save game is waiting on the server.", {}});
  layer.Register({"DatabaseErrorScreen",
                  "Save game unavailable",
                  "The save game cannot be opened. Free some storage or check the game's folder, then try again.",
                  {{"DatabaseRetry", "Try again", ScreenResult::Yes()}}});
}

}  // namespace varnok::ui
