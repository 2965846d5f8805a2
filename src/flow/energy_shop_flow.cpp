/*
 * Sells energy for ZuvizUvov through a chain of pushed mini-game screens. The shop screen lists
 * the authored products; choosing one leads to a confirmation, or to a notice when the balance is
 * short, and both lead back to a freshly built shop. The chain runs on callbacks: `closed` is
 * handed along until an answer matches no product, and that answer ends it. `services` is held by
 * reference throughout, so it must outlive the screens.
 */
#include "flow/energy_shop_flow.h"

#include <memory>

#include "core/time_manager.h"
#include "flow/game_services.h"
#include "game/minigame/mini_game_rewards.h"
#include "localization/localizable_text.h"
#include "savegame/inventory.h"
#include "ui/minigame/mini_game_screens.h"
#include "ui/screen_controller.h"
#include "util/number_format.h"

namespace varnok::game {
namespace {

namespace loca = com::varnokgames::loca;
namespace screens = ui::minigame_screens;
using Tamsel::SaveGame::DB::Inventory;

const Tamsel::SaveGame::DB::InventoryCurrencies& currencies(GameServices& services) {
  return services.gameState.Get<Inventory>().currencies;
}

// `entry` and `back` are copied into the callbacks, since this function returns before the player
// answers.
void buy(GameServices& services, const balancing::EnergyShopEntry& entry, std::function<void()> back) {
  const int32_t zuvizUvov = currencies(services).ZuvizUvov();
  if (zuvizUvov < entry.cost) {
    // With a cost of 50 and a balance of 30 this is 20, fixed when the notice is pushed.
    const int32_t missing = entry.cost - zuvizUvov;
    ui::PushMiniGameScreen(screens::NotEnoughZuvizUvov(),
         [missing] { return "You need " + std::to_string(missing) + " more ZuvizUvov."; },
         [back](const std::string&) { back(); });
    return;
  }
  ui::PushMiniGameScreen(screens::EnergyConfirm(),
       [entry] {
         return "+" + std::to_string(entry.energyAmount) + " energy\nfor " + std::to_string(entry.cost) +
                " ZuvizUvov";
       },
       [&services, entry, back](const std::string& answer) {
         if (answer == screens::ConfirmBuy) {
           // The currencies and the time are read again here, because both may have changed while
           // the confirmation was open.
           services.gameState.ApplyTransaction(
               std::make_shared<Tamsel::SaveGame::Transactions::PurchaseEnergyTransaction>(
                   minigame::BuyEnergy(currencies(services), entry, TimeManager::UtcNow())));
         }
         back();
       });
}

}  // namespace

std::string EnergyDisplayText(GameServices& services) {
  const auto& stored = currencies(services);
  // One reading of the clock serves both the energy count and the wait, so the two cannot come
  // from different moments.
  const DateTime now = TimeManager::UtcNow();
  std::string text = loca::Format(
      "MiniGame.Body.Energy",
      {std::to_string(stored.GetEnergy(now)),
       std::to_string(static_cast<int>(Tamsel::SaveGame::DB::InventoryCurrencies::EnergyCap))});
  const TimeSpan next = stored.GetTimeToNextEnergy(now);
  if (next > TimeSpan{}) {
    text += "\n" + loca::Format("MiniGame.Body.NextEnergy", {NumberFormatUtil::TimespanToShortFormatedString(next)});
  }
  return text;
}

void OpenEnergyShop(GameServices& services, std::function<void()> closed) {
  std::vector<std::pair<std::string, std::string>> products;
  for (const auto& entry : services.balancing.energyShop) {
    products.emplace_back(entry.productId, loca::Format("MiniGame.Shop.Product", {std::to_string(entry.energyAmount),
                                                                                   std::to_string(entry.cost)}));
  }
  ui::PushMiniGameScreen(screens::EnergyShop(products),
       [&services] {
         return EnergyDisplayText(services) + "\n" +
                loca::Format("MiniGame.Body.ZuvizUvov", {std::to_string(currencies(services).ZuvizUvov())});
       },
       [&services, closed](const std::string& answer) {
         for (const auto& entry : services.balancing.energyShop) {
           if (answer == screens::ShopBuy(entry.productId)) {
             // Reopening passes the same `closed` on, so it does not run when a purchase screen
             // returns to the shop.
             buy(services, entry, [&services, closed] { OpenEnergyShop(services, closed); });
             return;
           }
         }
         if (closed) closed();
       });
}

}  // namespace varnok::game
