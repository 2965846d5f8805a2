// FXLayerManager: the scene's effect layer, a canvas above the menu screens that lets every tap
// through. It takes the full-screen effects from the scene's pools and places them into itself:
// the boost animation when a global boost starts, the round-finished animation with a callback
// for when it has played, and the mini-game's combo words (a fast solve draws from its own
// words). One per scene; a second one destroys its object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "engine/ui/text.h"
#include "ui/fx/full_screen_fx.h"
#include "ui/live_ref.h"
#include "util/random_source.h"

namespace varnok::ui {

// The combo effect: its text is drawn from the fast or the normal words when it is played.
class SymbolMatchComboScreenFx final : public engine::Component {
 public:
  LiveRef<engine::Text> comboText;
  std::vector<std::string> normalText;
  std::vector<std::string> fastText;

  // Draws and shows the words; returns them.
  const std::string& SetCombo(bool isFast, IRandomSource& random);
};

class FXLayerManager final : public engine::Component, public engine::InstanceSlot<FXLayerManager> {
 public:
  // Above the menu screens, below the effect, tutorial and service screens.
  static constexpr int SortOrder = 150;
  static constexpr const char* BoostPoolId = "FxBoost";
  static constexpr const char* MissionFinishedPoolId = "FxMissionFinished";
  static constexpr const char* ComboPoolId = "FxCombo";

  // `random` draws the combo words.
  explicit FXLayerManager(std::unique_ptr<IRandomSource> random = std::make_unique<SeededRandomSource>())
      : random(std::move(random)) {}

  // Each returns the effect placed, or nullptr when the scene has no pools.
  FullScreenFx* PlayBoostAnimation();
  FullScreenFx* PlayMissionFinishedAnimation(std::function<void()> callback);
  SymbolMatchComboScreenFx* PlayComboAnimation(bool isFast);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  FullScreenFx* place(const engine::PoolTemplate& effect);

  std::unique_ptr<IRandomSource> random;
  bool registered = false;
};

}  // namespace varnok::ui
