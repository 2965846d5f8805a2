// What the bottom bar's double-income button shows: the player's income is doubled for good. The
// VIP variant names the VIP doubling and when the VIP period ends; the no-ads variant the doubling
// that needs no advertisements. Both show the credits factor in force now. They grant nothing:
// the close button, a tap outside and the back button close them.
#pragma once

#include <functional>
#include <memory>

#include "engine/ui/text.h"
#include "ui/live_ref.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"
#include "ui/tower/tower_screens.h"
#include "util/date_time.h"

namespace varnok::ui {

class DoubleIncomeScreen final : public TowerScreen {
 public:
  static constexpr const char* NoAdsId = "DoubleIncomeScreen";
  static constexpr const char* VipId = "DoubleIncomeVipScreen";
  static constexpr const char* CloseButtonId = "DoubleIncomeClose";
  static constexpr const char* OutsideId = "DoubleIncomeOutside";

  struct Config : ScreenConfig {
    // Read by the VIP variant.
    DateTime VipExpiry;
    // The credits factor of the global boosts now.
    std::function<float()> CreditsFactor;
  };

  LiveRef<engine::Text> until;
  LiveRef<engine::Text> factor;
  LiveRef<StatefulButton> closeButton;
  LiveRef<SimpleButton> outside;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;
  void OnUpdate() override;

 protected:
  void onBack() override { close(); }

 private:
  void close();

  std::shared_ptr<Config> config;
  float shownFactor = -1;
};

// `vip` picks the VIP variant.
ScreenTemplate DoubleIncomeScreenTemplate(bool vip);

}  // namespace varnok::ui
