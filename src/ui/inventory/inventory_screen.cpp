/*
 * Fills the two inventory screens from the save game and sends the player's choices back through
 * callbacks in their Config. The templates build the widgets, Init keeps the Config, and OnShow
 * connects the buttons and fills in the content. A row's button leads to Use, which pushes the
 * question screen; the answer returns through that screen's ClosedCallback, where a confirmed item
 * is used. Neither screen removes itself: closing only calls the callback of whoever opened it.
 */
#include "ui/inventory/inventory_screen.h"

#include <algorithm>

#include "engine/ui/ui_rect.h"
#include "game/balancing/balancing_loader.h"
#include "game/items/item_types_extension.h"
#include "localization/localizable_text.h"
#include "savegame/inventory.h"
#include "savegame/towers.h"
#include "ui/screen_kit.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

namespace loca = com::varnokgames::loca;

using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::DB::Towers;

// The keys of the screens' texts.
namespace text {
constexpr const char* Title = "Inventory.Title";
constexpr const char* Running = "Inventory.Running";
constexpr const char* NoBoost = "Inventory.NoBoost";
constexpr const char* Empty = "Inventory.Empty";
constexpr const char* Count = "Inventory.Count";  // x##1##
constexpr const char* Use = "Inventory.Use";
constexpr const char* Have = "ItemUse.Have";        // you have ##1##
constexpr const char* Credits = "ItemUse.Credits";  // +##1## credits
constexpr const char* UseNow = "ItemUse.UseNow";
constexpr const char* Shop = "Inventory.Shop";
constexpr const char* Close = "Common.Close";
}  // namespace text

constexpr engine::Vec2 PanelSize{500, 860};
// Measured from the panel's centre with y growing downwards: 16 below the dividing rule, which
// lies at -430 + 178 = -252.
constexpr float ListTop = -236;
constexpr float RowHeight = 72;
constexpr float BoostTileWidth = 112;
constexpr engine::Color RowColor{44, 58, 100, 255};
constexpr engine::Color TileColor{26, 34, 62, 255};
constexpr engine::Color SoftText{196, 204, 228, 255};

// Null for a missing config as well as for a missing save game, so a non-null result also tells
// the caller that the config may be dereferenced.
Tamsel::SaveGame::IGameState* stateOf(const InventoryScreen::Config* config) {
  return config != nullptr ? config->Services.saveGame : nullptr;
}

// Without a clock, the stored boosts are measured against a default DateTime.
DateTime nowOf(const InventoryScreen::Config& config) {
  return config.Services.utcNow ? config.Services.utcNow() : DateTime{};
}

}  // namespace

std::string InventoryScreen::UseButtonId(ItemTypes item) { return "InventoryUse_" + balancing::ItemTypeName(item); }

// Data of another type leaves `config` null; the item list then stays empty and the close and shop
// buttons do nothing.
void InventoryScreen::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<Config>(data);
}

void InventoryScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  // Connected on the first show only, since connecting again on a later show would run each
  // handler twice per tap.
  if (firstTime) {
    if (closeButton) closeButton->Clicked.Connect([this](StatefulButton&) { close(); });
    if (outside) outside->Clicked.Connect([this](SimpleButton&) { close(); });
    if (shopButton) {
      shopButton->Clicked.Connect([this](StatefulButton&) {
        if (config && config->OpenShop) config->OpenShop();
      });
    }
  }
  // Shown again after a confirmation, the counts may have changed.
  rebuildItems();
  shownBoosts.clear();
  refreshBoosts();
}

// Only the boosts need a refresh per frame, because their times run down. The item rows are
// rebuilt on each show and after a boost item is used.
void InventoryScreen::OnUpdate() {
  refreshBoosts();
}

