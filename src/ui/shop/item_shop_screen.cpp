/*
 * Shows the shop's offers as a list that is rebuilt from the balancing data each time the screen
 * is shown. Init stores the config, OnShow connects the closing controls once and calls build, and
 * OnUpdate keeps the wallet line current. build walks the three sections from top to bottom,
 * creating a row for each entry whose condition holds and connecting its price button to the
 * matching callback in the config. The screen itself neither charges nor grants anything:
 * purchases and closing are both handed to the caller's callbacks.
 */
#include "ui/shop/item_shop_screen.h"

#include <cmath>
#include <cstdio>

#include "game/balancing/balancing_loader.h"
#include "localization/localizable_text.h"
#include "savegame/inventory.h"
#include "ui/screen_kit.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

namespace loca = com::varnokgames::loca;

// The keys of the screen's texts.
namespace text {
constexpr const char* Title = "Shop.Title";
constexpr const char* Wallet = "Shop.Wallet";  // ##1## ZuvizUvov, ##2## microchips
constexpr const char* Boosts = "Shop.Section.Boosts";
constexpr const char* Packs = "Shop.Section.CreditPacks";
constexpr const char* Credits = "Shop.Section.InstantCredits";
constexpr const char* PriceZuvizUvov = "Shop.Price.ZuvizUvov";    // ##1##
constexpr const char* PriceMicrochips = "Shop.Price.Microchips";  // ##1##
constexpr const char* Amount = "Inventory.Count";                 // x##1##
constexpr const char* InstantTitle = "Shop.InstantCredits.Title";  // +##1## credits
constexpr const char* InstantDuration = "Shop.InstantCredits.Duration";  // ##1## hours of income
constexpr const char* Close = "Common.Close";
}  // namespace text

constexpr engine::Vec2 PanelSize{500, 880};
// Measured from the panel's centre, with y growing downwards. The panel's top edge is at -440 and
// the wallet line ends at -347, which leaves 21 units above the first section.
constexpr float SectionTop = -326;
constexpr float HeaderHeight = 34;
// The distance from row to row; the row panel itself is 8 units lower, which makes the gap.
constexpr float RowHeight = 64;
constexpr engine::Color RowColor{44, 58, 100, 255};
constexpr engine::Color SoftText{196, 204, 228, 255};
constexpr engine::Color CreditsGold{255, 214, 90, 255};

}  // namespace

std::string HoursText(TimeSpan duration) {
  char buffer[32];
  // 360 seconds are a tenth of an hour, so the value is rounded to whole tenths and then divided
  // by 10; %g drops a trailing ".0". 5400 s gives 15 and "1.5", 7200 s gives "2", and anything
  // under 180 s gives "0".
  std::snprintf(buffer, sizeof buffer, "%g", std::round(duration.TotalSeconds() / 360) / 10);
  return buffer;
}

std::string ItemShopScreen::BuyItemButtonId(ItemTypes item) { return "ShopBuy_" + balancing::ItemTypeName(item); }
std::string ItemShopScreen::BuyCreditsButtonId(size_t index) { return "ShopBuyCredits_" + std::to_string(index); }

void ItemShopScreen::Init(const std::shared_ptr<ScreenData>& data) {
  // Null or data of another type leaves config null. The screen then builds no rows, leaves the
  // wallet alone and ignores close requests.
  config = std::dynamic_pointer_cast<Config>(data);
}

void ItemShopScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  // Connected only once, because the controls survive a repeated show and a second connection
  // would run close twice per tap.
  if (firstTime) {
    if (closeButton) closeButton->Clicked.Connect([this](StatefulButton&) { close(); });
    if (outside) outside->Clicked.Connect([this](SimpleButton&) { close(); });
  }
  // Shown again after a purchase: the conditions and the credits an entry pays may have changed.
  build();
  // Fills the wallet now instead of leaving it blank until the next frame.
  OnUpdate();
}

