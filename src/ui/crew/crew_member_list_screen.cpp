/*
 * Edits who sits in one seat of one ship. The template creates the widgets, Init takes the config
 * and the first OnShow connects the buttons, so both must come before build(). From then on
 * build() reads the save game afresh and redraws title, cards, price and rows; selecting,
 * assigning, resigning and hiring change the stored crew or the selection and then call it again
 * instead of editing widgets themselves. The selection is held as a member id, not as a row index,
 * so it outlives the rows. The screen doesn't take itself off the stack but reports through the
 * closed callback.
 */
#include "ui/crew/crew_member_list_screen.h"

#include <iomanip>
#include <sstream>

#include "engine/core/logger.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_rect.h"
#include "game/crew/crew_hire.h"
#include "game/tower/tower_scope.h"
#include "localization/localizable_text.h"
#include "ui/crew/crew_member_received_screen.h"
#include "ui/screen_controller.h"
#include "ui/screen_kit.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

namespace loca = com::varnokgames::loca;

using Tamsel::SaveGame::DB::Towers;
using Tamsel::SaveGame::DB::TowersTower;
using Tamsel::SaveGame::DB::TowersTowerCrewMember;

const Logger log("CrewMemberList");

// The keys of the screen's texts (the help button shows a plain "?").
namespace text {
constexpr const char* Title = "CrewList.Title";  // crew ##1##, seat ##2## of ship ##3##
constexpr const char* EmptySeat = "CrewList.EmptySeat";
constexpr const char* PickSomeone = "CrewList.PickSomeone";
constexpr const char* NobodyFree = "CrewList.NobodyFree";
constexpr const char* TapToResign = "CrewList.TapToResign";
constexpr const char* TapToAssign = "CrewList.TapToAssign";
constexpr const char* Hire = "CrewList.Hire";
constexpr const char* HireFor = "CrewList.HireFor";  // next hire: ##1## (the price)
constexpr const char* MorePerks = "CrewList.MorePerks";  // +##1## more (perks)
constexpr const char* Close = "Common.Close";
constexpr const char* Help = "?";
}  // namespace text

// A label that shows `key`'s text, or nothing.
void localizeOrClear(engine::Text& label, bool shown, const char* key) {
  // The label object stays active either way; only its text changes, so a later call can fill it
  // again.
  if (shown) {
    loca::Localize(label, key);
  } else {
    loca::ShowPlain(label, "");
  }
}

// The distance from one row to the next, not the height of a button: buttons are 6 lower, 58,
// which leaves the gap between rows. The height of the scrolled content is computed from it too.
constexpr float RowHeight = 64;
constexpr engine::Color RowColor{52, 66, 110, 255};
constexpr engine::Color RowSelected{242, 176, 60, 255};
constexpr engine::Color RowSelectedPressed{196, 132, 30, 255};

// Null when no tower scope is current. It is looked up for each action rather than kept, so that
// the bus is the one of the scope that exists at that moment.
game::EventBus* towerBus() {
  auto* scope = game::TowerScope::Current();
  return scope != nullptr ? &scope->Bus() : nullptr;
}

// The row's line: up to two perks; of more, the first and how many more the member's card shows.
std::string firstPerks(const TowersTowerCrewMember& member) {
  const auto& perks = member.Perks();
  // Two perks are both written out. With five, only the first is, and the line ends with the text
  // for 4 more; with three, it ends with 2 more. No perks give an empty line.
  const size_t shown = perks.size() > 2 ? 1 : perks.size();
  std::string line;
  for (size_t i = 0; i < shown; ++i) {
    if (!line.empty()) line += "   ";
    line += PerkName(perks[i].Type()) + " " + PerkValueText(perks[i].Type(), perks[i].Value());
  }
  // `shown` is never larger than the number of perks, so the unsigned subtraction can't wrap.
  if (perks.size() > shown) {
    line += "   " + loca::Format(text::MorePerks, {std::to_string(perks.size() - shown)});
  }
  return line;
}

}  // namespace

