/*
 * Runs the floor panel: it builds a card per ship, redraws the cards from a fresh FloorOffer, and
 * turns taps into purchases or crew lists. Display flows one way, from the save game through Offer
 * into refresh, which runs on show, on every update, after a purchase and when the crew list
 * closes. The screen therefore holds no copy of the floor's state; it only remembers whether an
 * advertisement was watched. An entry's position in the entries list is its ship index, and the
 * handlers, refresh and the template all rely on that.
 */
#include "ui/floor/floor_upgrade_screen.h"

#include <cstdio>

#include "game/tower/economy/tower_actions.h"
#include "localization/localizable_text.h"
#include "savegame/towers.h"
#include "ui/crew/crew_member_list_screen.h"
#include "ui/floor/new_ship_screen.h"
#include "ui/screen_controller.h"
#include "ui/screen_kit.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

namespace loca = com::varnokgames::loca;

using Tamsel::SaveGame::DB::Towers;

// The keys of the screen's texts (the info button shows a plain "?").
namespace text {
constexpr const char* Header = "FloorScreen.Header";        // floor ##1##, level ##2##
constexpr const char* PerSecond = "FloorScreen.PerSecond";  // ##1## (credits) per second
constexpr const char* NoPilotWarning = "FloorScreen.NoPilotWarning";
constexpr const char* Ship = "FloorScreen.Ship";            // ship ##1##
constexpr const char* Figures = "FloorScreen.Figures";      // ##1## (credits) every ##2## (seconds)
constexpr const char* UnlocksAt = "FloorScreen.UnlocksAt";  // at level ##1##
constexpr const char* Buy = "FloorScreen.Buy";              // for ##1## (the price)
constexpr const char* NoPilot = "FloorScreen.NoPilot";
constexpr const char* Crewed = "FloorScreen.Crewed";
constexpr const char* NotBought = "FloorScreen.NotBought";
constexpr const char* EmptySeat = "FloorScreen.EmptySeat";
constexpr const char* Close = "Common.Close";
constexpr const char* Info = "?";
}  // namespace text

constexpr engine::Color CardColor{44, 58, 100, 255};
constexpr engine::Color ShipColor{120, 200, 255, 255};
constexpr engine::Color LockedShipColor{80, 90, 120, 255};
constexpr engine::Color SeatTaken{110, 210, 160, 255};
constexpr engine::Color SeatTakenPressed{80, 170, 125, 255};
constexpr engine::Color WarningColor{255, 150, 130, 255};
constexpr engine::Color GoodColor{150, 230, 180, 255};
// A seated member's name ("Bastian W") fits the seat button on one line at this size.
constexpr float SeatNameSize = 16;
constexpr float SeatCaptionSize = 20;

std::string amount(double value) { return NumberFormatUtil::DoubleToFormatedString(value); }

std::string oneDecimal(double value) {
  char buffer[32];
  // Unlike the factor on the double-income screen, a whole number keeps its decimal: 30 becomes
  // "30.0" and 12.34 becomes "12.3".
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

// Can be null when the button has no text below it, so callers check the result.
engine::Text* captionOf(StatefulButton& button) { return button.Object().GetInChildren<engine::Text>(); }

// A short name for a seat: the member's name, or its id when it has none.
std::string seatName(const Towers& towers, const std::string& towerId, const std::string& memberId) {
  const auto* tower = towers.FindTower(towerId);
  const auto* member = tower != nullptr ? tower->Crew().GetById(memberId) : nullptr;
  // An unknown tower, an unknown member and an empty name all fall back to the first six
  // characters of the id; a shorter id is shown whole. The seat thus still reads as taken after a
  // failed lookup.
  if (member == nullptr || !member->Name() || member->Name()->empty()) return memberId.substr(0, 6);
  return *member->Name();
}

void showSeat(StatefulButton& seat, const std::optional<std::string>& name) {
  if (name) {
    seat.SetImages({"", SeatTaken}, {"", SeatTakenPressed});
  } else {
    seat.SetImages({"", kit::Muted}, {"", kit::MutedPressed});
  }
  if (auto* caption = captionOf(seat)) {
    if (name) {
      // A member's name is no text key, so it is shown as it is; the empty seat's caption goes
      // through localization.
      loca::ShowPlain(*caption, *name);
    } else {
      loca::Localize(*caption, text::EmptySeat);
    }
    // Colour and size are set in both cases, because the same button changes between taken and
    // empty while the screen is open.
    caption->color = name ? kit::AccentTextColor : kit::TextColor;
    caption->size = name ? SeatNameSize : SeatCaptionSize;
  }
}

}  // namespace