void ItemShopScreen::OnUpdate() {
  if (!config || !wallet || config->Services.saveGame == nullptr) return;
  const auto& currencies = config->Services.saveGame->Get<Tamsel::SaveGame::DB::Inventory>().currencies;
  loca::Localize(*wallet.Get(), text::Wallet)
      .SetText(std::to_string(currencies.ZuvizUvov()), std::to_string(currencies.MicroChips()));
}

void ItemShopScreen::build() {
  for (engine::GameObject* row : rows) {
    // Hidden first so that old rows cannot show together with the new ones, whenever the
    // destruction takes effect.
    row->SetActive(false);
    row->Destroy();
  }
  // Cleared before the early return below, so no pointers to destroyed rows remain.
  rows.clear();
  auto* list = sections.Get();
  if (!config || config->Shop == nullptr || list == nullptr) return;
  // The running top edge of the next line. Parts are placed by their centre, hence the half
  // heights below: the first header is centred at -309, the row after it at -260 and the next row
  // at -196.
  float y = SectionTop;
  const auto header = [&](const char* key) {
    auto& label = kit::AddLocalizedLabel(*list, key, key, {0, y + HeaderHeight / 2}, {PanelSize.x - 40, HeaderHeight}, 18);
    label.color = SoftText;
    rows.push_back(&label.Object());
    y += HeaderHeight;
  };
  const auto row = [&](const std::string& name, const ItemImage& image) -> engine::GameObject& {
    auto& entry = kit::AddPanel(*list, name, {0, y + RowHeight / 2}, {PanelSize.x - 30, RowHeight - 8}, RowColor);
    kit::AddSprite(entry, "Image", image.sprite, {-196, 0}, {40, 40}, image.color);
    rows.push_back(&entry);
    y += RowHeight;
    return entry;
  };
  // Puts the cost into the placeholder of the key's text and returns the button, so that each
  // section can connect its own purchase.
  const auto priceButton = [&](engine::GameObject& entry, const std::string& id, const char* key, int32_t cost) -> StatefulButton& {
    auto& button = kit::AddButton(entry, id, "", {158, 0}, {150, 46});
    if (auto* caption = kit::CaptionOf(button)) {
      caption->size = 17;
      loca::Localize(*caption, key).SetText(cost);
    }
    return button;
  };
  // An item without a config keeps just its picture and price. The amount appears from 2 upwards,
  // so 3 reads "x3" and a single item shows no count.
  const auto itemTexts = [&](engine::GameObject& entry, const ItemConfig* item, int32_t amount) {
    if (item == nullptr) return;
    loca::Localize(kit::AddRowLabel(entry, "Title", {-56, -12}, {230, 24}, 19), item->title);
    auto& duration = kit::AddRowLabel(entry, "Duration", {-56, 13}, {230, 20}, 15);
    duration.color = SoftText;
    loca::Localize(duration, item->durationText);
    if (amount > 1) loca::Localize(kit::AddLabel(entry, "Amount", "", {46, 0}, {50, 30}, 19), text::Amount).SetText(amount);
  };

  // The click handlers below hold references to entries inside this data, so it must outlive the
  // rows and its lists must not change while they exist.
  const auto& shop = *config->Shop;
  bool any = false;
  // A first pass finds out whether anything is on offer, so that no header stands over an empty
  // section.
  for (const auto& entry : shop.boosts) any = any || entry.activationCondition.Evaluate();
  if (any) header(text::Boosts);
  for (const auto& entry : shop.boosts) {
    if (!entry.activationCondition.Evaluate()) continue;
    const ItemConfig* item = config->Items->GetConfig(entry.item);
    auto& shown = row("Boost_" + balancing::ItemTypeName(entry.item), item ? item->smallImage : ItemImage{"star", kit::Accent});
    itemTexts(shown, item, entry.itemAmount);
    priceButton(shown, BuyItemButtonId(entry.item), text::PriceZuvizUvov, entry.cost).Clicked.Connect([this, &entry](StatefulButton&) {
      // A callback left unset makes the button do nothing.
      if (config->BuyBoostItem) config->BuyBoostItem(entry);
    });
  }
  any = false;
  for (const auto& entry : shop.instantCreditsItems) any = any || entry.activationCondition.Evaluate();
  if (any) header(text::Packs);
  for (const auto& entry : shop.instantCreditsItems) {
    if (!entry.activationCondition.Evaluate()) continue;
    const ItemConfig* item = config->Items->GetConfig(entry.item);
    auto& shown = row("Pack_" + balancing::ItemTypeName(entry.item), item ? item->smallImage : ItemImage{"chest", CreditsGold});
    // Packs have no amount of their own here; passing 1 suppresses the count.
    itemTexts(shown, item, 1);
    priceButton(shown, BuyItemButtonId(entry.item), text::PriceMicrochips, entry.cost).Clicked.Connect([this, &entry](StatefulButton&) {
      if (config->BuyInstantCreditsItem) config->BuyInstantCreditsItem(entry);
    });
  }
  any = false;
  for (const auto& entry : shop.instantCredits) any = any || entry.activationCondition.Evaluate();
  if (any) header(text::Credits);
  // The index counts inactive entries too, which ties a button id to the entry's place in the
  // data. If entry 0 is inactive, the first visible button is "ShopBuyCredits_1".
  for (size_t i = 0; i < shop.instantCredits.size(); ++i) {
    const auto& entry = shop.instantCredits[i];
    if (!entry.activationCondition.Evaluate()) continue;
    auto& shown = row("Credits_" + std::to_string(i), {"circle", CreditsGold});
    const TimeSpan duration = entry.duration.ToTimeSpan();
    // Worked out once per build, so the figure stays as it is until the shop is shown again.
    // Without the function it reads as 0.
    const double credits = config->InstantCreditsFor ? config->InstantCreditsFor(duration) : 0;
    loca::Localize(kit::AddRowLabel(shown, "Title", {-56, -12}, {230, 24}, 19), text::InstantTitle)
        .SetText(NumberFormatUtil::DoubleToFormatedString(credits));
    auto& span = kit::AddRowLabel(shown, "Duration", {-56, 13}, {230, 20}, 15);
    span.color = SoftText;
    loca::Localize(span, text::InstantDuration).SetText(HoursText(duration));
    priceButton(shown, BuyCreditsButtonId(i), text::PriceZuvizUvov, entry.cost).Clicked.Connect([this, &entry](StatefulButton&) {
      if (config->BuyInstantCredits) config->BuyInstantCredits(entry);
    });
  }
}