void CrewMemberListScreen::Init(const std::shared_ptr<ScreenData>& data) {
  // Data of another type leaves `config` null; the methods below test for that and do nothing or
  // return an empty result.
  config = std::dynamic_pointer_cast<Config>(data);
}

void CrewMemberListScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  // Handlers are connected once. Connecting them at every show would make one tap run its action
  // several times. The first build() also belongs here; later redraws come from the actions.
  if (!firstTime) return;
  if (closeButton) closeButton->Clicked.Connect([this](StatefulButton&) { close(); });
  if (outside) outside->Clicked.Connect([this](SimpleButton&) { close(); });
  if (helpButton) {
    // Without a help callback the button is hidden and gets no handler, so the handler can call
    // ShowHelp without testing it again.
    const bool help = config && config->ShowHelp;
    helpButton->Object().SetActive(help);
    if (help) helpButton->Clicked.Connect([this](StatefulButton&) { config->ShowHelp(); });
  }
  if (occupantButton) occupantButton->Clicked.Connect([this](StatefulButton&) { resign(); });
  if (candidateButton) candidateButton->Clicked.Connect([this](StatefulButton&) { assign(); });
  if (hireButton) hireButton->Clicked.Connect([this](StatefulButton&) { hire(); });
  build();
}

void CrewMemberListScreen::OnUpdate() {
  if (!hireButton || !config || config->Services.currency == nullptr) return;
  // HirePrice() is 0 when the tower has no crew balancing, and 0 is affordable with any balance,
  // so the button needs this separate test. The state is refreshed here and not in build() because
  // credits can change without an action on this screen.
  const bool offered = config->balancing != nullptr && config->balancing->crewMember.has_value();
  hireButton->SetState(offered && HirePrice() <= config->Services.currency->Credits());
}

// Indices are passed on as the config holds them, counted from 0; only the title adds 1. Without a
// tower the default slot is returned.
crewmember::CrewSlot CrewMemberListScreen::slot() const {
  if (!config || config->balancing == nullptr) return {};
  return {config->balancing->id, config->floorId, config->shipIdx, config->crewIdx};
}

// The result points into the save game, so it is fetched anew by each method that needs it and not
// stored. Null also covers a tower without an entry, which the callers must handle.
const TowersTower* CrewMemberListScreen::storedTower() const {
  if (!config || config->balancing == nullptr || config->Services.saveGame == nullptr) return nullptr;
  return config->Services.saveGame->Get<Towers>().FindTower(config->balancing->id);
}

const TowersTowerCrewMember* CrewMemberListScreen::occupant() const {
  const auto* tower = storedTower();
  const auto* floor = tower != nullptr ? tower->FindFloor(config->floorId) : nullptr;
  if (floor == nullptr) return nullptr;
  // The seat stores only an id, so the member is found in two steps: the floor gives the id for
  // ship and seat, then the tower's crew gives the member with that id. An empty seat ends at the
  // first step with null.
  const auto id = floor->GetAssignedCrewMember(config->shipIdx, config->crewIdx);
  return id ? tower->Crew().GetById(*id) : nullptr;
}

double CrewMemberListScreen::HirePrice() const {
  if (!config || config->balancing == nullptr || !config->balancing->crewMember) return 0;
  const auto* tower = storedTower();
  // The cost is asked for the number the new member would have: with 4 in the crew it is
  // GetCost(5), and without a stored tower GetCost(1). The count is of the tower's whole crew,
  // those in seats included.
  return config->balancing->crewMember->GetCost((tower != nullptr ? tower->Crew().Count() : 0) + 1);
}

