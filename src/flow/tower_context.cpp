/*
 * Controls the scene of one tower: it settles the player's absence on entry and return, records
 * the leave on suspension and opens the tower's menu screens. OnCreate takes the tower's id from
 * the stored config, OnStart connects the views to the boosts and settles the absence, and
 * OnDestroy records the leave before it disconnects. The pending leave in the save game links the
 * two halves: HandleSuspend writes it, and handleIdleReward or grantIdleReward closes it with an
 * EnterTowerTransaction. Screens get much of their data and their actions as callbacks that read
 * the services when called.
 */
#include "flow/tower_context.h"

#include <iomanip>
#include <memory>
#include <sstream>
#include <random>

#include "core/context_config_store.h"
#include "core/time_manager.h"
#include "game/balancing/balancing_loader.h"
#include "engine/core/logger.h"
#include "engine/host/engine.h"
#include "engine/platform/display.h"
#include "flow/game_services.h"
#include "gamedb/game_db_context.h"
#include "flow/item_flow.h"
#include "game/items/item_use.h"
#include "flow/lifecycle.h"
#include "flow/player_level_context.h"
#include "flow/scene_contexts.h"
#include "game/ships/income_util.h"
#include "game/tower/economy/player_level.h"
#include "game/tower/economy/settlement_time_table.h"
#include "game/tower/economy/tower_offline_simulator.h"
#include "game/tower/stored_crew_perks.h"
#include "game/tower/transactions/tower_transactions.h"
#include "game/vip/context/vip_context.h"
#include "localization/language_manager.h"
#include "statemachine/platform.h"
#include "ui/double_income/double_income_screen.h"
#include "ui/floor/floor_upgrade_screen.h"
#include "ui/fx/fx_layer_manager.h"
#include "ui/haptics.h"
#include "ui/inventory/inventory_screen.h"
#include "ui/language/language_select_screen.h"
#include "ui/map/map_screen.h"
#include "ui/menu/game_menu_screen.h"
#include "ui/menu/leave_game_screen.h"
#include "ui/screen_controller.h"
#include "ui/tower/tower_screens.h"

