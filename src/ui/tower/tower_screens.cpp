#include "ui/tower/tower_screens.h"

#include <cstdio>

#include "game/ships/ship_helper.h"
#include "game/tower/economy/tower_actions.h"
#include "savegame/towers.h"
#include "ui/screen_kit.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

using Tamsel::SaveGame::DB::Towers;

std::string amount(double value) { return NumberFormatUtil::DoubleToFormatedString(value); }

void setCaption(StatefulButton& button, const std::string& caption) {
  if (auto* text = button.Object().GetInChildren<engine::Text>()) text->text = caption;
}

}  // namespace

void TowerScreen::OnShow(bool firstTime) {
  if (!firstTime) return;
  backHandler = MakeBackAction([this] { onBack(); });
  BackButtonStack::Instance().AddCallback(backHandler);
}

void TowerScreen::OnHide(bool lastTime) {
  if (lastTime) BackButtonStack::Instance().RemoveCallback(backHandler);
}

void TowerScreen::OnScreenDestroyed() { BackButtonStack::Instance().RemoveCallback(backHandler); }

void FloorUpgradeScreen::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<Config>(data);
}

void FloorUpgradeScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  if (!firstTime) return;
  if (closeButton) closeButton->Clicked.Connect([this](StatefulButton&) { close(); });
  for (size_t i = 0; i < buyButtons.size(); ++i) {
    buyButtons[i]->Clicked.Connect([this, i](StatefulButton&) { buy(static_cast<int32_t>(i)); });
  }
}

void FloorUpgradeScreen::OnUpdate() {
  if (!config || config->Tower == nullptr || config->Services.saveGame == nullptr) return;
  const auto& tower = *config->Tower;
  const auto* floor = tower.GetFloor(config->FloorId);
  if (floor == nullptr) return;
  const auto& towers = config->Services.saveGame->Get<Towers>();
  const auto& stored = game::ShipHelper::StoredFloor(towers, tower.id, config->FloorId);
  const auto modifiers = TowerViewServices::Modifiers();
  const double credits = config->Services.currency != nullptr ? config->Services.currency->Credits() : 0;
  if (header) {
    header->text = "Floor " + std::to_string(config->FloorId) + "  Level " + std::to_string(stored.Level());
  }
  for (size_t i = 0; i < shipTexts.size(); ++i) {
    const auto idx = static_cast<int32_t>(i);
    const bool bought = stored.HasBoughtShip(idx);
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1f",
                  game::ShipHelper::GetShipDuration(tower, towers, config->FloorId, idx, modifiers));
    std::string text = "Ship " + std::to_string(idx + 1) + ": " +
                       amount(game::ShipHelper::GetShipIncome(tower, towers, config->FloorId, idx, modifiers)) +
                       " per " + duration + " s";
    if (bought && !stored.HasAssignedCrewMember(idx)) text += "  (no pilot)";
    if (!bought && stored.Level() < floor->GetUnlockLevelForShip(idx)) {
      text += "  unlocks at level " + std::to_string(floor->GetUnlockLevelForShip(idx));
    }
    shipTexts[i]->text = text;
    auto& button = *buyButtons[i];
    button.Object().SetActive(!bought);
    const double price = floor->GetPurchaseCostForShip(idx);
    button.SetState(stored.Level() >= floor->GetUnlockLevelForShip(idx) && price <= credits);
    setCaption(button, "Buy " + amount(price));
  }
}

void FloorUpgradeScreen::buy(int32_t shipIdx) {
  if (!config || config->Tower == nullptr || config->Services.saveGame == nullptr ||
      config->Services.currency == nullptr) {
    return;
  }
  const auto& services = config->Services;
  const game::TowerActionContext context{*services.saveGame, *services.currency, services.trackEvent,
                                         services.utcNow ? services.utcNow() : DateTime{}};
  game::BuyShip(context, *config->Tower, config->FloorId, shipIdx);
}

void FloorUpgradeScreen::close() {
  if (config) config->CallClosedCallback(false);
}

void IdleRewardScreen::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<Config>(data);
}

void IdleRewardScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  if (!firstTime) return;
  if (takeButton) takeButton->Clicked.Connect([this](StatefulButton&) { take(); });
  if (amountText && config) {
    amountText->text = "While you were away: " + amount(config->credits) + "\nTake " +
                       amount(config->credits * 2);
  }
}

void IdleRewardScreen::take() {
  if (config) config->CallClosedCallback(config->videoResult);
}

void LeaveGameScreen::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<TypedScreenConfig<bool>>(data);
}

void LeaveGameScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  if (!firstTime) return;
  if (leaveButton) leaveButton->Clicked.Connect([this](StatefulButton&) { answer(true); });
  if (stayButton) stayButton->Clicked.Connect([this](StatefulButton&) { answer(false); });
}

void LeaveGameScreen::answer(bool leave) {
  if (config) config->CallClosedCallback(leave);
}

void LevelUpScreen::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<Config>(data);
}

void LevelUpScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  if (firstTime && takeButton) takeButton->Clicked.Connect([this](StatefulButton&) { take(); });
  refresh();
}

void LevelUpScreen::refresh() {
  if (!config || !levelText || !config->ShownLevel || config->Levels == nullptr) return;
  const int32_t level = config->ShownLevel();
  std::string text = "Level " + std::to_string(level);
  if (const auto* rewards = config->Levels->GetRewards(level); rewards != nullptr && !rewards->empty()) {
    text += "\nReward: " + std::to_string(rewards->front().amount);
  }
  levelText->text = text;
}

void LevelUpScreen::take() {
  if (!config) return;
  if (config->Take && config->Take()) {
    refresh();
    return;
  }
  config->CallClosedCallback();
}

namespace {

template <class Screen>
Screen& fadingScreen(engine::GameObject& root) {
  auto& screen = root.Add<Screen>();
  kit::MakeFadingRoot(root, screen);
  return screen;
}

}  // namespace

ScreenTemplate FloorUpgradeScreenTemplate(int32_t maxShipCount) {
  return {FloorUpgradeScreen::Id, FloorUpgradeScreen::Id, [maxShipCount](engine::GameObject& root) -> IScreen& {
            auto& screen = fadingScreen<FloorUpgradeScreen>(root);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {500, 620});
            screen.header = &kit::AddLabel(panel, "Header", "", {0, -270}, {460, 40}, 26);
            for (int32_t i = 0; i < maxShipCount; ++i) {
              const float y = -190 + 110 * static_cast<float>(i);
              screen.shipTexts.push_back(&kit::AddLabel(panel, "Ship" + std::to_string(i), "", {-70, y},
                                                        {330, 60}, 17));
              screen.buyButtons.push_back(&kit::AddButton(panel, FloorUpgradeScreen::BuyButtonId(i), "Buy",
                                                          {170, y}, {130, 50}));
            }
            screen.closeButton = &kit::AddButton(panel, FloorUpgradeScreen::CloseButtonId, "Close",
                                                 {0, 260}, {200, 56}, false);
            return screen;
          }};
}

ScreenTemplate IdleRewardScreenTemplate(bool vip) {
  const char* id = vip ? IdleRewardScreen::VipId : IdleRewardScreen::NoAdsId;
  return {id, id, [vip](engine::GameObject& root) -> IScreen& {
            auto& screen = fadingScreen<IdleRewardScreen>(root);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {460, 320});
            kit::AddLabel(panel, "Title", vip ? "Welcome back, VIP" : "Welcome back", {0, -110}, {420, 40}, 28);
            screen.amountText = &kit::AddLabel(panel, "Amount", "", {0, -20}, {420, 90}, 22);
            screen.takeButton = &kit::AddButton(panel, IdleRewardScreen::TakeButtonId, "Take", {0, 100}, {220, 60});
            return screen;
          }};
}

ScreenTemplate LeaveGameScreenTemplate() {
  return {LeaveGameScreen::Id, LeaveGameScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = fadingScreen<LeaveGameScreen>(root);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {440, 260});
            kit::AddLabel(panel, "Question", "Leave the game?", {0, -60}, {400, 40}, 26);
            screen.leaveButton = &kit::AddButton(panel, LeaveGameScreen::LeaveButtonId, "Leave", {-100, 60}, {170, 56});
            screen.stayButton = &kit::AddButton(panel, LeaveGameScreen::StayButtonId, "Stay", {100, 60}, {170, 56}, false);
            return screen;
          }};
}

ScreenTemplate LevelUpScreenTemplate() {
  return {LevelUpScreen::Id, LevelUpScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = fadingScreen<LevelUpScreen>(root);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {440, 300});
            kit::AddLabel(panel, "Title", "Level up!", {0, -100}, {400, 40}, 28);
            screen.levelText = &kit::AddLabel(panel, "Level", "", {0, -20}, {400, 80}, 22);
            screen.takeButton = &kit::AddButton(panel, LevelUpScreen::TakeButtonId, "Take", {0, 90}, {200, 56});
            return screen;
          }};
}

}  // namespace varnok::ui