void CrewMemberListScreen::build() {
  if (!config) return;
  const auto* tower = storedTower();
  if (title) {
    // The arguments follow the order of the placeholders, crew, seat, ship. Seat index 1 on ship
    // index 0 reads as seat 2 of ship 1.
    loca::Localize(*title.Get(), text::Title)
        .SetText(std::to_string(tower != nullptr ? tower->Crew().Count() : 0), std::to_string(config->crewIdx + 1),
                 std::to_string(config->shipIdx + 1));
  }
  updatePanels();
  if (hirePrice) {
    loca::Localize(*hirePrice.Get(), text::HireFor).SetText(NumberFormatUtil::DoubleToFormatedString(HirePrice()));
  }

  // Rows are made anew on each build. The old ones are hidden as well as destroyed, so they can't
  // show beside their successors whenever the destruction takes effect.
  for (engine::GameObject* row : rows) {
    row->SetActive(false);
    row->Destroy();
  }
  // Both lists are filled in step, one entry per row. They are emptied before the early return
  // below, so select() then refuses every index instead of using an old id.
  rows.clear();
  rowIds.clear();
  auto* content = listContent.Get();
  if (content == nullptr) return;
  const auto members = tower != nullptr ? tower->GetUnassignedCrewMembers() : std::vector<const TowersTowerCrewMember*>{};
  for (size_t i = 0; i < members.size(); ++i) {
    const auto& member = *members[i];
    // Both sides are optional: with nothing selected, no member that has an id matches.
    const bool selected = member.Id() == selectedCrewMemberId;
    auto& button = kit::AddButton(*content, RowButtonId(static_cast<int>(i)), "", {0, 0}, {440, RowHeight - 6}, false);
    auto& rect = *button.Object().Get<engine::UiRect>();
    // Anchor and pivot lie on the same edge of the content, so the offset is the distance of the
    // row's own edge from it: rows start at 0, 64, 128 and so on.
    rect.SetAnchorMin({0.5f, 0});
    rect.SetAnchorMax({0.5f, 0});
    rect.SetPivot({0.5f, 0});
    rect.SetAnchoredPosition({0, RowHeight * static_cast<float>(i)});
    if (selected) {
      button.SetImages({"", RowSelected}, {"", RowSelectedPressed});
    } else {
      button.SetImages({"", RowColor}, {"", kit::MutedPressed});
    }
    // The row shows its own two labels instead of the button's caption. The caption is looked up
    // before those are added, while it is the text the search finds.
    if (auto* caption = button.Object().GetInChildren<engine::Text>()) caption->Object().SetActive(false);
    kit::AddSprite(button.Object(), "Portrait", "circle", {-190, 0}, {42, 42}, FigureColor(member.CharacterId().value_or("")));
    auto& name = kit::AddLabel(button.Object(), "Name", member.Name().value_or(""), {-10, -13}, {300, 24}, 18);
    auto& perks = kit::AddLabel(button.Object(), "Perks", firstPerks(member), {-10, 13}, {300, 22}, 15);
    if (selected) name.color = perks.color = kit::AccentTextColor;
    // The handler keeps the index and not the member, whose pointer into the save game is used
    // only during this call. The index fits the `rowIds` of the same build, since the next build
    // replaces rows and ids together.
    const int index = static_cast<int>(i);
    button.Clicked.Connect([this, index](StatefulButton&) { select(index); });
    rows.push_back(&button.Object());
    rowIds.push_back(member.Id().value_or(""));
  }
  // The height decides what can be scrolled: 4 members need 256 and fit the viewport of 296, 5
  // need 320 and don't.
  content->Get<engine::UiRect>()->SetSizeDeltaY(RowHeight * static_cast<float>(members.size()));
  if (emptyText) localizeOrClear(*emptyText.Get(), members.empty(), text::NobodyFree);
}

