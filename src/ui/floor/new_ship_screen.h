// Shown on the floor screen after a ship purchase: the floor's ship model on its stand, drawn by
// a ship camera into the screen's ship render view, and which ship joined.
// Its button and the back button close it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/ui/text.h"
#include "game/balancing/floor_balancing.h"
#include "ui/fx/ship_render_view.h"
#include "ui/live_ref.h"
#include "ui/screen_config.h"
#include "ui/stateful_button.h"
#include "ui/tower/tower_screens.h"

namespace varnok::ui {

class NewShipScreen final : public TowerScreen {
 public:
  static constexpr const char* Id = "NewShipScreen";
  static constexpr const char* OkButtonId = "NewShipOk";

  struct Config : ScreenConfig {
    const balancing::ShipConfig* Ship = nullptr;
    int32_t FloorId = 0;
    int32_t ShipIdx = 0;
  };

  LiveRef<engine::Text> caption;
  LiveRef<ShipRenderView> shipView;
  LiveRef<StatefulButton> okButton;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;

 protected:
  void onBack() override { close(); }

 private:
  void close();

  std::shared_ptr<Config> config;
};

ScreenTemplate NewShipScreenTemplate();

}  // namespace varnok::ui