void FloorUpgradeScreen::Init(const std::shared_ptr<ScreenData>& data) {
  // Data of another type leaves config null. The other methods check for that and then do nothing.
  config = std::dynamic_pointer_cast<Config>(data);
}

void FloorUpgradeScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  // The connections are made once, while the refresh below runs on every show.
  if (firstTime) {
    if (closeButton) closeButton->Clicked.Connect([this](StatefulButton&) { close(); });
    if (outside) outside->Clicked.Connect([this](SimpleButton&) { close(); });
    if (infoButton) {
      const bool help = config && config->ShowHelp;
      infoButton->Object().SetActive(help);
      // The handler calls ShowHelp without a check because it is connected only when the config
      // and the function are both present.
      if (help) infoButton->Clicked.Connect([this](StatefulButton&) { config->ShowHelp(); });
    }
    for (size_t i = 0; i < entries.size(); ++i) {
      // The index is copied into each handler, so the third card's button keeps asking for ship 2
      // after the loop has moved on.
      const auto shipIdx = static_cast<int32_t>(i);
      if (entries[i].buyButton) {
        entries[i].buyButton->Clicked.Connect([this, shipIdx](StatefulButton&) { buy(shipIdx); });
      }
      for (size_t seat = 0; seat < entries[i].seats.size(); ++seat) {
        const auto seatIdx = static_cast<int32_t>(seat);
        entries[i].seats[seat]->Clicked.Connect(
            [this, shipIdx, seatIdx](StatefulButton&) { openCrewList(shipIdx, seatIdx); });
      }
    }
  }
  refresh();
}

void FloorUpgradeScreen::OnUpdate() { refresh(); }

FloorOffer FloorUpgradeScreen::Offer() const {
  if (!config || config->Tower == nullptr || config->Services.saveGame == nullptr) return {};
  // Without a currency service the credits count as 0, so any ship with a price above 0 shows as
  // not affordable.
  const double credits = config->Services.currency != nullptr ? config->Services.currency->Credits() : 0;
  return DescribeFloor(*config->Tower, config->Services.saveGame->Get<Towers>(), config->FloorId, credits,
                       TowerViewServices::Modifiers());
}

