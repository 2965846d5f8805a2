/*
 * Fills, updates and closes the double-income panel, and builds it in one of two variants from a
 * shared template. The template only creates the objects and stores them in the screen. The texts
 * that depend on the config come later: the end of the VIP period once in OnShow, the credits
 * factor in OnUpdate whenever it changes. Init has to run before them, since both read the config
 * it keeps.
 */
#include "ui/double_income/double_income_screen.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "localization/localizable_text.h"
#include "ui/screen_kit.h"

namespace varnok::ui {
namespace {

namespace loca = com::varnokgames::loca;

// The keys of the screens' texts.
namespace text {
constexpr const char* NoAdsTitle = "DoubleIncome.NoAds.Title";
constexpr const char* NoAdsBody = "DoubleIncome.NoAds.Body";
constexpr const char* VipTitle = "DoubleIncome.Vip.Title";
constexpr const char* VipBody = "DoubleIncome.Vip.Body";
constexpr const char* VipUntil = "DoubleIncome.Vip.Until";  // ##1##: the day the VIP period ends
constexpr const char* Factor = "DoubleIncome.Factor";       // ##1##: the credits factor, "2" or "2.5"
constexpr const char* Badge = "DoubleIncome.Badge";
constexpr const char* Close = "Common.Close";
}  // namespace text

constexpr engine::Color VipGold{255, 204, 84, 255};
constexpr engine::Color NoAdsGreen{120, 222, 140, 255};
constexpr engine::Color SoftText{196, 204, 228, 255};

// Vertical places on the panel; the VIP variant has one line more.
struct Layout {
  float height, title, badge, body, until, factor, close;
};
// Places are offsets from the panel's centre and grow downwards: with a height of 440 the top edge
// is at -220, so the title at -176 sits 44 below it. The 0 for until is a filler, because the
// no-ads panel creates no such label.
constexpr Layout NoAdsLayout{440, -176, -92, 10, 0, 76, 150};
constexpr Layout VipLayout{470, -190, -104, 2, 62, 100, 178};

// One decimal, without a trailing ".0".
std::string factorText(float factor) {
  char buffer[32];
  // The value is rounded to whole tenths before printing: 2.04 becomes 20.4, then 20, then "2.0",
  // which the next step cuts to "2"; 2.5 stays "2.5".
  std::snprintf(buffer, sizeof buffer, "%.1f", std::nearbyint(static_cast<double>(factor) * 10) / 10);
  std::string shown = buffer;
  if (shown.ends_with(".0")) shown.resize(shown.size() - 2);
  return shown;
}

}  // namespace

void DoubleIncomeScreen::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<Config>(data);
}

void DoubleIncomeScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  // Handlers are attached on the first show only; connecting them again would run close twice for
  // one tap.
  if (!firstTime) return;
  if (closeButton) closeButton->Clicked.Connect([this](StatefulButton&) { close(); });
  if (outside) outside->Clicked.Connect([this](SimpleButton&) { close(); });
  if (until && config) loca::Localize(*until.Get(), text::VipUntil).SetText(FormatDateTime(config->VipExpiry).substr(0, 10));
  // Fills the factor at once instead of leaving the label empty until the next update.
  OnUpdate();
}

void DoubleIncomeScreen::OnUpdate() {
  if (!config || !factor || !config->CreditsFactor) return;
  const float now = config->CreditsFactor();
  // shownFactor starts at -1, so a first factor of 2 is written; after that the label is touched
  // only when the value differs.
  if (now == shownFactor) return;
  shownFactor = now;
  loca::Localize(*factor.Get(), text::Factor).SetText(factorText(now));
}

void DoubleIncomeScreen::close() {
  if (config) config->CallClosedCallback();
}

ScreenTemplate DoubleIncomeScreenTemplate(bool vip) {
  const char* id = vip ? DoubleIncomeScreen::VipId : DoubleIncomeScreen::NoAdsId;
  return {id, id, [vip](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<DoubleIncomeScreen>();
            kit::MakeFadingRoot(root, screen);
            screen.outside = &kit::AddClickCatcher(root, DoubleIncomeScreen::OutsideId);
            const Layout& at = vip ? VipLayout : NoAdsLayout;
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {460, at.height});
            const engine::Color tint = vip ? VipGold : NoAdsGreen;
            kit::AddLocalizedLabel(panel, "Title", vip ? text::VipTitle : text::NoAdsTitle, {0, at.title}, {420, 40}, 28);
            kit::AddSprite(panel, "Badge", "circle", {0, at.badge}, {112, 112}, tint);
            auto& badge = kit::AddLocalizedLabel(panel, "BadgeText", text::Badge, {0, at.badge}, {100, 50}, 40);
            badge.color = kit::AccentTextColor;
            kit::AddLocalizedLabel(panel, "Body", vip ? text::VipBody : text::NoAdsBody, {0, at.body}, {400, 80}, 19);
            // Only here does until get a target. In the no-ads variant it stays empty, and OnShow
            // checks for that before writing.
            if (vip) {
              screen.until = &kit::AddLabel(panel, "Until", "", {0, at.until}, {400, 28}, 19);
              screen.until->color = tint;
            }
            screen.factor = &kit::AddLabel(panel, "Factor", "", {0, at.factor}, {400, 32}, 22);
            screen.factor->color = SoftText;
            screen.closeButton = &kit::AddLocalizedButton(panel, DoubleIncomeScreen::CloseButtonId, text::Close,
                                                          {0, at.close}, {200, 60});
            return screen;
          }};
}

}  // namespace varnok::ui
