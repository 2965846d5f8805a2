// The shop's item sections: boost items for ZuvizUvov, credit packs for microchips and instant
// credits for ZuvizUvov, each entry offered while its activation condition holds, with the
// player's ZuvizUvov and microchips above them. A price button starts the purchase (the caller's
// dialogs); the close button, a tap outside and the back button close the shop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/text.h"
#include "game/balancing/item_shop_balancing.h"
#include "ui/inventory/item_configs.h"
#include "ui/live_ref.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"
#include "ui/tower/tower_screens.h"
#include "ui/tower/tower_view_services.h"

namespace varnok::ui {

class ItemShopScreen final : public TowerScreen {
 public:
  static constexpr const char* Id = "ItemShopScreen";
  static constexpr const char* CloseButtonId = "ShopClose";
  static constexpr const char* OutsideId = "ShopOutside";
  // "ShopBuy_" + the item's name for an item entry; "ShopBuyCredits_" + its place (from 0) in
  // the instant-credits section.
  static std::string BuyItemButtonId(ItemTypes item);
  static std::string BuyCreditsButtonId(size_t index);

  struct Config : ScreenConfig {
    const balancing::ItemShopBalancing* Shop = nullptr;
    const ItemListConfig* Items = &DefaultItemList();
    TowerViewServices Services;
    // The credits `duration` of the income of all towers pays now.
    std::function<double(TimeSpan duration)> InstantCreditsFor;
    std::function<void(const balancing::BoostItemShopEntry&)> BuyBoostItem;
    std::function<void(const balancing::InstantCreditsItemShopEntry&)> BuyInstantCreditsItem;
    std::function<void(const balancing::InstantCreditsShopEntry&)> BuyInstantCredits;
  };

  LiveRef<engine::Text> wallet;
  ObjectRef sections;
  LiveRef<StatefulButton> closeButton;
  LiveRef<SimpleButton> outside;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;
  void OnUpdate() override;

 protected:
  void onBack() override { close(); }

 private:
  void build();
  void close();

  std::shared_ptr<Config> config;
  std::vector<engine::GameObject*> rows;
};

// A duration in hours with at most one decimal ("2", "0.5").
std::string HoursText(TimeSpan duration);

ScreenTemplate ItemShopScreenTemplate();

}  // namespace varnok::ui
