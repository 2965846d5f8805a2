/*
 * Builds the two bars of the head-up display and keeps the figures of the top one current. The
 * Create functions make the object trees under the canvas and leave references to the parts in the
 * bar's component; Init then hands in the services. The tap handlers look those services up at the
 * moment of the tap, so a bar may be built first and initialised later. The top bar polls level
 * and credits every frame, while the income changes only when SetIncome is called. Parts are
 * checked before use, so a bar that lacks some of them still updates the rest.
 */
#include "ui/tower/hud_bars.h"

#include <cmath>

#include "engine/core/logger.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/linear_layout.h"
#include "engine/ui/ui_rect.h"
#include "ui/screen_kit.h"
#include "ui/tower/tower_art.h"
#include "engine/ui/image.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

const Logger log("TopHudUI");

constexpr float LevelBarWidth = 120;
constexpr float IconSize = 60;  // two fit between the credits and the bar's end

// A bar button: an icon over a caption on a muted plate.
StatefulButton& barButton(engine::GameObject& parent, const std::string& id, std::string_view captionKey,
                          const std::string& sprite, engine::Color iconColor, float x) {
  auto& button = kit::AddButton(parent, id, "", {x, 0}, {150, 76}, false);
  art::AddShape(button.Object(), "Icon", {0.5f, 0}, {0, 8}, {40, 36}, iconColor, 0, sprite);
  art::loca::Localize(art::AddText(button.Object(), "Label", "", {0.5f, 1}, {0, -6}, {150, 24}, 18, art::Text,
                                   engine::TextAlign::Center),
                      captionKey);
  return button;
}

// An action the services leave unset makes the tap do nothing; calling an empty std::function
// would throw std::bad_function_call.
void call(const std::function<void()>& action) {
  if (action) action();
}

}  // namespace

void TopHudUI::OnCreate() {
  // A duplicate is logged but goes on working as a component. The flag remembers who holds the
  // slot, so that destroying the duplicate does not release the claim of the first bar.
  registered = ClaimInstance(*this);
  if (!registered) log.Error("Found duplicate TopHudUI.");
}

void TopHudUI::OnDestroy() {
  if (registered) ReleaseInstance(*this);
}

void TopHudUI::Init(const TowerViewServices& viewServices) {
  services = viewServices;
  // Shows the level at once instead of leaving the built-in text until the next frame's update.
  refreshLevel();
}

// Without a list the icon stays under the parent it was made with.
void TopHudUI::AddToIconList(engine::GameObject& icon) {
  if (auto* list = iconList.Get()) icon.SetParent(list);
}

void TopHudUI::SetIncome(double perSecond) {
  if (incomeText) incomeText->SetText(NumberFormatUtil::DoubleToFormatedString(perSecond));
}

// The badge shows the acknowledged level; while a reward waits it pulses and shines.
void TopHudUI::refreshLevel() {
  // Runs every frame, and without a playerLevel service it works on default figures. A reward
  // waits as long as the acknowledged level lags behind the reached one: acknowledged 4 with level
  // 5 shows "4" and shines.
  const PlayerLevelFigures figures = services.playerLevel ? services.playerLevel() : PlayerLevelFigures{};
  const bool rewardWaiting = figures.acknowledgedLevel < figures.level;
  if (levelText && shownLevel != figures.acknowledgedLevel) {
    levelText->text = std::to_string(figures.acknowledgedLevel);
  }
  if (levelBar) {
    // At the highest level there is nothing left to fill, so the bar stays empty whatever the
    // fraction says.
    const float progress = figures.acknowledgedLevel >= figures.maxLevel ? 0.0f : figures.fraction;
    const bool changedLevel = shownLevel != figures.acknowledgedLevel;
    // The flag is true only for growth within one level: from 0.4 to 0.6 at the same level it is
    // true. When the level changes, or the progress falls, it is false, so the start of a new
    // level is not treated as growth.
    levelBar->SetProgress(progress, !changedLevel && progress > levelBar->Shown());
  }
  // Must come after the text and the bar, because both compare the new level with the one shown
  // before.
  shownLevel = figures.acknowledgedLevel;
  if (auto* marks = shineMarks.Get()) marks->SetActive(rewardWaiting);
  // The badge glows brighter and dimmer (a tint: its sprite stays the same size).
  if (auto* badgeImage = badge ? badge->Object().Get<engine::Image>() : nullptr) {
    // The pulse time goes back to 0 when no reward waits, so every new pulse starts from the same
    // brightness.
    pulse = rewardWaiting ? pulse + static_cast<float>(GetWorld().Time().deltaTime) : 0;
    // The glow swings between 0 and 1 about once a second (2 * pi / 6 = 1.05 s). Green then runs
    // from 204 to 255 and blue from 72 to 212, which keeps both casts below within a byte.
    const float glow = rewardWaiting ? 0.5f + 0.5f * std::sin(pulse * 6.0f) : 0;
    badgeImage->color = {255, static_cast<uint8_t>(204 + 51 * glow), static_cast<uint8_t>(72 + 140 * glow), 255};
  }
}