void FloorUpgradeScreen::refresh() {
  // Offer makes the same checks, but its empty result would not protect the direct uses of config
  // and the save game below.
  if (!config || config->Tower == nullptr || config->Services.saveGame == nullptr) return;
  const FloorOffer offer = Offer();
  const auto& towers = config->Services.saveGame->Get<Towers>();
  if (header) {
    loca::Localize(*header.Get(), text::Header).SetText(config->FloorId, offer.level);
  }
  if (incomeText) {
    // The two keys take different arguments: the warning has no placeholder, so the amount is set
    // only for the income text.
    auto& income = loca::Localize(*incomeText.Get(), offer.noPilotWarning ? text::NoPilotWarning : text::PerSecond);
    if (!offer.noPilotWarning) income.SetText(amount(offer.incomePerSecond));
    incomeText->color = offer.noPilotWarning ? WarningColor : kit::TextColor;
  }
  // Stops at the shorter list, since the number of cards was fixed when the screen was built and
  // the offer is computed anew. Cards beyond the offer keep the look they had.
  for (size_t i = 0; i < entries.size() && i < offer.ships.size(); ++i) {
    const ShipOffer& ship = offer.ships[i];
    ShipEntry& entry = entries[i];
    if (entry.shipImage) entry.shipImage->color = ship.bought ? ShipColor : LockedShipColor;
    // Indexes start at 0, the shown numbers at 1: ship 0 is titled as ship 1.
    if (entry.title) loca::Localize(*entry.title.Get(), text::Ship).SetText(ship.shipIdx + 1);
    if (entry.figures) {
      loca::Localize(*entry.figures.Get(), text::Figures)
          .SetText("+" + amount(ship.delivery), oneDecimal(ship.duration));
    }
    if (entry.status) {
      // The status has four outcomes: not bought is split into locked and available, bought into
      // without and with crew. The colour is set again each time, so a warning colour does not
      // outlast its cause.
      if (!ship.bought) {
        if (ship.locked) {
          loca::Localize(*entry.status.Get(), text::UnlocksAt).SetText(ship.unlockLevel);
        } else {
          loca::Localize(*entry.status.Get(), text::NotBought);
        }
        entry.status->color = kit::TextColor;
      } else {
        loca::Localize(*entry.status.Get(), ship.noPilot ? text::NoPilot : text::Crewed);
        entry.status->color = ship.noPilot ? WarningColor : GoodColor;
      }
    }
    for (size_t seat = 0; seat < entry.seats.size() && seat < ship.seats.size(); ++seat) {
      auto& button = *entry.seats[seat];
      // Seats and buy button take the same space on the card, so exactly one of the two is
      // visible: the seats once the ship is bought, the button before.
      button.Object().SetActive(ship.bought);
      const auto& member = ship.seats[seat];
      showSeat(button, member ? std::optional(seatName(towers, config->Tower->id, *member)) : std::nullopt);
    }
    if (entry.buyButton) {
      entry.buyButton->Object().SetActive(!ship.bought);
      // The button of a locked or unaffordable ship stays visible with its price; only its state
      // changes.
      entry.buyButton->SetState(ship.canBuy);
      if (auto* caption = captionOf(*entry.buyButton.Get()))
        loca::Localize(*caption, text::Buy).SetText(amount(ship.price));
    }
  }
}

void FloorUpgradeScreen::buy(int32_t shipIdx) {
  // Buying needs the currency service as well, because it is dereferenced for the action context;
  // displaying the floor does not.
  if (!config || config->Tower == nullptr || config->Services.saveGame == nullptr ||
      config->Services.currency == nullptr) {
    return;
  }
  const auto& services = config->Services;
  const game::TowerActionContext context{*services.saveGame, *services.currency, services.trackEvent,
                                         services.utcNow ? services.utcNow() : DateTime{}};
  // The action has the last word on whether the purchase happens. When it refuses, the screen
  // stays as it is and no new-ship screen follows.
  if (!game::BuyShip(context, *config->Tower, config->FloorId, shipIdx)) return;
  // Redrawn before the new screen is pushed, so the card underneath already shows its seats
  // instead of the buy button.
  refresh();
  auto* controller = ScreenController();
  // The purchase stands without a controller; only the new-ship screen is left out.
  if (controller == nullptr) return;
  auto shown = std::make_shared<NewShipScreen::Config>();
  const auto* floor = config->Tower->GetFloor(config->FloorId);
  shown->Ship = floor != nullptr ? floor->GetShipConfig() : nullptr;
  shown->FloorId = config->FloorId;
  shown->ShipIdx = shipIdx;
  // The callback captures just the controller and pops by id, so it does not depend on this
  // screen.
  shown->ClosedCallback = [controller] { controller->PopScreen(std::string(NewShipScreen::Id)); };
  controller->PushScreen(NewShipScreenTemplate(), shown);
}