// Replaces the rows instead of updating them, so an item that was used up loses its row and those
// below move up. Without a save game or an item list the entries stay empty and the empty note
// appears.
void InventoryScreen::rebuildItems() {
  for (engine::GameObject* row : rows) {
    row->SetActive(false);
    row->Destroy();
  }
  rows.clear();
  entries.clear();
  auto* state = stateOf(config.get());
  if (state != nullptr && config->Items != nullptr) entries = ListInventory(*config->Items, state->Get<Inventory>().items);
  if (emptyText) emptyText->Object().SetActive(entries.empty());
  auto* list = itemList.Get();
  if (list == nullptr) return;
  for (size_t i = 0; i < entries.size(); ++i) {
    const ItemConfig& item = *entries[i].config;
    const std::string name = balancing::ItemTypeName(item.type);
    // Half a row is added because y is the row's centre: row 0 lies at -200, row 1 at -128. The
    // eight items of the default list end at -236 + 8 * 72 = 340, just above the close button,
    // whose top edge is at 358; a ninth row would run into it.
    const float y = ListTop + RowHeight * (static_cast<float>(i) + 0.5f);
    // Use finds the row again by this name to get its place on the screen, so both must build it
    // the same way.
    auto& row = kit::AddPanel(*list, "Row_" + name, {0, y}, {PanelSize.x - 30, RowHeight - 8}, RowColor);
    kit::AddSprite(row, "Image", item.smallImage.sprite, {-196, 0}, {44, 44}, item.smallImage.color);
    loca::Localize(kit::AddRowLabel(row, "Title", {-50, -13}, {240, 26}, 20), item.title);
    auto& duration = kit::AddRowLabel(row, "Duration", {-50, 14}, {240, 22}, 16);
    duration.color = SoftText;
    loca::Localize(duration, item.durationText);
    loca::Localize(kit::AddLabel(row, "Held", "", {98, 0}, {64, 36}, 22), text::Count).SetText(entries[i].count);
    auto& use = kit::AddLocalizedButton(row, UseButtonId(item.type), text::Use, {180, 0}, {96, 48});
    // The handler keeps the type and no pointer to the entry, because `entries` is refilled on
    // every rebuild.
    const ItemTypes type = item.type;
    use.Clicked.Connect([this, type](StatefulButton&) { Use(type); });
    rows.push_back(&row);
  }
}

// Runs every frame, so it works out the running boosts each time but touches the tiles only when
// the set of types differs from the one last built.
void InventoryScreen::refreshBoosts() {
  auto* state = stateOf(config.get());
  auto* list = boostList.Get();
  if (state == nullptr || list == nullptr || config->Boosts == nullptr) return;
  // This gate comes before the stored entries: while the callback is unset or says no, no tile is
  // shown, even if an entry is still active at the current time.
  const bool running = config->ItemBoostRunning && config->ItemBoostRunning();
  const auto boosts =
      running ? ListRunningBoosts(*config->Boosts, state->Get<Towers>().GlobalBoosts(), nowOf(*config))
              : std::vector<RunningBoost>{};
  if (noBoostText) noBoostText->Object().SetActive(boosts.empty());
  // Only the types are compared, not the times, so a boost that was lengthened keeps its tile and
  // just shows a new time.
  std::vector<GlobalBoostTypes> types;
  for (const RunningBoost& boost : boosts) types.push_back(boost.config->type);
  // A boost that ended or began rebuilds the tiles; otherwise only their timers change.
  if (types != shownBoosts) {
    for (engine::GameObject* tile : boostTiles) {
      tile->SetActive(false);
      tile->Destroy();
    }
    boostTiles.clear();
    boostTimers.clear();
    shownBoosts = types;
    // Centres the tiles around x = 0: two stand at -56 and 56, three at -112, 0 and 112.
    const float first = -BoostTileWidth * static_cast<float>(boosts.size() - 1) / 2;
    for (size_t i = 0; i < boosts.size(); ++i) {
      const TimedBoostConfig& boost = *boosts[i].config;
      auto& tile = kit::AddPanel(*list, "Boost_" + std::to_string(static_cast<int>(boost.type)),
                                 {first + BoostTileWidth * static_cast<float>(i), 0}, {BoostTileWidth - 8, 58}, TileColor);
      kit::AddSprite(tile, "Image", boost.image.sprite, {-32, -10}, {24, 24}, boost.image.color);
      loca::Localize(kit::AddLabel(tile, "Label", "", {10, -10}, {60, 24}, 18), boost.label);
      auto& timer = kit::AddLabel(tile, "Timer", "", {0, 14}, {100, 22}, 16);
      timer.color = SoftText;
      boostTiles.push_back(&tile);
      boostTimers.emplace_back(&timer);
    }
  }
  // Timers and boosts share their index, because the tiles were built from the same types in the
  // same order.
  for (size_t i = 0; i < boosts.size() && i < boostTimers.size(); ++i) {
    if (auto* timer = boostTimers[i].Get()) {
      loca::ShowPlain(*timer, NumberFormatUtil::TimespanToShortFormatedString(boosts[i].remaining));
    }
  }
}

