// The "not saved" notice: a small panel on the effects layer, over whatever the player does, for
// as long as the save game reports that its writes fail (a full or read-only disk) and are being
// tried again. It goes once the writes work again; the game plays on meanwhile.
#pragma once

#include "engine/scene/component.h"
#include "ui/prompt_screen.h"

namespace varnok::game {

struct GameServices;

class SaveNotice final : public engine::Component {
 public:
  static constexpr const char* ScreenId = "NotSavedNotice";

  explicit SaveNotice(GameServices& services);

  void OnUpdate() override;

  bool Shown() const { return shown; }

 private:
  GameServices& services;
  bool shown = false;
};

// The notice's panel: a title and a line, no buttons.
ui::Prompt NotSavedPrompt();

}  // namespace varnok::game