void FloorUpgradeScreen::openCrewList(int32_t shipIdx, int32_t seat) {
  auto* controller = ScreenController();
  if (!config || controller == nullptr) return;
  auto list = std::make_shared<CrewMemberListScreen::Config>();
  list->balancing = config->Tower;
  list->floorId = config->FloorId;
  list->shipIdx = shipIdx;
  list->crewIdx = seat;
  list->Services = config->Services;
  list->Random = config->CrewRandom;
  list->ShowHelp = config->ShowHelp;
  // This callback uses the floor screen itself, which therefore has to outlive the crew list on
  // top of it.
  list->ClosedCallback = [this, controller](const bool& watched) {
    controller->PopScreen(std::string(CrewMemberListScreen::Id));
    // Once true, the flag stays true: lists closing with false, true and false still make this
    // screen report true.
    adWatched = adWatched || watched;
    refresh();
  };
  controller->PushScreen(CrewMemberListScreenTemplate(), list);
}

void FloorUpgradeScreen::close() {
  if (config) config->CallClosedCallback(adWatched);
}

ScreenTemplate FloorUpgradeScreenTemplate(int32_t maxShipCount) {
  return {FloorUpgradeScreen::Id, FloorUpgradeScreen::Id, [maxShipCount](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<FloorUpgradeScreen>();
            kit::MakeFadingRoot(root, screen);
            screen.outside = &kit::AddClickCatcher(root, FloorUpgradeScreen::OutsideId);
            // A count outside 1 to 4 builds a panel without cards rather than failing.
            const int32_t ships = maxShipCount >= 1 && maxShipCount <= MaxShipsOnPanel ? maxShipCount : 0;
            constexpr float CardHeight = 150;
            // The panel grows with the cards: 3 ships give 190 + 450 = 640, so the top edge is at
            // -320. The fixed 190 holds the header, the income line and the close button.
            const float height = 190 + CardHeight * static_cast<float>(ships);
            const float top = -height / 2;
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {510, height});
            screen.header = &kit::AddLabel(panel, "Header", "", {0, top + 34}, {400, 36}, 28);
            screen.infoButton = &kit::AddButton(panel, FloorUpgradeScreen::InfoButtonId, text::Info,
                                                {215, top + 34}, {48, 48}, false);
            screen.incomeText = &kit::AddLabel(panel, "Income", "", {0, top + 74}, {470, 28}, 19);
            for (int32_t i = 0; i < ships; ++i) {
              // The half step places the card by its centre. With 3 ships the centres are at -145,
              // 5 and 155; each card is 140 high, which leaves a gap of 10.
              const float y = top + 100 + CardHeight * (static_cast<float>(i) + 0.5f);
              auto& card = kit::AddPanel(panel, "Ship" + std::to_string(i), {0, y}, {480, CardHeight - 10}, CardColor);
              FloorUpgradeScreen::ShipEntry entry;
              entry.shipImage = &kit::AddSprite(card, "Image", "ship", {-180, -18}, {96, 56}, LockedShipColor);
              entry.title = &kit::AddLabel(card, "Title", "", {-180, 40}, {110, 28}, 20);
              entry.figures = &kit::AddLabel(card, "Figures", "", {40, -42}, {300, 28}, 19);
              entry.status = &kit::AddLabel(card, "Status", "", {165, 22}, {140, 44}, 17);
              for (int32_t seat = 0; seat < CrewSeatsPerShip; ++seat) {
                // Seat 0 is centred at -60 and seat 1 at 40; at a width of 96 they stand 4 apart.
                entry.seats.push_back(
                    &kit::AddLocalizedButton(card, FloorUpgradeScreen::SeatButtonId(i, seat), text::EmptySeat,
                                             {-60 + 100 * static_cast<float>(seat), 22}, {96, 56}, false));
              }
              entry.buyButton =
                  &kit::AddLocalizedButton(card, FloorUpgradeScreen::BuyButtonId(i), text::Buy, {-10, 22}, {170, 56});
              // Pushed in ship order, which keeps the position in the list equal to the ship
              // index. The entry is not used after the move.
              screen.entries.push_back(std::move(entry));
            }
            screen.closeButton = &kit::AddLocalizedButton(panel, FloorUpgradeScreen::CloseButtonId, text::Close,
                                                          {0, height / 2 - 44}, {200, 56}, false);
            return screen;
          }};
}

}  // namespace varnok::ui
