/*
 * Builds and runs the map screen. The template lays out one entry per tower but gives the entries
 * no screen; the first OnShow hands each entry its screen, through which it reaches the config,
 * and connects its buttons. From then on the entries redraw themselves every frame from a freshly
 * computed offer, so credits or claims that change elsewhere show up by themselves. The player's
 * choice leaves through the config's closed callback, while a claim keeps the map open.
 */
#include "ui/map/map_screen.h"

#include <algorithm>

#include "engine/ui/ui_rect.h"
#include "game/ships/ship_helper.h"
#include "game/tower/economy/tower_actions.h"
#include "localization/localizable_text.h"
#include "savegame/towers.h"
#include "ui/screen_kit.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

namespace loca = com::varnokgames::loca;

using Tamsel::SaveGame::DB::Towers;

// The keys of the screen's texts.
namespace text {
constexpr const char* Title = "Map.Title";
constexpr const char* Enter = "Map.Enter";
constexpr const char* Claim = "Map.Claim";      // claim for ##1## (the price)
constexpr const char* Waiting = "Map.Waiting";  // ##1## (credits) waiting
constexpr const char* YouAreHere = "Map.YouAreHere";
constexpr const char* Close = "Common.Close";
}  // namespace text

// Distance from one entry to the next: the frame is 10 lower and the card 22, which leaves 10
// units between entries and 6 units of frame around the card.
constexpr float EntryHeight = 170;
constexpr int PreviewFloors = 6;
constexpr engine::Color EntryColor{44, 58, 100, 255};
constexpr engine::Color CurrentColor{242, 176, 60, 255};
constexpr engine::Color LitFloor{120, 200, 255, 255};
constexpr engine::Color DarkFloor{70, 82, 120, 255};
constexpr engine::Color RoofColor{150, 160, 200, 255};
constexpr engine::Color GoodColor{150, 230, 180, 255};

// Ids double as shown names: "sky_dock" reads "sky dock", with the case unchanged.
std::string displayName(const std::string& id) {
  std::string name = id;
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

engine::Text* captionOf(StatefulButton& button) { return button.Object().GetInChildren<engine::Text>(); }

}  // namespace

// Computed anew on every call. Without a config, tower or save the default offer comes back, which
// shows none of the three buttons. Without a currency the credits count as 0, which locks every
// claim priced above 0.
MapEntryOffer MapTowerUI::Offer() const {
  const auto* config = map != nullptr ? map->Settings() : nullptr;
  if (config == nullptr || tower == nullptr || config->Services.saveGame == nullptr) return {};
  const double credits = config->Services.currency != nullptr ? config->Services.currency->Credits() : 0;
  return DescribeMapEntry(*tower, config->Services.saveGame->Get<Towers>(), config->CurrentTowerId, credits);
}

void MapTowerUI::Show() {
  sincePreview = 0;
  refresh(true);
}

void MapTowerUI::OnUpdate() {
  sincePreview += GetWorld().Time().deltaTime;
  const bool previewNow = sincePreview >= PreviewInterval;
  // Starting again from 0 instead of subtracting the interval means that a long frame of 2.5 s
  // leads to one preview, with no second one to catch up.
  if (previewNow) sincePreview = 0;
  refresh(previewNow);
}