namespace varnok::game {
namespace {

using Tamsel::SaveGame::DB::Towers;
using Tamsel::SaveGame::Transactions::EnterTowerTransaction;
using Tamsel::SaveGame::Transactions::LeaveTowerTransaction;

const Logger log("TowerContext");

// May be null. The screens' callbacks ask for the layer again when they run, since the one that
// opened the screen may be gone by then.
ui::ScreenController* menu() { return ui::ScreenController::MenuInstance(); }

// Pops the screen `id` when it is on the menu layer.
void popIfShown(const char* id) {
  auto* layer = menu();
  if (layer == nullptr) return;
  for (const auto& entry : layer->Stack()) {
    if (entry.screen != nullptr && entry.screen->GetScreenId() == id) {
      // Popping changes the stack this loop walks over, so the function returns at once; the id is
      // not looked for further on.
      layer->PopScreen(std::string(id));
      return;
    }
  }
}

}  // namespace

// A duplicate leaves registered false and is ignored by the later callbacks. With the claim but
// without a usable config or balancing, the context stays registered with a null towerBalancing,
// so the two conditions are checked separately.
void TowerContext::OnCreate() {
  if (!ClaimInstance(*this)) {
    log.Error("Found duplicate TowerContext.");
    return;
  }
  registered = true;
  EnterScope();
  auto& store = ContextConfigStore::Instance();
  const auto config = store.GetConfig<TowerContextConfig>();
  if (!config) {
    log.Error("No Context Config available.");
    return;
  }
  // The config is taken once, so that a later tower scene cannot start from a record meant for
  // this one.
  store.ClearConfig<TowerContextConfig>();
  towerId = config->TowerId;
  towerBalancing = services.balancing.towers.GetById(towerId);
  if (towerBalancing == nullptr) {
    log.Error("No TowerBalancing found with id: " + towerId);
    return;
  }
  log.Info("Entered tower " + towerId);
}

// The tower's views are initialised before handleIdleReward sets progress on them, and the
// settling comes last, when the boosts and the back button are connected.
void TowerContext::OnStart() {
  if (!registered) return;
  auto& engine = engine::Engine::Current();
  engine.SetDragThreshold(engine::DragThresholdPixels(services.platform.display.Dpi()));
  if (towerUI) towerUI->InitWithBalancing(towerBalancing, viewServices());
  // Every boost change refreshes the floors' figures, and with them the ships'.
  const auto refresh = [this] {
    if (towerUI) towerUI->RefreshFloors();
  };
  boostsConnection = services.globalBoosts.BoostsUpdated.Connect(refresh);
  premiumConnection = services.premiumBoosts.BoostsUpdated.Connect(refresh);
  // A boost item started or lengthened its boost.
  boostItemConnection = services.globalBoosts.BoostItemUsed.Connect([](balancing::ItemTypes) {
    if (auto* layer = ui::FXLayerManager::Instance()) layer->PlayBoostAnimation();
  });
  // The VIP ship doubles the tower's income while the status lasts.
  if (auto* vip = VipContext::Instance()) {
    vipContext = vip;
    vipConnection = vip->VipStatusChanged.Connect([refresh](bool) { refresh(); });
  }
  backHandler = ui::MakeBackAction([this] { onBackButton(); });
  ui::BackButtonStack::Instance().SetContextCallback(backHandler);
  handleIdleReward();
}

// The leave is recorded first, while the tower's view can still hand over its progress. A zero id
// or an empty handler marks a connection that was not made, and its step is skipped.
void TowerContext::OnDestroy() {
  if (!registered) return;
  // Without a tower there is nothing to record.
  if (towerBalancing != nullptr) HandleSuspend();
  if (backHandler) ui::BackButtonStack::Instance().RemoveContextCallback(backHandler);
  if (premiumConnection != 0) services.premiumBoosts.BoostsUpdated.Disconnect(premiumConnection);
  if (boostsConnection != 0) services.globalBoosts.BoostsUpdated.Disconnect(boostsConnection);
  if (boostItemConnection != 0) services.globalBoosts.BoostItemUsed.Disconnect(boostItemConnection);
  // The VIP context may have gone first with the scene; then its signal went with it.
  if (vipConnection != 0 && VipContext::Instance() == vipContext) {
    vipContext->VipStatusChanged.Disconnect(vipConnection);
  }
  LeaveScope();
  ReleaseInstance(*this);
}

void TowerContext::OnAppPause(bool paused) {
  if (!registered || towerBalancing == nullptr) return;
  if (paused) {
    HandleSuspend();
    return;
  }
  // The pause of a rewarded advertisement leaves the absence to the next return.
  if (auto* lifecycle = Lifecycle::Instance(); lifecycle != nullptr && lifecycle->IsIdleRewardBlocked()) {
    return;
  }
  handleIdleReward();
}

const balancing::GlobalBalancing& TowerContext::GlobalBalancing() const {
  return services.balancing.global;
}

const balancing::TowerBalancing* TowerContext::GetTowerBalancingById(const std::string& id) const {
  return services.balancing.towers.GetById(id);
}

// Collects the factors anew on each call, so a caller gets a snapshot of this moment. The income
// figures, the settlement and the preview all use it and therefore reckon with the same factors.
// While the save game is closed, the global boosts and the VIP ship keep the struct's defaults.
EarningModifiers TowerContext::Modifiers() const {
  using boosts::PremiumBoostTypes;
  EarningModifiers modifiers;
  modifiers.crewPerks = StoredCrewPerks();
  const auto& premium = services.premiumBoosts;
  modifiers.premiumOnlineIncome = premium.GetBoostAmount(PremiumBoostTypes::OnlineIncome);
  modifiers.premiumOfflineIncome = premium.GetBoostAmount(PremiumBoostTypes::OfflineIncome);
  modifiers.premiumShipSpeed = premium.GetBoostAmount(PremiumBoostTypes::ShipSpeed);
  // The factors read the stored boosts, which exist only once the save game is open.
  if (services.saveGame->IsInitialized()) {
    modifiers.globalShipSpeed = services.globalBoosts.ShipSpeedBoost.BoostFactor();
    modifiers.towerCreditsFactor = services.globalBoosts.CreditsBoost.BoostFactor();
    modifiers.vipShip = vipActive() ||
                        services.globalBoosts.VipShipBoost.IsBonusBoostActive(TimeManager::UtcNow());
  }
  return modifiers;
}

bool TowerContext::vipActive() const {
  const auto* vip = VipContext::Instance();
  return vip != nullptr && vip->GetVipMemberStatus();
}

// Null stands for a save game that is not open; the callers then return zero or do nothing.
const Towers* TowerContext::storedTowers() const {
  if (!services.saveGame->IsInitialized()) return nullptr;
  return &services.saveGame->Get<Towers>();
}

double TowerContext::GetGlobalIncomePerSecond() const {
  const auto* towers = storedTowers();
  if (towers == nullptr) return 0;
  return IncomeUtil::GetIncomePerSecond(services.balancing.towers.AllTowers(), *towers, true, false,
                                        Modifiers());
}

double TowerContext::GetTowerIncomePerSecond() const {
  const auto* towers = storedTowers();
  if (towers == nullptr) return 0;
  return IncomeUtil::getTowerIncomePerSecond(towerBalancing, *towers, false, false, Modifiers());
}

// May be called several times for one absence: after an app pause at 10:00 and the scene's end at
// 10:05, the second call finds the pending leave and returns, and 10:00 stays in force. Without a
// view the leave is recorded with empty progress.
void TowerContext::HandleSuspend() {
  const auto* towers = storedTowers();
  if (towerBalancing == nullptr || towers == nullptr) return;
  const DateTime now = TimeManager::UtcNow();
  const auto* stored = towers->FindTower(towerBalancing->id);
  // The first leave stays in force until its idle reward is settled.
  if (stored != nullptr && stored->SuspendState().PendingIdleReward()) return;
  LeaveTowerTransaction::Progress progress;
  if (towerUI) {
    for (auto& [floorId, values] : towerUI->GetProgress()) progress[floorId] = std::move(values);
  }
  services.saveGame->ApplyTransaction(
      std::make_shared<LeaveTowerTransaction>(towerBalancing->id, now, std::move(progress)));
}

// There are three ways out. Without a pending leave the stored progress goes back to the view.
// With credits earned and offline earnings unlocked the reward screen opens, and the entry is
// recorded when it closes. Otherwise the entry is recorded at once with zero credits.
void TowerContext::handleIdleReward() {
  const auto* towers = storedTowers();
  if (towerBalancing == nullptr || towers == nullptr) return;
  const DateTime now = TimeManager::UtcNow();
  const auto* stored = towers->FindTower(towerBalancing->id);
  const Tamsel::SaveGame::DB::TowersTowerSuspendState none;
  const auto& suspendState = stored != nullptr ? stored->SuspendState() : none;
  if (!suspendState.PendingIdleReward()) {
    if (towerUI) towerUI->SetProgress(suspendState);
    return;
  }
  const auto& offline = services.balancing.global.offlineEarnings;
  const bool vip = vipActive();
  // The time table is set before Simulate runs, and the view gets the simulated progress before a
  // reward screen opens.
  TowerOfflineSimulator simulator(*towerBalancing, *towers, Modifiers());
  simulator.SetTimeSetting(settlementTable(suspendState, now));
  simulator.Simulate(now, suspendState);
  if (towerUI) towerUI->SetProgress(simulator.State());

  const double credits = simulator.OfflineCredits();
  const TimeSpan offlineTime = simulator.OfflineTime();
  if (credits > 0 && offline.IsUnlocked()) {
    const VideoResult how = vip ? VideoResult::Vip : VideoResult::NoAds;
    // A return while a reward is still shown replaces it: one absence is granted once.
    popIfShown(ui::IdleRewardScreen::NoAdsId);
    // Both variants are tried, as the VIP status may have changed since the earlier screen was
    // opened.
    popIfShown(ui::IdleRewardScreen::VipId);
    auto config = std::make_shared<ui::IdleRewardScreen::Config>();
    config->credits = credits;
    config->cost = services.balancing.global.premiumAds.doubleIdleRewardCost;
    config->videoResult = how;
    const char* screenId = vip ? ui::IdleRewardScreen::VipId : ui::IdleRewardScreen::NoAdsId;
    // Until this runs no entry is recorded, so the leave stays pending in the save game: an app
    // pause under the open screen keeps the old leave time, and the next return simulates the
    // whole absence again. The screen id is captured so that closing concerns the variant that was
    // opened.
    config->ClosedCallback = [this, credits, offlineTime, screenId](const VideoResult& result) {
      if (auto* layer = menu()) layer->PopScreen(std::string(screenId));
      grantIdleReward(credits * 2, offlineTime, result);
    };
    if (auto* layer = menu()) layer->PushScreen(ui::IdleRewardScreenTemplate(vip), config);
    return;
  }
  auto entered = std::make_shared<EnterTowerTransaction>(towerBalancing->id,
                                                         services.currency.Credits(), now);
  // The time away is recorded but no credits are, even if the simulation found some while offline
  // earnings are locked.
  entered->SetOfflineData(0, offlineTime);
  services.saveGame->ApplyTransaction(std::move(entered));
  // The clean-up comes after the simulation, which reads the boost tables for the time away; when
  // a reward screen opens, it waits for grantIdleReward.
  services.globalBoosts.CleanupBoosts(now);
}

// Brings the phases of the offline earnings, the credits boosts since the leave, the VIP period
// and the VIP ship boosts together in one time table. Settlement and preview share it, so the
// map's figure rests on the same kinds of periods as the reward.
TimeList TowerContext::settlementTable(const Tamsel::SaveGame::DB::TowersTowerSuspendState& left,
                                       DateTime now) const {
  std::optional<VipShipPeriod> vipPeriod;
  if (vipActive()) {
    const ShipBoostTable period = VipContext::Instance()->GetShipBoostTables(now);
    vipPeriod = VipShipPeriod{period.from, period.till, period.factor};
  }
  return SettlementTimeTable(services.balancing.global.offlineEarnings.GetPhases(),
                             services.globalBoosts.GetCreditsBoostTables(left.LeaveTime()),
                             vipPeriod, services.globalBoosts.GetVipBoostTables(now));
}

// Runs the same simulation for a tower by its id but stores nothing: neither progress, nor
// credits, nor an entry, so the leave stays pending. The answer is 0 for an unknown id, for a
// tower without a record and for one without a pending leave.
double TowerContext::PreviewIdleReward(const std::string& id) const {
  const auto* towers = storedTowers();
  const auto* tower = services.balancing.towers.GetById(id);
  const auto* stored = towers != nullptr ? towers->FindTower(id) : nullptr;
  if (tower == nullptr || stored == nullptr || !stored->SuspendState().PendingIdleReward()) return 0;
  const DateTime now = TimeManager::UtcNow();
  TowerOfflineSimulator simulator(*tower, *towers, Modifiers());
  simulator.SetTimeSetting(settlementTable(stored->SuspendState(), now));
  simulator.Simulate(now, stored->SuspendState());
  return simulator.OfflineCredits();
}

// Checks the save game again because the player may close the reward screen much later. The
// credits are added before the transaction is built, since it carries the balance after the
// reward: with 1000 credits and a reward of 500 it gets 1500 as the balance and 500 as the offline
// credits.
void TowerContext::grantIdleReward(double credits, TimeSpan offlineTime, VideoResult how) {
  if (towerBalancing == nullptr || !services.saveGame->IsInitialized()) return;
  const DateTime now = TimeManager::UtcNow();
  services.currency.AddCredits(credits);
  std::ostringstream line;
  // Seventeen significant digits are enough to write a double so that it reads back as the same
  // value.
  line << "Idle reward taken: " << std::setprecision(17) << credits << " credits";
  log.Info(line.str());
  auto entered = std::make_shared<EnterTowerTransaction>(towerBalancing->id,
                                                         services.currency.Credits(), now);
  entered->SetOfflineData(credits, offlineTime);
  if (how == VideoResult::Vip) {
    entered->SetVip();
  } else {
    entered->SetNoAds();
  }
  services.saveGame->ApplyTransaction(std::move(entered));
  services.globalBoosts.CleanupBoosts(now);
}

void TowerContext::onBackButton() {
  if (auto* tutorial = ui::ScreenController::TutorialInstance(); tutorial != nullptr && tutorial->ScreenCount() > 0) {
    return;
  }
  auto* layer = menu();
  if (layer == nullptr) return;
  auto config = std::make_shared<ui::TypedScreenConfig<bool>>();
  config->ClosedCallback = [this](const bool& leave) {
    if (auto* menuLayer = menu()) menuLayer->PopScreen(std::string(ui::LeaveGameScreen::Id));
    if (!leave) return;
    // The tower's leave is stored first, then the lifecycle suspends, and the quit is requested
    // last. A later OnAppPause or OnDestroy finds the leave pending and adds no second one.
    HandleSuspend();
    if (auto* lifecycle = Lifecycle::Instance()) lifecycle->HandleSuspend();
    engine::Engine::Current().RequestQuit();
  };
  layer->PushScreen(ui::LeaveGameScreenTemplate(), config);
}

// An id the tower has no floor for opens nothing. The floor's largest ship count picks the
// screen's template, and each opening gets a fresh random source for the crew.
void TowerContext::ShowFloorUpgradeMenu(int32_t floorId) {
  auto* layer = menu();
  const auto* floor = towerBalancing != nullptr ? towerBalancing->GetFloor(floorId) : nullptr;
  if (layer == nullptr || floor == nullptr) return;
  auto config = std::make_shared<ui::FloorUpgradeScreen::Config>();
  config->FloorId = floorId;
  config->Tower = towerBalancing;
  config->Services = viewServices();
  // The support articles are not written in Japanese and Korean.
  if (!supportInConversation()) config->ShowHelp = [this] { services.helpshift.ShowFAQ(); };
  config->CrewRandom = std::make_shared<SeededRandomSource>();
  config->ClosedCallback = [](const bool&) {
    if (auto* menuLayer = menu()) menuLayer->PopScreen(std::string(ui::FloorUpgradeScreen::Id));
  };
  layer->PushScreen(ui::FloorUpgradeScreenTemplate(floor->MaxShipCount()), config);
}

void TowerContext::ShowMap() {
  auto* layer = menu();
  if (layer == nullptr || towerBalancing == nullptr) return;
  auto config = std::make_shared<ui::MapScreen::Config>();
  config->Towers = services.balancing.towers.AllTowers();
  config->CurrentTowerId = towerId;
  config->Services = viewServices();
  config->Preview = [this](const balancing::TowerBalancing& tower) { return PreviewIdleReward(tower.id); };
  // Closing without a choice, or with the current tower or an id without balancing, just closes
  // the map. For another tower the config is stored before the scene switch, because the next
  // scene starts from it. The leave needs no call here, since OnDestroy records it.
  config->ClosedCallback = [this](const ui::MapResult& result) {
    if (auto* menuLayer = menu()) menuLayer->PopScreen(std::string(ui::MapScreen::Id));
    if (!result.valid || result.towerId == towerId || GetTowerBalancingById(result.towerId) == nullptr) return;
    log.Info("Switching to tower " + result.towerId);
    ContextConfigStore::Instance().StoreConfig(ClearSceneContext::SwitchTower(result.towerId));
    if (auto* lifecycle = Lifecycle::Instance()) lifecycle->SwitchToClearScene();
  };
  layer->PushScreen(ui::MapScreenTemplate(config->Towers), config);
}

// Stays closed while a tutorial screen is up. The settings are passed as a raw pointer, so
// localSettings must outlive the open menu.
void TowerContext::ShowGameMenu() {
  if (auto* tutorial = ui::ScreenController::TutorialInstance(); tutorial != nullptr && tutorial->ScreenCount() > 0) {
    return;
  }
  auto* layer = menu();
  if (layer == nullptr) return;
  auto config = std::make_shared<ui::GameMenuScreen::Config>();
  config->Settings = services.localSettings.get();
  config->ApplySettings = [this] { applySettings(); };
  if (services.saveGame->IsInitialized()) config->PlayerHandle = services.saveGame->Statistics().vkid;
  config->OpenUrl = [this](const std::string& url) { services.platform.urlOpener.OpenUrl(url); };
  config->StoreLink = services.balancing.applicationLinks.StoreLink(com::varnokgames::statemachine::RunningPlatform());
  config->ShowSupport = [this] {
    if (supportInConversation()) {
      services.helpshift.ShowConversation();
    } else {
      services.helpshift.ShowFAQ();
    }
  };
  config->ShowLanguageSelection = [this] {
    if (auto* menuLayer = menu()) ui::OpenLanguageSelection(*menuLayer, services.languages);
  };
  // Built when asked for, so the count of queued transactions is current: with 3 waiting the line
  // ends in "(not synced: 3)". A missing database counts as 0.
  config->VersionLine = [this] {
    const auto& app = services.platform.appInfo;
    auto* database = services.saveGame->Database();
    const int unsynced = database != nullptr ? database->QueuedTransactions() : 0;
    return "v" + app.Version() + " - " + app.BuildHash() + "(" + app.EngineVersion() + ") (not synced: " +
           std::to_string(unsynced) + ")";
  };
  config->ClosedCallback = [] {
    if (auto* menuLayer = menu()) menuLayer->PopScreen(std::string(ui::GameMenuScreen::Id));
  };
  layer->PushScreen(ui::GameMenuScreenTemplate(), config);
}

bool TowerContext::supportInConversation() const {
  using com::varnokgames::loca::SupportedLanguages;
  const auto language = com::varnokgames::loca::LanguageManager::Current();
  return language == SupportedLanguages::JA || language == SupportedLanguages::KO;
}

// Applies the whole set, whichever setting changed. Sleep mode on leaves the display's timeout to
// the system; off keeps the display awake.
void TowerContext::applySettings() {
  if (!services.localSettings) return;
  const auto& settings = *services.localSettings;
  auto& platform = services.platform;
  platform.display.SetSleepTimeout(settings.SleepMode() ? engine::SleepTimeoutSystemSetting
                                                        : engine::SleepTimeoutNever);
  services.audio.SetMusic(settings.Music());
  services.audio.SetSFX(settings.SFX());
  ui::Haptics::Configure(&platform.vibration, settings.Vibration());
  platform.appInfo.SetTargetFrameRate(settings.TargetFPS());
}

void TowerContext::ShowDoubleIncomeBoostScreen() {
  auto* layer = menu();
  if (layer == nullptr) return;
  // Asked once, so that the template and the id to close belong together even if the status
  // changes while the screen is open.
  const bool vip = vipActive();
  auto config = std::make_shared<ui::DoubleIncomeScreen::Config>();
  config->VipExpiry = services.balancing.vip.VipExpiry(TimeManager::UtcNow());
  config->CreditsFactor = [this] {
    return services.saveGame->IsInitialized() ? services.globalBoosts.CreditsBoost.BoostFactor() : 1.0f;
  };
  const char* screenId = vip ? ui::DoubleIncomeScreen::VipId : ui::DoubleIncomeScreen::NoAdsId;
  config->ClosedCallback = [screenId] {
    if (auto* menuLayer = menu()) menuLayer->PopScreen(std::string(screenId));
  };
  layer->PushScreen(ui::DoubleIncomeScreenTemplate(vip), config);
}

// The callbacks work out their figures when called, so an instant-credits item is valued at the
// global income of that moment, and the running boost is checked against the present time.
void TowerContext::ShowInventroyScreen() {
  auto* layer = menu();
  if (layer == nullptr || !services.saveGame->IsInitialized()) return;
  auto config = std::make_shared<ui::InventoryScreen::Config>();
  config->Services = viewServices();
  config->ItemBoostRunning = [this] {
    return services.saveGame->IsInitialized() &&
           services.globalBoosts.CreditsBoost.IsItemBoostActive(TimeManager::UtcNow());
  };
  config->InstantCreditsAmount = [this](balancing::ItemTypes item) {
    return items::InstantCreditsAmount(item, GetGlobalIncomePerSecond());
  };
  config->UseBoostItem = [this](balancing::ItemTypes item) { return UseBoostItem(services, item); };
  config->UseInstantCredits = [this](const ui::ItemConfig& item, double amount, engine::Vec2 from) {
    return UseInstantCreditsItem(services, item, amount, from);
  };
  // The inventory is shown again when the shop closes, with what was bought.
  config->OpenShop = [this] { OpenItemShop(services, [this] { return GetGlobalIncomePerSecond(); }, nullptr); };
  config->ClosedCallback = [] {
    if (auto* menuLayer = menu()) menuLayer->PopScreen(std::string(ui::InventoryScreen::Id));
  };
  layer->PushScreen(ui::InventoryScreenTemplate(), config);
}

// Opens only while a level reward waits. The levels are shown one at a time: with level 4
// acknowledged and 6 reached, level 5 comes first.
void TowerContext::ShowLevelUpScreen() {
  auto* level = PlayerLevelContext::Instance();
  auto* layer = menu();
  if (level == nullptr || layer == nullptr || !services.saveGame->IsInitialized() ||
      !LevelRewardWaiting(*services.saveGame, level->Level())) {
    return;
  }
  auto config = std::make_shared<ui::LevelUpScreen::Config>();
  config->Levels = &services.balancing.playerLevels;
  config->ShownLevel = [this] { return AcknowledgedLevel(*services.saveGame) + 1; };
  config->Take = [this] {
    const auto* context = PlayerLevelContext::Instance();
    if (context == nullptr) return false;
    const LevelRewardTaken taken = TakeNextLevelReward(
        *services.saveGame, services.balancing.playerLevels, context->Level(), TimeManager::UtcNow());
    if (taken.reward) trackLevelReward(*taken.reward);
    return taken.showAgain;
  };
  config->ClosedCallback = [] {
    if (auto* menuLayer = menu()) menuLayer->PopScreen(std::string(ui::LevelUpScreen::Id));
  };
  layer->PushScreen(ui::LevelUpScreenTemplate(), config);
}

// An item is tracked under its own name and ZuvizUvov as "Cash"; other currency rewards send no
// event.
void TowerContext::trackLevelReward(const balancing::RewardEntry& reward) {
  const auto amount = static_cast<float>(reward.amount);
  if (reward.rewardType == balancing::RewardType::Item) {
    services.telemetry->TrackCurrencyGiven(balancing::ItemTypeName(reward.itemType), amount, "LevelUp");
  } else if (reward.currencyType == balancing::CurrencyTypes::ZuvizUvov) {
    services.telemetry->TrackCurrencyGiven("Cash", amount, "LevelUp");
  }
}

void TowerContext::SetTowerScrolling(bool enabled) {
  if (towerUI) towerUI->SetScrolling(enabled);
}

engine::GameObject* TowerContext::ParallaxReference() const {
  return towerUI ? towerUI->ParallaxReference() : nullptr;
}

// Many of the callbacks capture this, so views holding the bundle must not outlive the context.
// The level and timer figures are empty while the save game is closed.
ui::TowerViewServices TowerContext::viewServices() {
  ui::TowerViewServices view;
  view.saveGame = services.saveGame.get();
  view.currency = &services.currency;
  // Binds the services themselves rather than this, so tracking does not depend on the context's
  // lifetime.
  view.trackEvent = [&game = services](const std::string& name) { game.telemetry->TrackEvent(name, 1); };
  view.showFloorUpgradeMenu = [this](int32_t floorId) { ShowFloorUpgradeMenu(floorId); };
  view.utcNow = [] { return TimeManager::UtcNow(); };
  view.playerLevel = [this]() -> ui::PlayerLevelFigures {
    const auto* level = PlayerLevelContext::Instance();
    if (level == nullptr || !services.saveGame->IsInitialized()) return {};
    const int32_t acknowledged = AcknowledgedLevel(*services.saveGame);
    return {acknowledged, level->Level(), level->MaxLevel(), level->GetPlayerLevelFraction(acknowledged)};
  };
  view.boostTimer = [this]() -> ui::BoostTimerFigures {
    if (!services.saveGame->IsInitialized()) return {};
    const DateTime now = TimeManager::UtcNow();
    auto& boosts = services.globalBoosts;
    return {boosts.BoostDuration(), boosts.IsBonusBoostActive(now) || boosts.IsItemBoostActive(now)};
  };
  view.vipFloorActive = [this] {
    // The status is asked for directly as well, because Modifiers sets vipShip only with an open
    // save game.
    const auto* vip = VipContext::Instance();
    return (vip != nullptr && vip->GetVipMemberStatus()) || Modifiers().vipShip;
  };
  // The level button: the waiting level reward first, otherwise the game menu.
  view.levelButton = [this] {
    const auto* level = PlayerLevelContext::Instance();
    if (level != nullptr && services.saveGame->IsInitialized() &&
        LevelRewardWaiting(*services.saveGame, level->Level())) {
      ShowLevelUpScreen();
    } else {
      ShowGameMenu();
    }
  };
  view.openMap = [this] { ShowMap(); };
  view.openInventory = [this] { ShowInventroyScreen(); };
  view.openDoubleIncome = [this] { ShowDoubleIncomeBoostScreen(); };
  // The generator is shared, so copies of the bundle draw from one sequence; held by value, each
  // copy would repeat the same numbers. A roll is at least 0 and below 1.
  auto random = std::make_shared<std::mt19937>(std::random_device{}());
  view.roll = [random] { return std::uniform_real_distribution<float>(0, 1)(*random); };
  return view;
}

}  // namespace varnok::game