void CrewMemberListScreen::updatePanels() {
  const auto* seated = occupant();
  // The occupant's values stand without a comparison; the candidate's below are compared with the
  // occupant, who is null for an empty seat.
  occupantCard.Show(seated, seated != nullptr ? PlainPerks(*seated) : std::vector<PerkRow>{},
                    loca::Localized(text::EmptySeat));
  if (occupantButton) occupantButton->SetState(seated != nullptr);
  // The hint is the button's own caption. This relies on the search meeting it before the texts of
  // the card, which the template adds to the button later.
  if (auto* hint = occupantButton ? occupantButton->Object().GetInChildren<engine::Text>() : nullptr) {
    localizeOrClear(*hint, seated != nullptr, text::TapToResign);
  }
  const auto* tower = storedTower();
  // The id is resolved on each call, so a selected member who has left the crew gives the empty
  // card and a disabled button.
  const auto* candidate = tower != nullptr && selectedCrewMemberId ? tower->Crew().GetById(*selectedCrewMemberId) : nullptr;
  candidateCard.Show(candidate, candidate != nullptr ? ComparePerks(*candidate, seated) : std::vector<PerkRow>{},
                     loca::Localized(text::PickSomeone));
  if (candidateButton) candidateButton->SetState(candidate != nullptr);
  if (auto* hint = candidateButton ? candidateButton->Object().GetInChildren<engine::Text>() : nullptr) {
    localizeOrClear(*hint, candidate != nullptr, text::TapToAssign);
  }
}

void CrewMemberListScreen::select(int index) {
  if (index < 0 || index >= static_cast<int>(rowIds.size())) return;
  selectedCrewMemberId = rowIds[static_cast<size_t>(index)];
  build();
}

void CrewMemberListScreen::assign() {
  if (!config || config->Services.saveGame == nullptr || !selectedCrewMemberId || config->balancing == nullptr) return;
  const auto* tower = storedTower();
  // The selected id may be older than the stored crew, so it is checked again before the
  // assignment.
  if (tower == nullptr || tower->Crew().GetById(*selectedCrewMemberId) == nullptr) return;
  crewmember::AssignCrewMember(*config->Services.saveGame, towerBus(), slot(), *selectedCrewMemberId);
  // The member now holds the seat but can still be found in the crew by id, so a kept selection
  // would show the occupant again as a candidate.
  selectedCrewMemberId.reset();
  build();
}

void CrewMemberListScreen::resign() {
  // An empty seat is left alone. The selection stays, and after the redraw the candidate is
  // compared with nobody.
  if (!config || config->Services.saveGame == nullptr || occupant() == nullptr) return;
  crewmember::ResignCrewMember(*config->Services.saveGame, towerBus(), slot());
  build();
}

void CrewMemberListScreen::hire() {
  if (!config || config->balancing == nullptr || !config->balancing->crewMember || !config->Random ||
      config->Services.saveGame == nullptr || config->Services.currency == nullptr) {
    return;
  }
  // This only rolls the two candidates. No credits are taken until one is chosen, and without an
  // offer no screen opens.
  auto offer = crewmember::OfferCrewHire(*config->balancing->crewMember, config->Services.saveGame->Get<Towers>(),
                                         config->balancing->id, config->Services.currency->Credits(), *config->Random);
  auto* controller = ScreenController();
  if (!offer || controller == nullptr) return;
  auto choice = std::make_shared<CrewMemberReceivedScreen::Config>();
  choice->balancing = config->balancing;
  choice->characterA = offer->first;
  choice->characterB = offer->second;
  choice->isVip = true;
  // The offer is captured by value because the local one is gone when the choice is made. The
  // first of the pair was shown as A, so SelectedA maps back to it.
  choice->ClosedCallback = [this, controller, offer = *offer](const CrewMemberReceivedScreen::Result& result) {
    controller->PopScreen(std::string(CrewMemberReceivedScreen::Id));
    if (!config) return;
    const auto& chosen = result.SelectedA ? offer.first : offer.second;
    auto& services = config->Services;
    // The balance is read again here, since it may have changed while the choice was open. An
    // empty price means no hire, and nothing is charged.
    const auto price = crewmember::ConfirmCrewHire(*services.saveGame, towerBus(), *config->balancing->crewMember,
                                                   slot(), chosen, services.currency->Credits(),
                                                   services.utcNow ? services.utcNow() : DateTime{});
    if (!price) return;
    // The confirmed price is charged rather than HirePrice(), which counts the crew as stored now
    // and so would already give the price of the hire after this one.
    services.currency->ReduceCredits(*price);
    std::ostringstream line;
    // With the default of 6 digits a price of 1234567 would be logged as 1.23457e+06; 17 digits
    // are enough to tell any two doubles apart.
    line << "Hired " << chosen.Name().value_or("") << " for " << std::setprecision(17) << *price << " credits";
    log.Info(line.str());
    // Seated at once when the seat was free; otherwise the new member waits, selected, in the list.
    if (occupant() != nullptr && occupant()->Id() == chosen.Id()) {
      selectedCrewMemberId.reset();
    } else {
      selectedCrewMemberId = chosen.Id();
    }
    build();
  };
  controller->PushScreen(CrewMemberReceivedScreenTemplate(), choice);
}