// Only reports the wish to close; taking the screen off the stack is left to the callback.
void ItemShopScreen::close() {
  if (config) config->CallClosedCallback();
}

ScreenTemplate ItemShopScreenTemplate() {
  return {ItemShopScreen::Id, ItemShopScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<ItemShopScreen>();
            kit::MakeFadingRoot(root, screen);
            // Added before the panel so that it lies beneath it, and only taps beside the panel
            // count as outside.
            screen.outside = &kit::AddClickCatcher(root, ItemShopScreen::OutsideId);
            // The fade-in scales the child of this name.
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, PanelSize);
            const float top = -PanelSize.y / 2;
            kit::AddLocalizedLabel(panel, "Title", text::Title, {0, top + 38}, {460, 44}, 30);
            screen.wallet = &kit::AddLabel(panel, "Wallet", "", {0, top + 80}, {460, 26}, 18);
            screen.wallet->color = CreditsGold;
            // A separate parent for the rows, so that build can replace them without touching the
            // title, wallet or close button. Being stretched over the panel, it shares the panel's
            // centre as origin.
            auto& sections = panel.GetWorld().Create("Sections", &panel);
            sections.Add<engine::UiRect>().SetStretch();
            screen.sections = &sections;
            screen.closeButton = &kit::AddLocalizedButton(panel, ItemShopScreen::CloseButtonId, text::Close,
                                                          {0, PanelSize.y / 2 - 42}, {200, 56}, false);
            return screen;
          }};
}

}  // namespace varnok::ui