void TopHudUI::OnUpdate() {
  refreshLevel();
  // The credits are read afresh each frame, so nothing has to tell the bar when the balance
  // changes. Without a currency the text stays as it is.
  if (creditsText && services.currency != nullptr) {
    creditsText->text = NumberFormatUtil::DoubleToFormatedString(services.currency->Credits());
  }
}

// Until this is called the services hold their defaults; the handlers connected in CreateBottomHud
// read this member only when tapped.
void BottomHudUI::Init(const TowerViewServices& viewServices) { services = viewServices; }

TopHudUI& CreateTopHud(engine::GameObject& canvas) {
  auto& world = canvas.GetWorld();
  auto& root = world.Create("TopHud", &canvas);
  auto& rect = root.Add<engine::UiRect>();
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 0});
  rect.SetPivot({0.5f, 0});
  // With anchors from 0 to 1 the width is a difference from the canvas's width, so 0 means just as
  // wide. The pivot at the top lets the height extend downwards.
  rect.SetSizeDelta({0, TopHudUI::Height});
  root.Add<engine::Image>(art::Bar);
  auto& bar = root.Add<TopHudUI>();
  auto& edge = art::AddShape(root, "Edge", {0.5f, 1}, {0, 0}, {0, 3}, art::BarEdge);
  auto& edgeRect = *edge.Object().Get<engine::UiRect>();
  edgeRect.SetAnchorMin({0, 1});
  edgeRect.SetAnchorMax({1, 1});

  // The level button covers the badge and the bar.
  auto& level = kit::AddButton(root, TopHudUI::LevelButtonId, "", {0, 0}, {200, 72}, false);
  auto& levelRect = *level.Object().Get<engine::UiRect>();
  levelRect.SetAnchorMin({0, 0.5f});
  levelRect.SetAnchorMax({0, 0.5f});
  levelRect.SetPivot({0, 0.5f});
  levelRect.SetAnchoredPosition({10, 4});
  level.SetImages({"", {0, 0, 0, 0}}, {"", {255, 255, 255, 30}});
  bar.levelButton = &level;
  auto& badge = art::AddShape(level.Object(), "Badge", {0, 0.5f}, {6, 0}, {58, 58}, art::Gold, 0, "circle");
  bar.badge = badge.Object().Get<engine::UiRect>();
  bar.levelText = &art::AddText(badge.Object(), "Level", "1", {0.5f, 0.5f}, {0, 0}, {58, 58}, 26, art::Dark,
                                engine::TextAlign::Center);
  auto& shine = world.Create("Shine", &level.Object());
  shine.Add<engine::UiRect>().SetStretch();
  art::AddShape(shine, "Mark1", {0, 0}, {52, 2}, {18, 18}, art::Text, 0, "star");
  art::AddShape(shine, "Mark2", {0, 1}, {0, -2}, {14, 14}, art::Text, 0, "star");
  // Hidden until refreshLevel finds a waiting reward.
  shine.SetActive(false);
  bar.shineMarks = &shine;
  art::loca::Localize(art::AddText(level.Object(), "Title", "", {0, 0}, {74, 8}, {LevelBarWidth, 22}, 16, art::SoftText),
                      "Hud.Level");
  art::AddShape(level.Object(), "Track", {0, 0.5f}, {74, 8}, {LevelBarWidth, 14}, art::Shaft, 7);
  // The fill lies exactly over the track and starts without width. The progress bar gets its rect
  // as mask and the track's 120 as full width, so the two must keep the same place and size.
  auto& fill = art::AddShape(level.Object(), "Fill", {0, 0.5f}, {74, 8}, {0, 14}, art::Milestone, 7);
  auto& levelBar = level.Object().Add<SimpleProgressBar>();
  levelBar.mask = fill.Object().Get<engine::UiRect>();
  levelBar.width = LevelBarWidth;
  bar.levelBar = &levelBar;
  // Captures the bar by reference, so the bar must live as long as the button can be tapped; the
  // button sits below the bar's own object.
  level.Clicked.Connect([&bar](StatefulButton&) { call(bar.services.levelButton); });

  // The credits, where the reward particles land.
  auto& credits = world.Create("Credits", &root);
  credits.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {40, -8}, {170, 44});
  // The plate takes no raycasts, so it does not catch taps.
  credits.Add<engine::Image>(art::Shaft, 22).raycastTarget = false;
  credits.Add<HighlightableUI>(TopHudUI::CreditsId).container = &credits;
  art::AddShape(credits, "Coin", {0, 0.5f}, {6, 0}, {34, 34}, art::Gold, 0, "circle");
  art::AddShape(credits, "CoinMark", {0, 0.5f}, {17, 0}, {12, 12}, art::Vip, 0, "star");
  bar.creditsText = &art::AddText(credits, "Amount", "0", {0, 0.5f}, {50, 0}, {114, 40}, 26, art::Gold);
  bar.incomeText = &art::loca::Localize(
      art::AddText(root, "Income", "", {0.5f, 1}, {40, -6}, {170, 22}, 16, art::SoftText, engine::TextAlign::Center),
      "Hud.Income");

  auto& icons = world.Create("IconList", &root);
  auto& iconsRect = icons.Add<engine::UiRect>();
  // The width starts at 0 because the layout fits it to the icons: two icons of 60 with a spacing
  // of 8 make the row 128 wide.
  iconsRect.SetAnchored({1, 0.5f}, {-10, 0}, {0, IconSize});
  // The row grows to the left: its right edge stays where it is.
  auto& layout = icons.Add<engine::LinearLayout>();
  layout.SetAxis(engine::LinearLayout::Axis::Horizontal);
  layout.SetSpacing(8);
  layout.SetFitContent(true);
  bar.iconList = &icons;
  return bar;
}

