#include "ui/tower/tower_screens.h"

#include "ui/screen_kit.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

std::string amount(double value) { return NumberFormatUtil::DoubleToFormatedString(value); }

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