// Only asks; nothing is used until the question screen answers true. A type without a listed entry
// is ignored, so a call for an item no longer held does nothing.
void InventoryScreen::Use(ItemTypes item) {
  auto* controller = ScreenController();
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [item](const InventoryEntry& entry) { return entry.config->type == item; });
  if (!config || controller == nullptr || found == entries.end()) return;
  // Refers into the item list, not into `entries`, so it stays valid for the callback even if the
  // rows are rebuilt while the question is open.
  const ItemConfig& shown = *found->config;
  auto confirm = std::make_shared<ItemUseConfirmScreen::Config>();
  confirm->Item = &shown;
  confirm->Count = found->count;
  engine::Vec2 from;
  for (engine::GameObject* row : rows) {
    if (row->Name() == "Row_" + balancing::ItemTypeName(item)) from = row->Get<engine::UiRect>()->ScreenRect().Center();
  }
  if (items::ItemTypesExtension::IsInstantCredits(item)) {
    // Without the callback the amount is 0 but still set, so the item keeps to the credits path
    // below.
    confirm->Credits = config->InstantCreditsAmount ? config->InstantCreditsAmount(item) : 0;
  }
  // The amount is fixed when the question opens, so the sum paid out is the one the player was
  // shown, even if the current value has changed since.
  const std::optional<double> credits = confirm->Credits;
  confirm->ClosedCallback = [this, controller, &shown, credits, from](const bool& use) {
    controller->PopScreen(std::string(ItemUseConfirmScreen::Id));
    if (!use || !config) return;
    if (credits) {
      // If the credits were not paid, the inventory stays open and its rows are left as they are.
      if (config->UseInstantCredits && config->UseInstantCredits(shown, *credits, from)) close();
      return;
    }
    if (config->UseBoostItem) config->UseBoostItem(shown.type);
    // The item is used after the question screen was popped, so rows rebuilt by that pop would
    // still show the old count; these calls bring the new count and the started boost.
    rebuildItems();
    refreshBoosts();
  };
  controller->PushScreen(ItemUseConfirmScreenTemplate(), confirm);
}

void InventoryScreen::close() {
  if (config) config->CallClosedCallback();
}

void ItemUseConfirmScreen::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<Config>(data);
}

// Everything is filled in once, from values fixed in the Config when the question was opened; a
// later show changes nothing.
void ItemUseConfirmScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  if (!firstTime) return;
  if (confirmButton) confirmButton->Clicked.Connect([this](StatefulButton&) { answer(true); });
  if (closeButton) closeButton->Clicked.Connect([this](StatefulButton&) { answer(false); });
  if (outside) outside->Clicked.Connect([this](SimpleButton&) { answer(false); });
  // The buttons are connected before this return, so a screen without an item can still be closed.
  if (!config || config->Item == nullptr) return;
  const ItemConfig& item = *config->Item;
  if (image) {
    image->sprite = item.image.sprite;
    image->color = item.image.color;
  }
  if (title) loca::Localize(*title.Get(), item.title);
  if (duration) loca::Localize(*duration.Get(), item.durationText);
  if (description) loca::Localize(*description.Get(), item.description);
  if (count) loca::Localize(*count.Get(), text::Have).SetText(config->Count);
  if (credits) {
    // A boost item has no amount, so the line is hidden; an amount of 0 still shows it.
    credits->Object().SetActive(config->Credits.has_value());
    if (config->Credits) {
      loca::Localize(*credits.Get(), text::Credits).SetText(NumberFormatUtil::DoubleToFormatedString(*config->Credits));
    }
  }
}

// Passes the answer on and leaves the screen in place; the callback set in InventoryScreen::Use
// pops it.
void ItemUseConfirmScreen::answer(bool use) {
  if (config) config->CallClosedCallback(use);
}