void CrewMemberListScreen::close() {
  // Whoever opened the screen set the callback and decides what follows.
  if (config) config->CallClosedCallback(false);
}

ScreenTemplate CrewMemberListScreenTemplate() {
  return {CrewMemberListScreen::Id, CrewMemberListScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<CrewMemberListScreen>();
            kit::MakeFadingRoot(root, screen);
            screen.outside = &kit::AddClickCatcher(root, CrewMemberListScreen::OutsideId);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {510, 880});
            screen.title = &kit::AddLabel(panel, "Title", "", {0, -400}, {400, 36}, 24);
            screen.helpButton = &kit::AddButton(panel, CrewMemberListScreen::HelpButtonId, text::Help, {215, -400},
                                                {48, 48}, false);
            // The two detail panels are buttons: the occupant's resigns, the candidate's assigns.
            screen.occupantButton = &kit::AddButton(panel, CrewMemberListScreen::OccupantButtonId, "", {-122, -195},
                                                    {236, 340}, false);
            screen.candidateButton = &kit::AddButton(panel, CrewMemberListScreen::CandidateButtonId, "", {122, -195},
                                                     {236, 340}, false);
            // The card is 56 lower than its button and moved by 24 from the centre, which leaves 4
            // at one end and 52 at the other, where the hint goes.
            screen.occupantCard = AddCrewMemberCard(screen.occupantButton->Object(), "Card", {0, -24}, {228, 284});
            screen.candidateCard = AddCrewMemberCard(screen.candidateButton->Object(), "Card", {0, -24}, {228, 284});
            for (auto* button : {screen.occupantButton.Get(), screen.candidateButton.Get()}) {
              auto* hint = button->Object().GetInChildren<engine::Text>();
              hint->Object().Get<engine::UiRect>()->SetAnchored({0.5f, 1}, {0, -18}, {220, 26});
              hint->size = 16;
            }
            auto& viewport = panel.GetWorld().Create("List", &panel);
            viewport.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, 152}, {460, 296});
            viewport.Add<engine::Image>(engine::Color{26, 34, 62, 255}, 12);
            auto& scroll = viewport.Add<engine::ScrollView>();
            auto& content = panel.GetWorld().Create("Rows", &viewport);
            // The anchors stretch the content across the viewport's width; its height is set by
            // build() from the number of rows.
            auto& contentRect = content.Add<engine::UiRect>();
            contentRect.SetAnchorMin({0, 1});
            contentRect.SetAnchorMax({1, 1});
            contentRect.SetPivot({0.5f, 1});
            scroll.SetContent(content);
            screen.listContent = &content;
            // A child of the viewport and not of the rows' content, so it neither scrolls nor
            // depends on the content's height.
            screen.emptyText = &kit::AddLabel(viewport, "Empty", "", {0, 0}, {420, 60}, 18);
            screen.hirePrice = &kit::AddLabel(panel, "HirePrice", "", {-110, 340}, {240, 30}, 20);
            screen.hireButton =
                &kit::AddLocalizedButton(panel, CrewMemberListScreen::HireButtonId, text::Hire, {130, 340}, {190, 58});
            screen.closeButton = &kit::AddLocalizedButton(panel, CrewMemberListScreen::CloseButtonId, text::Close,
                                                          {0, 400}, {200, 52}, false);
            return screen;
          }};
}

}  // namespace varnok::ui
