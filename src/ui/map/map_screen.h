// The map: one entry per configured tower with a drawn preview, the credits each other tower has
// earned since it was left (refreshed at most once a second), and its enter or claim button.
// Entering closes the map with the tower chosen; claiming runs the tower's claim action.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/balancing/tower_balancing.h"
#include "ui/live_ref.h"
#include "ui/map/map_offer.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"
#include "ui/tower/tower_screens.h"
#include "ui/tower/tower_view_services.h"

namespace varnok::ui {

struct MapResult {
  bool valid = false;
  std::string towerId;
};

class MapScreen;

// One tower on the map.
class MapTowerUI final : public engine::Component {
 public:
  static constexpr double PreviewInterval = 1.0;

  const balancing::TowerBalancing* tower = nullptr;
  MapScreen* map = nullptr;
  LiveRef<engine::Image> highlight;
  LiveRef<engine::Text> name;
  LiveRef<engine::Text> pendingCredits;
  LiveRef<StatefulButton> enterButton;
  LiveRef<StatefulButton> lockedClaimButton;
  LiveRef<StatefulButton> claimButton;

  // Recomputes the pending credits now, then at most once per PreviewInterval.
  void Show();
  void OnUpdate() override;
  MapEntryOffer Offer() const;

 private:
  void refresh(bool previewNow);

  double sincePreview = 0;
};

class MapScreen final : public TowerScreen {
 public:
  static constexpr const char* Id = "MapScreen";
  static constexpr const char* CloseButtonId = "MapClose";
  static constexpr const char* OutsideId = "MapOutside";
  // Per tower: "MapEnter_", "MapClaim_" and "MapClaimLocked_" + the tower id.
  static std::string EnterButtonId(const std::string& towerId) { return "MapEnter_" + towerId; }
  static std::string ClaimButtonId(const std::string& towerId) { return "MapClaim_" + towerId; }
  static std::string LockedClaimButtonId(const std::string& towerId) { return "MapClaimLocked_" + towerId; }

  struct Config : TypedScreenConfig<MapResult> {
    std::vector<const balancing::TowerBalancing*> Towers;
    std::string CurrentTowerId;
    TowerViewServices Services;
    // What a tower left alone has earned since; 0 without a pending idle reward.
    std::function<double(const balancing::TowerBalancing&)> Preview;
  };

  std::vector<MapTowerUI*> entries;
  LiveRef<StatefulButton> closeButton;
  LiveRef<SimpleButton> outside;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;

  const Config* Settings() const { return config.get(); }
  void Enter(const balancing::TowerBalancing& tower);
  void Claim(const balancing::TowerBalancing& tower);

 protected:
  void onBack() override { close(); }

 private:
  void close();

  std::shared_ptr<Config> config;
};

// One entry per tower of `towers`, in order.
ScreenTemplate MapScreenTemplate(const std::vector<const balancing::TowerBalancing*>& towers);

}  // namespace varnok::ui
