/*
 * Runs the item shop's purchases and the use of what was bought. The shop screen calls one of
 * three buy functions; each checks the balance, asks for confirmation, books the purchase through
 * the item rules and then reports it. Bought items go on to an offer to use them at once, while
 * bought credits end with the booking. Dialogs answer through callbacks, so a flow continues after
 * its function has returned, and whatever the callbacks hold by reference or pointer must outlive
 * the dialog.
 */
#include "flow/item_flow.h"

#include <iomanip>
#include <memory>
#include <sstream>
#include <string>

#include "core/time_manager.h"
#include "engine/core/logger.h"
#include "engine/host/engine.h"
#include "flow/energy_shop_flow.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "game/balancing/balancing_loader.h"
#include "game/items/item_shop.h"
#include "game/items/item_types_extension.h"
#include "game/items/item_use.h"
#include "localization/localizable_text.h"
#include "savegame/inventory.h"
#include "ui/screen_controller.h"
#include "ui/screen_kit.h"
#include "ui/shop/item_shop_screen.h"
#include "ui/shop/shop_dialog_screen.h"
#include "ui/tower/hud_bars.h"
#include "ui/tower/hud_particles.h"
#include "util/number_format.h"

namespace varnok::game {
namespace {

namespace loca = com::varnokgames::loca;
using balancing::CurrencyTypes;

const Logger log("Items");

// The keys of the dialogs' texts.
namespace text {
constexpr const char* NotEnoughZuvizUvov = "Shop.NotEnough.ZuvizUvov";    // ##1## missing
constexpr const char* NotEnoughMicrochips = "Shop.NotEnough.Microchips";  // ##1## missing
constexpr const char* NotEnoughTitle = "Shop.NotEnough.Title";
constexpr const char* EarnMicrochips = "Shop.EarnMicrochips";
constexpr const char* PriceZuvizUvov = "Shop.Price.ZuvizUvov";
constexpr const char* PriceMicrochips = "Shop.Price.Microchips";
constexpr const char* Buy = "Shop.Buy";
constexpr const char* UseNow = "ItemUse.UseNow";
constexpr const char* Keep = "Shop.Keep";
constexpr const char* Credits = "ItemUse.Credits";  // +##1## credits
constexpr const char* InstantTitle = "Shop.InstantCredits.Title";
constexpr const char* InstantDuration = "Shop.InstantCredits.Duration";
}  // namespace text

constexpr engine::Color CreditsGold{255, 214, 90, 255};
constexpr int CreditParticles = 20;

// Looked up on each use and not stored, as the controller may be missing; callers test for null.
ui::ScreenController* menu() { return ui::ScreenController::MenuInstance(); }

// Pushes a dialog; it is popped before `answered` runs.
void dialog(std::shared_ptr<ui::ShopDialogScreen::Config> config, std::function<void(bool)> answered) {
  auto* layer = menu();
  // Without a menu layer the dialog is dropped and `answered` does not run.
  if (layer == nullptr) return;
  config->ClosedCallback = [answered = std::move(answered)](const bool& confirmed) {
    // Screens are popped by id, and `answered` may push another dialog with the same id. Popping
    // afterwards could take away that new dialog instead of this one.
    if (auto* shown = menu()) shown->PopScreen(std::string(ui::ShopDialogScreen::Id));
    if (answered) answered(confirmed);
  };
  layer->PushScreen(ui::ShopDialogScreenTemplate(), config);
}

std::shared_ptr<ui::ShopDialogScreen::Config> itemDialog(const ui::ItemConfig* item, std::vector<std::string> lines) {
  auto config = std::make_shared<ui::ShopDialogScreen::Config>();
  if (item != nullptr) {
    config->image = item->image;
    config->title = loca::Localized(item->title);
    // Goes in front of the caller's lines: a caller passing the price gets duration, description,
    // price. Without an item the function sets neither image nor title and keeps just the caller's
    // lines.
    lines.insert(lines.begin(), {loca::Localized(item->durationText), loca::Localized(item->description)});
  }
  config->lines = std::move(lines);
  return config;
}

void notEnough(CurrencyTypes currency, int32_t missing, std::function<void(bool)> answered) {
  auto config = std::make_shared<ui::ShopDialogScreen::Config>();
  config->image = {"circle", ui::kit::Muted};
  config->title = loca::Localized(text::NotEnoughTitle);
  const bool chips = currency == CurrencyTypes::Microchips;
  config->lines = {loca::Format(chips ? text::NotEnoughMicrochips : text::NotEnoughZuvizUvov, {std::to_string(missing)})};
  // A confirm caption is set for microchips alone; the ZuvizUvov callers pass no callback, so the
  // answer to their notice has no effect.
  if (chips) config->confirmCaption = text::EarnMicrochips;
  dialog(config, std::move(answered));
}

// Microchips are earned in the mini-game: with no energy for a round, the energy shop first.
void earnMicrochips(GameServices& services) {
  const auto& currencies = services.gameState.Get<Tamsel::SaveGame::DB::Inventory>().currencies;
  if (currencies.GetEnergy(TimeManager::UtcNow()) <= 0) {
    OpenEnergyShop(services, nullptr);
    return;
  }
  if (auto* layer = menu()) layer->PopAllScreens();
  if (auto* lifecycle = Lifecycle::Instance()) lifecycle->SwitchToSymbolMatch();
}

void logPurchase(const std::string& what, int32_t cost, const char* currency) {
  log.Info("Bought " + what + " for " + std::to_string(cost) + " " + currency);
}

// After a purchase: use the item now, or keep it (one of it flies to the inventory button).
void offerUse(GameServices& services, const ui::ItemConfig* item, std::function<double()> income) {
  // The item is already booked at this point, so without display data the player simply keeps it.
  if (item == nullptr) return;
  std::vector<std::string> lines;
  const bool credits = items::ItemTypesExtension::IsInstantCredits(item->type);
  // Computed once, before the dialog: the amount shown is the amount passed on for "use now", even
  // if the income changes while the dialog is open. A missing income function counts as 0.
  const double amount = credits ? items::InstantCreditsAmount(item->type, income ? income() : 0) : 0;
  if (credits) lines.push_back(loca::Format(text::Credits, {NumberFormatUtil::DoubleToFormatedString(amount)}));
  auto config = itemDialog(item, std::move(lines));
  config->confirmCaption = text::UseNow;
  config->closeCaption = text::Keep;
  auto& engine = engine::Engine::Current();
  // Half the surface size, so 1080 by 1920 gives (540, 960); the particles start there whichever
  // way the player answers an instant-credits offer.
  const engine::Vec2 centre{static_cast<float>(engine.SurfaceWidth()) / 2, static_cast<float>(engine.SurfaceHeight()) / 2};
  dialog(config, [&services, item, credits, amount, centre](bool use) {
    if (!use) {
      if (auto* particles = ui::HudParticleManager::Instance())
        particles->SpawnParticles(item->hudParticle, centre, 1, ui::BottomHudUI::InventoryButtonId);
      return;
    }
    if (credits) {
      UseInstantCreditsItem(services, *item, amount, centre);
    } else {
      UseBoostItem(services, item->type);
    }
  });
}

void buyBoostItem(GameServices& services, const balancing::BoostItemShopEntry& entry, std::function<double()> income) {
  const int32_t missing = items::MissingAmount(items::StoredBalance(services.gameState, CurrencyTypes::ZuvizUvov), entry.cost);
  if (missing > 0) {
    notEnough(CurrencyTypes::ZuvizUvov, missing, nullptr);
    return;
  }
  const ui::ItemConfig* item = ui::DefaultItemList().GetConfig(entry.item);
  auto config = itemDialog(item, {loca::Format(text::PriceZuvizUvov, {std::to_string(entry.cost)})});
  config->confirmCaption = text::Buy;
  // `entry` is held by reference, so the shop entry it names must stay in place while the dialog
  // is open.
  dialog(config, [&services, &entry, item, income](bool buy) {
    // The balance check above was made before the dialog opened, so the result of the booking
    // decides: on false there is no log line, no telemetry and no offer to use.
    if (!buy || !items::BuyItem(services.gameState, entry.item, entry.itemAmount, CurrencyTypes::ZuvizUvov, entry.cost))
      return;
    const std::string name = balancing::ItemTypeName(entry.item);
    logPurchase(name, entry.cost, "ZuvizUvov");
    services.telemetry->TrackCurrencyGiven(name, 1, "Shop");
    // ZuvizUvov are reported under the name "Cash", here and in `buyInstantCredits`; keep the two
    // alike, or the spending splits across two names.
    services.telemetry->TrackCurrencySpend("Cash", static_cast<float>(entry.cost), "Shop");
    offerUse(services, item, income);
  });
}

void buyInstantCreditsItem(GameServices& services, const balancing::InstantCreditsItemShopEntry& entry,
                           std::function<double()> income) {
  const int32_t missing = items::MissingAmount(items::StoredBalance(services.gameState, CurrencyTypes::Microchips), entry.cost);
  if (missing > 0) {
    notEnough(CurrencyTypes::Microchips, missing, [&services](bool earn) {
      if (earn) earnMicrochips(services);
    });
    return;
  }
  const ui::ItemConfig* item = ui::DefaultItemList().GetConfig(entry.item);
  auto config = itemDialog(item, {loca::Format(text::PriceMicrochips, {std::to_string(entry.cost)})});
  config->confirmCaption = text::Buy;
  dialog(config, [&services, &entry, item, income](bool buy) {
    // This entry type books one item per purchase, where a boost entry carries its own
    // `itemAmount`.
    if (!buy || !items::BuyItem(services.gameState, entry.item, 1, CurrencyTypes::Microchips, entry.cost)) return;
    const std::string name = balancing::ItemTypeName(entry.item);
    logPurchase(name, entry.cost, "microchips");
    services.telemetry->TrackCurrencyGiven(name, 1, "Shop");
    services.telemetry->TrackCurrencySpend("Microchips", static_cast<float>(entry.cost), "Shop");
    offerUse(services, item, income);
  });
}

void buyInstantCredits(GameServices& services, const balancing::InstantCreditsShopEntry& entry,
                       std::function<double()> income) {
  const int32_t missing = items::MissingAmount(items::StoredBalance(services.gameState, CurrencyTypes::ZuvizUvov), entry.cost);
  if (missing > 0) {
    notEnough(CurrencyTypes::ZuvizUvov, missing, nullptr);
    return;
  }
  const TimeSpan duration = entry.duration.ToTimeSpan();
  // Income per second times the length: 50 a second for two hours is 50 * 7200 = 360000. The same
  // figure goes into the title and into the booking, so a change of income while the dialog is
  // open does not alter the deal.
  const double credits = (income ? income() : 0) * duration.TotalSeconds();
  auto config = std::make_shared<ui::ShopDialogScreen::Config>();
  config->image = {"circle", CreditsGold};
  config->title = loca::Format(text::InstantTitle, {NumberFormatUtil::DoubleToFormatedString(credits)});
  config->lines = {loca::Format(text::InstantDuration, {ui::HoursText(duration)}),
                   loca::Format(text::PriceZuvizUvov, {std::to_string(entry.cost)})};
  config->confirmCaption = text::Buy;
  // The flow ends with this answer: credits are not an inventory item, so no use is offered
  // afterwards.
  dialog(config, [&services, &entry, credits](bool buy) {
    if (!buy || !items::BuyInstantCredits(services.gameState, services.currency, credits, entry.cost, TimeManager::UtcNow()))
      return;
    std::ostringstream what;
    // 17 significant digits are enough to identify a double exactly, so the log does not round the
    // amount as the dialog's text may.
    what << std::setprecision(17) << credits << " credits";
    logPurchase(what.str(), entry.cost, "ZuvizUvov");
    services.telemetry->TrackCurrencySpend("Cash", static_cast<float>(entry.cost), "Shop");
  });
}

}  // namespace

// Returns true just when the item rules accepted the use; false also covers a save game that is
// not initialized.
bool UseBoostItem(GameServices& services, balancing::ItemTypes item) {
  if (!services.saveGame->IsInitialized()) return false;
  const items::ItemUse use{services.gameState, services.currency, services.globalBoosts, TimeManager::UtcNow()};
  if (!items::UseBoostItem(use, item)) return false;
  log.Info("Used " + balancing::ItemTypeName(item));
  return true;
}

// The caller supplies the amount and it is not recomputed here, so it should come from the
// calculation the player was shown. The particles starting at `from` follow a successful use and
// do not affect the result.
bool UseInstantCreditsItem(GameServices& services, const ui::ItemConfig& item, double amount, engine::Vec2 from) {
  if (!services.saveGame->IsInitialized()) return false;
  const items::ItemUse use{services.gameState, services.currency, services.globalBoosts, TimeManager::UtcNow()};
  if (!items::UseInstantCreditsItem(use, item.type, amount)) return false;
  const std::string name = balancing::ItemTypeName(item.type);
  std::ostringstream line;
  line << "Used " << name << " for " << std::setprecision(17) << amount << " credits";
  log.Info(line.str());
  services.telemetry->TrackCurrencySpend(name, 1, "Inventory");
  if (auto* particles = ui::HudParticleManager::Instance()) {
    particles->SpawnParticles(item.hudParticle, from, CreditParticles, ui::TopHudUI::CreditsId);
  }
  return true;
}

void OpenItemShop(GameServices& services, std::function<double()> incomePerSecond, std::function<void()> closed) {
  auto* layer = menu();
  // In both cases the function returns quietly and `closed` does not run, so a caller must not
  // wait for it.
  if (layer == nullptr || !services.saveGame->IsInitialized()) return;
  auto config = std::make_shared<ui::ItemShopScreen::Config>();
  // The screen gets raw pointers to the balancing and the save game, so neither may be replaced
  // while it is open.
  config->Shop = &services.balancing.itemShop;
  config->Services.saveGame = services.saveGame.get();
  // Asks for the income on each call, so the amounts can follow a changing income: 3 a second over
  // one hour gives 10800.
  config->InstantCreditsFor = [incomePerSecond](TimeSpan duration) {
    return (incomePerSecond ? incomePerSecond() : 0) * duration.TotalSeconds();
  };
  config->BuyBoostItem = [&services, incomePerSecond](const balancing::BoostItemShopEntry& entry) {
    buyBoostItem(services, entry, incomePerSecond);
  };
  config->BuyInstantCreditsItem = [&services, incomePerSecond](const balancing::InstantCreditsItemShopEntry& entry) {
    buyInstantCreditsItem(services, entry, incomePerSecond);
  };
  config->BuyInstantCredits = [&services, incomePerSecond](const balancing::InstantCreditsShopEntry& entry) {
    buyInstantCredits(services, entry, incomePerSecond);
  };
  // Closing pops the shop before telling the caller, who may then push a screen of its own.
  config->ClosedCallback = [closed = std::move(closed)] {
    if (auto* shown = menu()) shown->PopScreen(std::string(ui::ItemShopScreen::Id));
    if (closed) closed();
  };
  layer->PushScreen(ui::ItemShopScreenTemplate(), config);
}

}  // namespace varnok::game
