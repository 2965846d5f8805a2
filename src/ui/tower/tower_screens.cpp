/*
 * Builds and runs the idle-reward and level-up screens. Each template's factory makes the panel
 * and its widgets and gives the screen references to those it fills later. Init keeps the config,
 * and OnShow writes the texts from it and connects the button, so Init has to come before the
 * first OnShow. The take button and the back button both end in take(), which closes the screen
 * through the config's callback or, for levels, may move on to the next one.
 */
#include "ui/tower/tower_screens.h"

#include "game/balancing/balancing_loader.h"
#include "localization/localizable_text.h"
#include "ui/screen_kit.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

namespace loca = com::varnokgames::loca;

namespace text {
constexpr const char* IdleTitle = "IdleReward.Title";
constexpr const char* IdleTitleVip = "IdleReward.TitleVip";
constexpr const char* IdleAmount = "IdleReward.Amount";  // ##1## earned away, ##2## taken: doubled
constexpr const char* LevelUpTitle = "LevelUp.Title";
constexpr const char* LevelUpLevel = "LevelUp.Level";    // level ##1##
constexpr const char* LevelUpReward = "LevelUp.Reward";  // reward: ##1## (amount and what)
constexpr const char* Take = "Common.Take";
}  // namespace text

std::string amount(double value) { return NumberFormatUtil::DoubleToFormatedString(value); }

// What a level reward gives, as a player reads it: "5 ZuvizUvov", "1 x Double income (1 hour)".
std::string rewardText(const balancing::RewardEntry& reward) {
  const std::string count = std::to_string(reward.amount);
  if (reward.rewardType == balancing::RewardType::Item) {
    // The item's name forms the keys: an item type named X reads "Item.X.Title" and
    // "Item.X.Duration".
    const std::string item = "Item." + balancing::ItemTypeName(reward.itemType);
    return count + " x " + loca::Localized(item + ".Title") + " (" + loca::Localized(item + ".Duration") + ")";
  }
  switch (reward.currencyType) {
    case balancing::CurrencyTypes::Credits: return count + " " + loca::Localized("Currency.Credits");
    case balancing::CurrencyTypes::ZuvizUvov: return count + " " + loca::Localized("Currency.ZuvizUvov");
    case balancing::CurrencyTypes::Microchips: return count + " " + loca::Localized("Currency.Microchips");
    case balancing::CurrencyTypes::Energy: return count + " " + loca::Localized("Currency.Energy");
  }
  // Reached only by a currency value without a case above; the player then sees the bare number.
  return count;
}

}  // namespace

void TowerScreen::OnShow(bool firstTime) {
  // The handler is registered once per life of the screen, not each time it is shown again.
  if (!firstTime) return;
  backHandler = MakeBackAction([this] { onBack(); });
  BackButtonStack::Instance().AddCallback(backHandler);
}

void TowerScreen::OnHide(bool lastTime) {
  if (lastTime) BackButtonStack::Instance().RemoveCallback(backHandler);
}

// Covers a screen destroyed without a last OnHide; the handler captures this and must not outlive
// the screen.
void TowerScreen::OnScreenDestroyed() { BackButtonStack::Instance().RemoveCallback(backHandler); }

void IdleRewardScreen::Init(const std::shared_ptr<ScreenData>& data) {
  // Data of another type gives null. The screen then shows no amount and its take() does nothing.
  config = std::dynamic_pointer_cast<Config>(data);
}

void IdleRewardScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  if (!firstTime) return;
  if (takeButton) takeButton->Clicked.Connect([this](StatefulButton&) { take(); });
  if (amountText && config) {
    // The text takes both figures: with 500 credits it is given 500 and 1000, each formatted.
    loca::Localize(*amountText.Get(), text::IdleAmount).SetText(amount(config->credits), amount(config->credits * 2));
  }
}

void IdleRewardScreen::take() {
  // The result was fixed by whoever filled the config; the screen only hands it back.
  if (config) config->CallClosedCallback(config->videoResult);
}

void LevelUpScreen::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<Config>(data);
}

void LevelUpScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  // Connected only once, as a second connection would take two rewards with one tap. The text
  // below is refreshed on every show, because the level may have moved on.
  if (firstTime && takeButton) takeButton->Clicked.Connect([this](StatefulButton&) { take(); });
  refresh();
}

void LevelUpScreen::refresh() {
  // ShownLevel is an optional function and is checked before it is called.
  if (!config || !levelText || !config->ShownLevel || config->Levels == nullptr) return;
  const int32_t level = config->ShownLevel();
  std::string shown = loca::Format(text::LevelUpLevel, {std::to_string(level)});
  // A level without rewards shows just its number; of several rewards only the first is named.
  if (const auto* rewards = config->Levels->GetRewards(level); rewards != nullptr && !rewards->empty()) {
    shown += "\n" + loca::Format(text::LevelUpReward, {rewardText(rewards->front())});
  }
  loca::ShowPlain(*levelText.Get(), shown);
}

void LevelUpScreen::take() {
  if (!config) return;
  // Take returning true keeps the screen open, and refresh asks ShownLevel again for the new
  // level. False, or no Take at all, closes it.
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
  // vip is captured by value because the factory runs after this function has returned.
  return {id, id, [vip](engine::GameObject& root) -> IScreen& {
            auto& screen = fadingScreen<IdleRewardScreen>(root);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {460, 320});
            kit::AddLocalizedLabel(panel, "Title", vip ? text::IdleTitleVip : text::IdleTitle, {0, -110}, {420, 40}, 28);
            screen.amountText = &kit::AddLabel(panel, "Amount", "", {0, -20}, {420, 90}, 22);
            screen.takeButton =
                &kit::AddLocalizedButton(panel, IdleRewardScreen::TakeButtonId, text::Take, {0, 100}, {220, 60});
            return screen;
          }};
}

ScreenTemplate LevelUpScreenTemplate() {
  return {LevelUpScreen::Id, LevelUpScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = fadingScreen<LevelUpScreen>(root);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {440, 300});
            kit::AddLocalizedLabel(panel, "Title", text::LevelUpTitle, {0, -100}, {400, 40}, 28);
            screen.levelText = &kit::AddLabel(panel, "Level", "", {0, -20}, {400, 80}, 22);
            screen.takeButton =
                &kit::AddLocalizedButton(panel, LevelUpScreen::TakeButtonId, text::Take, {0, 90}, {200, 56});
            return screen;
          }};
}

}  // namespace varnok::ui