ScreenTemplate InventoryScreenTemplate() {
  return {InventoryScreen::Id, InventoryScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<InventoryScreen>();
            kit::MakeFadingRoot(root, screen);
            screen.outside = &kit::AddClickCatcher(root, InventoryScreen::OutsideId);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, PanelSize);
            // The top edge is at -430, so the title's centre lies at -390; the close button,
            // placed from the bottom edge, lies at 430 - 44 = 386.
            const float top = -PanelSize.y / 2;
            kit::AddLocalizedLabel(panel, "Title", text::Title, {0, top + 40}, {460, 44}, 30);
            screen.shopButton = &kit::AddLocalizedButton(panel, InventoryScreen::ShopButtonId, text::Shop,
                                                         {PanelSize.x / 2 - 78, top + 40}, {120, 46});
            auto& running = kit::AddLocalizedLabel(panel, "Running", text::Running, {0, top + 86}, {460, 24}, 17);
            running.color = SoftText;
            auto& boosts = panel.GetWorld().Create("Boosts", &panel);
            boosts.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, top + 132}, {PanelSize.x - 30, 62});
            screen.boostList = &boosts;
            // Shares its place with the boost tiles; refreshBoosts shows it only while there are
            // none.
            screen.noBoostText = &kit::AddLocalizedLabel(panel, "NoBoost", text::NoBoost, {0, top + 132}, {440, 50}, 18);
            kit::AddPanel(panel, "Rule", {0, top + 178}, {PanelSize.x - 40, 2}, kit::Muted).Get<engine::Image>()->cornerRadius = 0;
            auto& items = panel.GetWorld().Create("Items", &panel);
            // Stretched over the whole panel, so the rows can be placed in panel coordinates, as
            // ListTop expects.
            items.Add<engine::UiRect>().SetStretch();
            screen.itemList = &items;
            screen.emptyText = &kit::AddLocalizedLabel(panel, "Empty", text::Empty, {0, 20}, {420, 120}, 22);
            // A child of the note, so it appears and disappears with it.
            kit::AddSprite(screen.emptyText->Object(), "EmptyImage", "chest", {0, -104}, {80, 80}, kit::Muted);
            screen.closeButton = &kit::AddLocalizedButton(panel, InventoryScreen::CloseButtonId, text::Close,
                                                          {0, PanelSize.y / 2 - 44}, {200, 56}, false);
            return screen;
          }};
}

ScreenTemplate ItemUseConfirmScreenTemplate() {
  return {ItemUseConfirmScreen::Id, ItemUseConfirmScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<ItemUseConfirmScreen>();
            kit::MakeFadingRoot(root, screen);
            screen.outside = &kit::AddClickCatcher(root, ItemUseConfirmScreen::OutsideId);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {440, 470});
            // The star and the empty texts only hold the places; OnShow puts in the item's own
            // picture and texts.
            screen.image = &kit::AddSprite(panel, "Image", "star", {0, -160}, {96, 96}, kit::Accent);
            screen.title = &kit::AddLabel(panel, "Title", "", {0, -90}, {400, 36}, 28);
            screen.duration = &kit::AddLabel(panel, "Duration", "", {0, -56}, {400, 26}, 19);
            screen.duration->color = SoftText;
            screen.description = &kit::AddLabel(panel, "Description", "", {0, 0}, {390, 70}, 18);
            screen.credits = &kit::AddLabel(panel, "Credits", "", {0, 58}, {400, 34}, 26);
            screen.credits->color = kit::Accent;
            screen.count = &kit::AddLabel(panel, "Count", "", {0, 96}, {400, 26}, 17);
            screen.count->color = SoftText;
            screen.confirmButton = &kit::AddLocalizedButton(panel, ItemUseConfirmScreen::ConfirmButtonId, text::UseNow,
                                                            {-100, 175}, {180, 60});
            screen.closeButton = &kit::AddLocalizedButton(panel, ItemUseConfirmScreen::CloseButtonId, text::Close,
                                                          {100, 175}, {180, 60}, false);
            return screen;
          }};
}

}  // namespace varnok::ui
