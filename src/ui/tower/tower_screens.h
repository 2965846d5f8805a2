// The screens the tower opens: the idle reward in its two variants and the level-up reward. Each
// closes through its closed callback; the tower pops it from there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/balancing/player_level_balancing.h"
#include "game/balancing/tower_balancing.h"
#include "game/tower/transactions/video_result.h"
#include "ui/animated_screen.h"
#include "ui/back_button.h"
#include "ui/screen.h"
#include "ui/screen_config.h"
#include "ui/stateful_button.h"
#include "ui/tower/tower_view_services.h"

namespace varnok::ui {

using Tamsel::SaveGame::Transactions::VideoResult;

// A fading screen that answers the back button while it is shown.
class TowerScreen : public AnimatorScreen {
 public:
  void OnShow(bool firstTime) override;
  void OnHide(bool lastTime) override;

 protected:
  virtual void onBack() = 0;
  void OnScreenDestroyed() override;

 private:
  BackAction backHandler;
};

// What the player earned while away, and the doubled amount the take button books. The VIP
// variant and the no-ads variant differ in how the reward is taken.
class IdleRewardScreen final : public TowerScreen {
 public:
  static constexpr const char* NoAdsId = "IdleRewardScreen";
  static constexpr const char* VipId = "IdleRewardVipScreen";
  static constexpr const char* TakeButtonId = "IdleRewardTake";

  struct Config : TypedScreenConfig<VideoResult> {
    double credits = 0;
    int32_t cost = 0;  // ZuvizUvov for doubling
    VideoResult videoResult = VideoResult::None;
  };

  LiveRef<engine::Text> amountText;
  LiveRef<StatefulButton> takeButton;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;

 protected:
  void onBack() override { take(); }

 private:
  void take();

  std::shared_ptr<Config> config;
};

// The next level's reward. Taking it (or the back button) asks `Take`, which answers whether the
// screen shows the following level; otherwise the screen closes.
class LevelUpScreen final : public TowerScreen {
 public:
  static constexpr const char* Id = "LevelUpScreen";
  static constexpr const char* TakeButtonId = "LevelUpTake";

  struct Config : ScreenConfig {
    const balancing::PlayerLevelBalancing* Levels = nullptr;
    // The level the screen shows (the acknowledged level + 1).
    std::function<int32_t()> ShownLevel;
    std::function<bool()> Take;
  };

  LiveRef<engine::Text> levelText;
  LiveRef<StatefulButton> takeButton;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;

 protected:
  void onBack() override { take(); }

 private:
  void take();
  void refresh();

  std::shared_ptr<Config> config;
};

// `vip` picks the VIP variant.
ScreenTemplate IdleRewardScreenTemplate(bool vip);
ScreenTemplate LevelUpScreenTemplate();

}  // namespace varnok::ui