void MapTowerUI::refresh(bool previewNow) {
  const auto* config = map != nullptr ? map->Settings() : nullptr;
  if (config == nullptr || tower == nullptr) return;
  const MapEntryOffer offer = Offer();
  if (highlight) highlight->color = offer.current ? CurrentColor : EntryColor;
  if (name) name->text = displayName(tower->id);
  if (pendingCredits) {
    // The current tower's line is set on each refresh. The others keep their text between
    // previews, so the Preview callback runs at most once per interval unless Show() asks for it.
    if (offer.current) {
      loca::Localize(*pendingCredits.Get(), text::YouAreHere);
    } else if (previewNow) {
      const double pending = config->Preview ? config->Preview(*tower) : 0;
      if (pending > 0) {
        loca::Localize(*pendingCredits.Get(), text::Waiting)
            .SetText("+" + NumberFormatUtil::DoubleToFormatedString(pending));
      } else {
        loca::ShowPlain(*pendingCredits.Get(), "");
      }
    }
  }
  const std::string price = NumberFormatUtil::DoubleToFormatedString(offer.price);
  if (enterButton) enterButton->Object().SetActive(offer.enter);
  if (lockedClaimButton) {
    // This button shows the price, but OnShow connects no handler to it, so a tap claims nothing.
    lockedClaimButton->Object().SetActive(offer.lockedClaim);
    lockedClaimButton->SetState(false);
    if (auto* caption = captionOf(*lockedClaimButton.Get())) loca::Localize(*caption, text::Claim).SetText(price);
  }
  if (claimButton) {
    claimButton->Object().SetActive(offer.claim);
    if (auto* caption = captionOf(*claimButton.Get())) loca::Localize(*caption, text::Claim).SetText(price);
  }
}

void MapScreen::Init(const std::shared_ptr<ScreenData>& data) {
  // The cast gives null for data of another type; the entries then skip their refresh, and
  // Enter(), Claim() and close() do nothing.
  config = std::dynamic_pointer_cast<Config>(data);
}

void MapScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  // Connecting only once keeps a tap from running its action several times after the screen is
  // shown again.
  if (!firstTime) return;
  if (closeButton) closeButton->Clicked.Connect([this](StatefulButton&) { close(); });
  if (outside) outside->Clicked.Connect([this](SimpleButton&) { close(); });
  for (MapTowerUI* entry : entries) {
    // Has to come before Show(), as an entry without its map finds no config and leaves refresh()
    // early.
    entry->map = this;
    if (entry->enterButton) entry->enterButton->Clicked.Connect([this, entry](StatefulButton&) { Enter(*entry->tower); });
    if (entry->claimButton) entry->claimButton->Clicked.Connect([this, entry](StatefulButton&) { Claim(*entry->tower); });
    entry->Show();
  }
}

void MapScreen::Enter(const balancing::TowerBalancing& tower) {
  if (config) config->CallClosedCallback({true, tower.id});
}

void MapScreen::Claim(const balancing::TowerBalancing& tower) {
  if (!config || config->Services.saveGame == nullptr || config->Services.currency == nullptr) return;
  const auto& services = config->Services;
  const game::TowerActionContext context{*services.saveGame, *services.currency, services.trackEvent,
                                         services.utcNow ? services.utcNow() : DateTime{}};
  if (!game::ClaimTower(context, tower)) return;
  for (MapTowerUI* entry : entries) {
    // Comparing addresses works because the click handler passes the entry's own tower object.
    // Show() updates the preview at once and restarts its interval.
    if (entry->tower == &tower) entry->Show();
  }
}

void MapScreen::close() {
  if (config) config->CallClosedCallback({false, ""});
}

namespace {

// A small drawing of the tower: its first floors stacked under a roof, the claimed ones lit.
void addPreview(engine::GameObject& card, const balancing::TowerBalancing& tower) {
  auto& preview = card.GetWorld().Create("Preview", &card);
  preview.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {-170, 0}, {110, 150});
  // A tower of 20 floors is drawn with 6, and one without floors still gets 1.
  const int floors = std::clamp(tower.FloorCount(), 1, PreviewFloors);
  constexpr float FloorHeight = 18;
  const float bottom = 62;
  for (int f = 0; f < floors; ++f) {
    // Smaller y is higher up: Floor1 sits at 62, Floor6 at -28 and the roof above it at -48. The
    // names count from 1 because MapPreviewLights reads the floor id back from them.
    auto& floor = kit::AddPanel(preview, "Floor" + std::to_string(f + 1), {0, bottom - FloorHeight * static_cast<float>(f)},
                                {84, FloorHeight - 4}, DarkFloor);
    floor.Get<engine::Image>()->cornerRadius = 3;
  }
  kit::AddPanel(preview, "Roof", {0, bottom - FloorHeight * static_cast<float>(floors) - 2}, {100, 10}, RoofColor)
      .Get<engine::Image>()
      ->cornerRadius = 4;
}

