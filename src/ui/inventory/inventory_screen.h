// The item inventory: a button into the shop, one row per item held, in the order of the item list, with its picture,
// title, duration, count and use button; above them the running item boosts with their remaining
// times (refreshed every frame), or a note that none runs. Using an item asks first
// (ItemUseConfirmScreen): a boost item then starts or lengthens its boost and the inventory stays
// open; an instant-credits item pays its credits and closes the inventory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/inventory/inventory_offer.h"
#include "ui/inventory/item_configs.h"
#include "ui/live_ref.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"
#include "ui/tower/tower_screens.h"
#include "ui/tower/tower_view_services.h"

namespace varnok::ui {

class InventoryScreen final : public TowerScreen {
 public:
  static constexpr const char* Id = "InventoryScreen";
  static constexpr const char* CloseButtonId = "InventoryClose";
  static constexpr const char* OutsideId = "InventoryOutside";
  // Opens the shop's item sections.
  static constexpr const char* ShopButtonId = "InventoryShop";
  // "InventoryUse_" + the item's name ("InventoryUse_Boost_x2_1h").
  static std::string UseButtonId(ItemTypes item);

  struct Config : ScreenConfig {
    const ItemListConfig* Items = &DefaultItemList();
    const TimedBoostListConfig* Boosts = &DefaultTimedBoostList();
    // The save game and the clock.
    TowerViewServices Services;
    // Whether the credits boost reports a running item boost.
    std::function<bool()> ItemBoostRunning;
    // What an instant-credits item would pay now.
    std::function<double(ItemTypes)> InstantCreditsAmount;
    // Each uses one item and answers whether it did; `from` is the row's place on the screen, in
    // pixels, where the credits particles start.
    std::function<bool(ItemTypes)> UseBoostItem;
    std::function<bool(const ItemConfig&, double amount, engine::Vec2 from)> UseInstantCredits;
    std::function<void()> OpenShop;
  };

  ObjectRef itemList;
  LiveRef<engine::Text> emptyText;
  ObjectRef boostList;
  LiveRef<engine::Text> noBoostText;
  LiveRef<StatefulButton> shopButton;
  LiveRef<StatefulButton> closeButton;
  LiveRef<SimpleButton> outside;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;
  void OnUpdate() override;

  // The rows shown now, in order.
  const std::vector<InventoryEntry>& Entries() const { return entries; }
  // Asks to use one `item` of a row.
  void Use(ItemTypes item);

 protected:
  void onBack() override { close(); }

 private:
  void rebuildItems();
  void refreshBoosts();
  void close();

  std::shared_ptr<Config> config;
  std::vector<InventoryEntry> entries;
  std::vector<engine::GameObject*> rows;
  std::vector<engine::GameObject*> boostTiles;
  std::vector<GlobalBoostTypes> shownBoosts;
  std::vector<LiveRef<engine::Text>> boostTimers;
};

// Asks whether to use an item now: its picture, title, duration, description and the count
// held, and for an instant-credits item the credits it pays. Closes with true on the use button,
// with false on the close button, a tap outside or the back button.
class ItemUseConfirmScreen final : public TowerScreen {
 public:
  static constexpr const char* Id = "ItemUseConfirmScreen";
  static constexpr const char* ConfirmButtonId = "ItemUseConfirm";
  static constexpr const char* CloseButtonId = "ItemUseClose";
  static constexpr const char* OutsideId = "ItemUseOutside";

  struct Config : TypedScreenConfig<bool> {
    const ItemConfig* Item = nullptr;
    int32_t Count = 0;
    // Set for an instant-credits item.
    std::optional<double> Credits;
  };

  LiveRef<engine::Image> image;
  LiveRef<engine::Text> title;
  LiveRef<engine::Text> duration;
  LiveRef<engine::Text> description;
  LiveRef<engine::Text> count;
  LiveRef<engine::Text> credits;
  LiveRef<StatefulButton> confirmButton;
  LiveRef<StatefulButton> closeButton;
  LiveRef<SimpleButton> outside;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;

 protected:
  void onBack() override { answer(false); }

 private:
  void answer(bool use);

  std::shared_ptr<Config> config;
};

ScreenTemplate InventoryScreenTemplate();
ScreenTemplate ItemUseConfirmScreenTemplate();

}  // namespace varnok::ui
