// The floor screen, opened by a tap on a floor's hangar or dock: the floor's level and income,
// and for each ship its figures, its crew seats and its buy button. Buying goes through the
// tower's buy-ship action and shows the new-ship screen on top; a tap on a seat opens the crew
// list for that seat. The value passed on close says whether an advertisement was watched.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/balancing/tower_balancing.h"
#include "ui/floor/floor_offer.h"
#include "ui/live_ref.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"
#include "ui/tower/tower_screens.h"
#include "ui/tower/tower_view_services.h"
#include "util/random_source.h"

namespace varnok::ui {

class FloorUpgradeScreen final : public TowerScreen {
 public:
  static constexpr const char* Id = "FloorUpgradeScreen";
  static constexpr const char* CloseButtonId = "FloorScreenClose";
  static constexpr const char* OutsideId = "FloorScreenOutside";
  static constexpr const char* InfoButtonId = "FloorScreenInfo";
  // "BuyShip_" + the ship index.
  static std::string BuyButtonId(int32_t shipIdx) { return "BuyShip_" + std::to_string(shipIdx); }
  // "CrewSeat_" + the ship index + "_" + the seat index.
  static std::string SeatButtonId(int32_t shipIdx, int32_t seat) {
    return "CrewSeat_" + std::to_string(shipIdx) + "_" + std::to_string(seat);
  }

  struct Config : TypedScreenConfig<bool> {
    int32_t FloorId = 0;
    const balancing::TowerBalancing* Tower = nullptr;
    TowerViewServices Services;
    // The support article of the screen (and of the crew list); the info button is hidden
    // without it.
    std::function<void()> ShowHelp;
    // The draws of a crew hire.
    std::shared_ptr<IRandomSource> CrewRandom;
  };

  // One ship's card.
  struct ShipEntry {
    LiveRef<engine::Image> shipImage;
    LiveRef<engine::Text> title;
    LiveRef<engine::Text> figures;
    LiveRef<engine::Text> status;
    std::vector<StatefulButton*> seats;
    LiveRef<StatefulButton> buyButton;
  };

  LiveRef<engine::Text> header;
  LiveRef<engine::Text> incomeText;
  std::vector<ShipEntry> entries;
  LiveRef<StatefulButton> closeButton;
  LiveRef<StatefulButton> infoButton;
  LiveRef<SimpleButton> outside;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;
  void OnUpdate() override;

  // What the screen shows now; nothing without a configured floor.
  FloorOffer Offer() const;

 protected:
  void onBack() override { close(); }

 private:
  void buy(int32_t shipIdx);
  void openCrewList(int32_t shipIdx, int32_t seat);
  void refresh();
  void close();

  std::shared_ptr<Config> config;
  bool adWatched = false;
};

// The panel holds one card per ship of the floor (1 to MaxShipsOnPanel).
ScreenTemplate FloorUpgradeScreenTemplate(int32_t maxShipCount);

}  // namespace varnok::ui