// Lights the claimed floors of the preview every frame.
class MapPreviewLights final : public engine::Component {
 public:
  MapTowerUI* entry = nullptr;
  engine::GameObject* preview = nullptr;

  void OnUpdate() override {
    const auto* config = entry->map != nullptr ? entry->map->Settings() : nullptr;
    if (config == nullptr || config->Services.saveGame == nullptr || entry->tower == nullptr) return;
    const auto& towers = config->Services.saveGame->Get<Towers>();
    for (engine::GameObject* child : preview->Children()) {
      // Passes over the roof; "Floor3" then gives floor id 3. std::stoi throws when no number
      // follows, so a child whose name starts with Floor must carry one.
      if (!child->Name().starts_with("Floor")) continue;
      const int32_t floorId = std::stoi(child->Name().substr(5));
      const bool lit = game::ShipHelper::StoredFloor(towers, entry->tower->id, floorId).IsClaimed();
      child->Get<engine::Image>()->color = lit ? LitFloor : DarkFloor;
    }
  }
};

}  // namespace

// The vector is copied into the builder, but the entries keep the addresses of the towers, so the
// balancing objects must outlive the screen.
ScreenTemplate MapScreenTemplate(const std::vector<const balancing::TowerBalancing*>& towers) {
  return {MapScreen::Id, MapScreen::Id, [towers](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<MapScreen>();
            kit::MakeFadingRoot(root, screen);
            screen.outside = &kit::AddClickCatcher(root, MapScreen::OutsideId);
            // Leaves 70 units above the entries for the title and 80 below for Close: three towers
            // give a height of 660, with entries centred at -175, -5 and 165.
            const float height = 150 + EntryHeight * static_cast<float>(towers.size());
            const float top = -height / 2;
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {510, height});
            kit::AddLocalizedLabel(panel, "Title", text::Title, {0, top + 36}, {460, 40}, 28);
            for (size_t i = 0; i < towers.size(); ++i) {
              const auto& tower = *towers[i];
              const float y = top + 70 + EntryHeight * (static_cast<float>(i) + 0.5f);
              auto& frame = kit::AddPanel(panel, "Tower_" + std::to_string(i), {0, y}, {480, EntryHeight - 10}, EntryColor);
              auto& card = kit::AddPanel(frame, "Card", {0, 0}, {468, EntryHeight - 22}, EntryColor);
              auto& entry = frame.Add<MapTowerUI>();
              entry.tower = &tower;
              entry.highlight = frame.Get<engine::Image>();
              addPreview(card, tower);
              auto& lights = card.Add<MapPreviewLights>();
              lights.entry = &entry;
              // addPreview() has to run before other children join the card, as the preview is
              // taken to be the first child.
              lights.preview = card.Children().front();
              entry.name = &kit::AddLabel(card, "Name", "", {60, -45}, {300, 34}, 26);
              entry.pendingCredits = &kit::AddLabel(card, "Pending", "", {60, -8}, {300, 28}, 19);
              entry.pendingCredits->color = GoodColor;
              // The three buttons share one place, as an offer shows at most one of them.
              entry.enterButton =
                  &kit::AddLocalizedButton(card, MapScreen::EnterButtonId(tower.id), text::Enter, {60, 42}, {220, 54});
              entry.claimButton =
                  &kit::AddLocalizedButton(card, MapScreen::ClaimButtonId(tower.id), text::Claim, {60, 42}, {220, 54});
              entry.lockedClaimButton = &kit::AddLocalizedButton(card, MapScreen::LockedClaimButtonId(tower.id),
                                                                 text::Claim, {60, 42}, {220, 54});
              screen.entries.push_back(&entry);
            }
            screen.closeButton = &kit::AddLocalizedButton(panel, MapScreen::CloseButtonId, text::Close,
                                                          {0, height / 2 - 44}, {200, 56}, false);
            return screen;
          }};
}

}  // namespace varnok::ui
