// GameMenuLayer: the menu layer of the game's screen system as the boot sequence and the lifecycle
// reach it, pushing screens by id from the prompts it knows onto the active scene's menu
// controller.
#pragma once

#include <map>
#include <string>

#include "engine/core/logger.h"
#include "ui/menu_layer.h"
#include "ui/prompt_screen.h"

namespace varnok::ui {

class GameMenuLayer final : public IMenuLayer {
 public:
  struct Options {
    // Without a player (headless runs, tests) prompts take their first answer themselves.
    bool answerByItself = true;
  };

  explicit GameMenuLayer(Options options);

  // Screens it can push by id; a later registration of the same id replaces the earlier.
  void Register(Prompt prompt);
  // A screen of its own kind, made when pushed; it closes with a ScreenResult.
  void Register(const std::string& screenId, std::function<ScreenTemplate()> makeTemplate);

  std::string GetCurrentScreenId() const override;
  // An unknown id, or a scene without a menu layer, is logged and nothing is shown.
  void PushScreen(const std::string& screenId,
                  std::function<void(const ScreenResult&)> closed) override;
  // Pops the answered screen, not whichever is on top: another may have been pushed meanwhile.
  void PopScreen(const std::string& screenId) override;

 private:
  Options options;
  Logger log;
  std::map<std::string, std::function<ScreenTemplate()>> screens;
};

// The prompts of the boot sequence: the no-connection notice and the two start-up errors.
void RegisterBootPrompts(GameMenuLayer& layer);

}  // namespace varnok::ui