StatefulButton& CreateTopBarIcon(engine::GameObject& parent, const std::string& interfaceId,
                                 std::string_view captionKey, const std::string& sprite, engine::Color color) {
  // The position is left at the origin because the icon list's layout arranges its children.
  auto& button = kit::AddButton(parent, interfaceId, "", {0, 0}, {IconSize, IconSize}, false);
  art::AddShape(button.Object(), "Icon", {0.5f, 0}, {0, 5}, {34, 34}, color, 0, sprite);
  art::loca::Localize(art::AddText(button.Object(), "Label", "", {0.5f, 1}, {0, -3}, {IconSize, 18}, 13, art::Text,
                                   engine::TextAlign::Center),
                      captionKey);
  return button;
}

BottomHudUI& CreateBottomHud(engine::GameObject& canvas) {
  auto& world = canvas.GetWorld();
  auto& root = world.Create("BottomHud", &canvas);
  auto& rect = root.Add<engine::UiRect>();
  rect.SetAnchorMin({0, 1});
  rect.SetAnchorMax({1, 1});
  // The mirror of the top bar: with anchors and pivot at the bottom edge the height extends
  // upwards.
  rect.SetPivot({0.5f, 1});
  rect.SetSizeDelta({0, BottomHudUI::Height});
  root.Add<engine::Image>(art::Bar);
  auto& edge = art::AddShape(root, "Edge", {0.5f, 0}, {0, 0}, {0, 3}, art::BarEdge);
  auto& edgeRect = *edge.Object().Get<engine::UiRect>();
  edgeRect.SetAnchorMin({0, 0});
  edgeRect.SetAnchorMax({1, 0});
  auto& bar = root.Add<BottomHudUI>();
  // The buttons are 150 wide and 170 apart, which leaves gaps of 20 between them; a wider button
  // in barButton needs new offsets here.
  bar.inventoryButton = &barButton(root, BottomHudUI::InventoryButtonId, "Hud.Items", "chest", art::Gold, -170);
  bar.mapButton = &barButton(root, BottomHudUI::MapButtonId, "Hud.Map", "star", art::Milestone, 0);
  bar.doubleIncomeButton = &barButton(root, BottomHudUI::DoubleIncomeButtonId, "Hud.DoubleIncome", "circle",
                                      art::Horizon, 170);
  bar.inventoryButton->Clicked.Connect([&bar](StatefulButton&) { call(bar.services.openInventory); });
  bar.mapButton->Clicked.Connect([&bar](StatefulButton&) { call(bar.services.openMap); });
  bar.doubleIncomeButton->Clicked.Connect([&bar](StatefulButton&) { call(bar.services.openDoubleIncome); });
  return bar;
}

}  // namespace varnok::ui
