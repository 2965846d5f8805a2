// The crew screens: the comparison arrows and value texts, the choice screen's states and which
// taps each state accepts, and the crew list opened from a floor seat: it offers only unassigned
// members, seats, replaces and resigns, and hires through the two-candidate choice.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/crew/crew_transactions.h"
#include "savegame/towers.h"
#include "tower_screen_fixture.h"
#include "ui/crew/crew_comparison.h"
#include "ui/crew/crew_member_list_screen.h"
#include "ui/crew/crew_member_received_screen.h"
#include "ui/floor/floor_upgrade_screen.h"
#include "ui/tower/floor_ui.h"

namespace varnok::game::testing {
namespace {

using crewmember::CrewMemberPerkTypes;
using Tamsel::SaveGame::DB::Towers;
using Tamsel::SaveGame::DB::TowersTowerCrewMember;
using Tamsel::SaveGame::Transactions::AddCrewMemberTransaction;
using Tamsel::SaveGame::Transactions::AssignCrewMemberTransaction;
using Tamsel::SaveGame::Transactions::ResignCrewMemberTransaction;
using ui::IndicatorState;
using Type = CrewMemberPerkTypes;

// The name is derived from the id, so "low" becomes "Name low", which is what a seat caption is
// later compared with.
TowersTowerCrewMember member(const std::string& id, int32_t tier, TowersTowerCrewMember::PerkValues perks) {
  return TowersTowerCrewMember(id, "Name " + id, "pilot", tier, 100, perks);
}

// Each row pairs a candidate with an occupant, or with none for an empty seat, and lists the
// expected rows in order. Duration is the flipped perk: -0.2 against -0.1 points up because the
// flight gets shorter. A perk only the occupant has still gets a row, with value 0 for the
// candidate, so losing an income of 0.1 shows as an arrow down.
TEST(PerkComparison, ArrowsPointToTheBetterValueWithNegativePerksFlipped) {
  struct Case {
    const char* what;
    TowersTowerCrewMember::PerkValues candidate;
    std::optional<TowersTowerCrewMember::PerkValues> occupant;
    std::vector<ui::PerkRow> rows;
  };
  const std::vector<Case> cases = {
      {"less income than the occupant", {{Type::Income, 0.2f}}, {{{Type::Income, 0.3f}}},
       {{Type::Income, 0.2f, IndicatorState::Down}}},
      {"a shorter flight than the occupant's", {{Type::Duration, -0.2f}}, {{{Type::Duration, -0.1f}}},
       {{Type::Duration, -0.2f, IndicatorState::Up}}},
      {"a longer flight than the occupant's", {{Type::Duration, -0.1f}}, {{{Type::Duration, -0.2f}}},
       {{Type::Duration, -0.1f, IndicatorState::Down}}},
      {"the same value", {{Type::BonusLevel, 2}}, {{{Type::BonusLevel, 2}}},
       {{Type::BonusLevel, 2, IndicatorState::None}}},
      {"a perk the occupant lacks counts against 0", {{Type::ExtraLootChance, 0.05f}}, {{{Type::Income, 0.1f}}},
       {{Type::ExtraLootChance, 0.05f, IndicatorState::Up}, {Type::Income, 0, IndicatorState::Down}}},
      {"an empty seat: each perk against 0", {{Type::Income, 0.1f}, {Type::Duration, -0.1f}, {Type::BonusLevel, 0}},
       std::nullopt,
       {{Type::Income, 0.1f, IndicatorState::Up},
        {Type::Duration, -0.1f, IndicatorState::Up},
        {Type::BonusLevel, 0, IndicatorState::None}}},
  };
  for (const auto& c : cases) {
    const auto candidate = member("c", 1, c.candidate);
    const auto occupant = c.occupant ? std::optional(member("o", 1, *c.occupant)) : std::nullopt;
    // An empty seat is passed as a null pointer, which ComparePerks treats as 0 for each perk.
    const auto rows = ui::ComparePerks(candidate, occupant ? &*occupant : nullptr);
    // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].type, c.rows[i].type) << c.what << ", row " << i;
      EXPECT_FLOAT_EQ(rows[i].value, c.rows[i].value) << c.what << ", row " << i;
      EXPECT_EQ(rows[i].arrow, c.rows[i].arrow) << c.what << ", row " << i;
    }
  }
}

// Zero is written as dashes, fractions as signed percentages and BonusLevel as a plain signed
// number. The last case is a true tie, since 0.125 is exact in a float: 12.5 goes to the even 12,
// not to 13.
TEST(PerkComparison, ValueTexts) {
  EXPECT_EQ(ui::PerkValueText(Type::Income, 0), "- - -") << "an occupant's perk the candidate lacks";
  EXPECT_EQ(ui::PerkValueText(Type::Income, 0.15f), "+15%");
  EXPECT_EQ(ui::PerkValueText(Type::Duration, -0.1f), "-10%");
  EXPECT_EQ(ui::PerkValueText(Type::BonusLevel, 2), "+2");
  EXPECT_EQ(ui::PerkValueText(Type::ExtraLootChance, 0.125f), "+12%") << "half to even";
}

// "Tower_01" hires at 100, then 200, 400, ...: one tier of one pool of income perks.
struct CrewFixture : TowerScreenFixture {
  // Runs before the game boots, so the tower starts with this crew setup. With one tier, one
  // character and one first name, a hire is predictable enough for the log check on "Hired Ada ",
  // whatever the roll gives.
  CrewFixture() {
    crewmember::CrewMemberDropConfig crew;
    crew.costBase = 100;
    crew.costFactor = 2;
    crew.rarities = {{.tier = 1, .chance = 1, .perks = {crewmember::CrewMemberPerksConfig{
                                                  {{Type::Income, 1, 0.05f, 0.2f}}}}}};
    crew.characters = {crewmember::CrewMemberCharacterConfig{.id = "pilot"}};
    crew.names = {crewmember::CrewMemberNamesConfig{.names = {"Ada "}}};
    for (auto& tower : services.balancing.towerRecords) tower->crewMember = crew;
  }
  // Boots, stores the members and opens the crew list of seat `seat` of ship 0 on floor 1.
  void OpenSeat(int32_t seat, const std::vector<TowersTowerCrewMember>& members = {}) {
    // Boots the game, so it is meant to be called once per fixture. A failed assertion leaves only
    // this helper, not the test that called it.
    ASSERT_TRUE(BootToTower());
    // The members go into the save before the list is opened, so the list finds them when it is
    // built.
    for (const auto& m : members) {
      std::vector<std::pair<CrewMemberPerkTypes, float>> perks;
      for (const auto& p : m.Perks()) perks.emplace_back(p.Type(), p.Value());
      StoredTower().Crew().SetCrewMember(*m.Id(), *m.Name(), *m.CharacterId(), m.Tier(), m.PurchaseCost(), perks);
    }
    // Takes the player's way in: the hangar button opens the floor screen, and its seat button
    // opens the list for that seat.
    ASSERT_TRUE(Tap(ui::FloorUI::HangarButtonId(1)));
    ASSERT_TRUE(Tap(ui::FloorUpgradeScreen::SeatButtonId(0, seat)));
    ASSERT_EQ(TopScreen(), ui::CrewMemberListScreen::Id);
  }
  // Dereferences the result of Find, so call it only while the crew list is open.
  ui::CrewMemberListScreen& List() { return *Find<ui::CrewMemberListScreen>(); }
  // Reads the save and not the screen, so a test can tell a stored assignment from a mere change
  // of display. A missing floor and an empty seat both give nullopt; the tower itself must exist.
  std::optional<std::string> Seat(int32_t seat) {
    const auto* floor = saveGame->Get<Towers>().FindTower("Tower_01")->FindFloor(1);
    return floor != nullptr ? floor->GetAssignedCrewMember(0, seat) : std::nullopt;
  }
};

// Follows one seat through its whole cycle: empty, taken by "low", replaced by "high", resigned,
// and taken by "low" again. After each step both the save and the offered rows are compared, since
// whoever sits down must leave the list and whoever gets up must return to it.
TEST(CrewList, OffersOnlyUnassignedMembersAndSeatsReplacesAndResigns) {
  CrewFixture f;
  f.OpenSeat(0, {member("low", 1, {{Type::Income, 0.1f}}), member("high", 2, {{Type::Income, 0.05f}}),
                 member("busy", 3, {{Type::Income, 0.3f}})});
  // "busy" works elsewhere on the floor: it is not on offer.
  f.StoredTower().GetFloor(1).AssignCrewMember(1, 0, "busy");
  f.host.RunFrames(1);
  // Closing and reopening lets the list be built with "busy" already assigned to ship 1.
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::CloseButtonId));
  ASSERT_TRUE(f.Tap(ui::FloorUpgradeScreen::SeatButtonId(0, 0)));
  EXPECT_EQ(f.List().RowIds(), (std::vector<std::string>{"high", "low"})) << "higher tier first";

  // The buttons accept the tap but must not start a transaction, so the counts of applied
  // transactions are what proves the refusal.
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::CandidateButtonId));
  EXPECT_EQ(f.Applied<AssignCrewMemberTransaction>(), 0) << "nobody picked: nothing to seat";
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::OccupantButtonId));
  EXPECT_EQ(f.Applied<ResignCrewMemberTransaction>(), 0) << "an empty seat: nobody to send away";

  // Row 1 is "low", because the rows stand as "high", "low".
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::RowButtonId(1)));
  EXPECT_EQ(f.List().SelectedCrewMemberId(), "low");
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::CandidateButtonId));
  EXPECT_EQ(f.Seat(0), "low");
  // Seating uses up the selection; a second tap on the candidate button would have nobody to seat.
  EXPECT_FALSE(f.List().SelectedCrewMemberId());
  EXPECT_EQ(f.List().RowIds(), (std::vector<std::string>{"high"}));

  // A taken seat: the candidate replaces the occupant, who is offered again.
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::RowButtonId(0)));
  // Computes the comparison apart from the screen, so the arrow drawn on the card and the rule
  // behind it are checked separately. The income of "high" is lower although its tier is higher,
  // hence the arrow down.
  const auto rows = ui::ComparePerks(*f.saveGame->Get<Towers>().FindTower("Tower_01")->Crew().GetById("high"),
                                     f.saveGame->Get<Towers>().FindTower("Tower_01")->Crew().GetById("low"));
  EXPECT_EQ(f.List().candidateCard.rows[0].arrow->text, "\u25BC") << "0.05 against the occupant's 0.1";
  EXPECT_EQ(rows[0].arrow, IndicatorState::Down);
  // One tap both seats "high" and frees "low"; no resigning is needed first.
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::CandidateButtonId));
  EXPECT_EQ(f.Seat(0), "high");
  EXPECT_EQ(f.List().RowIds(), (std::vector<std::string>{"low"}));

  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::OccupantButtonId));
  EXPECT_EQ(f.Seat(0), std::nullopt);
  EXPECT_EQ(f.List().RowIds(), (std::vector<std::string>{"high", "low"}));
  // Two assignments, "low" into the empty seat and "high" over "low". The replacement did not
  // count as a resignation, so the single one comes from the occupant button.
  EXPECT_EQ(f.Applied<AssignCrewMemberTransaction>(), 2);
  EXPECT_EQ(f.Applied<ResignCrewMemberTransaction>(), 1);

  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::RowButtonId(1)));
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::CandidateButtonId));
  f.Back();
  EXPECT_EQ(f.TopScreen(), ui::FloorUpgradeScreen::Id) << "the back key closes the list";
  // The floor screen stayed open beneath the list, so its caption must have been refreshed after
  // the seat changed.
  const auto* caption = f.Find<ui::FloorUpgradeScreen>()->entries[0].seats[0]->Object().GetInChildren<engine::Text>();
  EXPECT_EQ(caption->text, "Name low") << "the floor screen shows the new occupant";
}

// Seats a member whose only perk is OfflineIncome and compares it with a candidate who has four
// other perks. That forces the longest comparison, five rows, while the candidate's line in the
// list has room for only part of them.
TEST(CrewList, ComparesEveryPerkOfATopTierCandidateAndItsRowCountsThoseItLeavesOut) {
  CrewFixture f;
  f.OpenSeat(0, {member("seated", 1, {{Type::OfflineIncome, 0.1f}}),
                 member("top", 4,
                        {{Type::Income, 0.1f}, {Type::Duration, -0.1f}, {Type::ExtraLootChance, 0.05f},
                         {Type::BonusLevel, 2}})});
  // "top" is tier 4 and takes row 0, so "seated" is row 1. Once it is seated, "top" is the only
  // row left and keeps index 0.
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::RowButtonId(1)));  // higher tiers first
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::CandidateButtonId));
  ASSERT_EQ(f.Seat(0), "seated");
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::RowButtonId(0)));
  ASSERT_EQ(f.List().SelectedCrewMemberId(), "top");

  // Four perks of the candidate and the occupant's fifth type, which the candidate lacks.
  const auto& rows = f.List().candidateCard.rows;
  // At least five, because only the first five are checked and the card may hold more rows than
  // that.
  ASSERT_GE(rows.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(rows[i].name->text.empty()) << "row " << i;
  // The occupant's OfflineIncome comes last. The candidate counts as 0 there, which is written as
  // dashes, and 0 against 0.1 points down.
  EXPECT_EQ(rows[4].value->text, "- - -");
  EXPECT_EQ(rows[4].arrow->text, "\u25BC");

  std::string line;
  for (auto* row : f.List().listContent->Children()) {
    // Inactive rows are skipped so that leftover text in a hidden row cannot be taken for the
    // candidate's line.
    if (!row->ActiveSelf()) continue;
    for (auto* child : row->Children()) {
      if (child->Name() == "Perks") line = child->Get<engine::Text>()->text;
    }
  }
  // The suffix "+3 more" has seven characters. With four perks it means that the line names one
  // and counts the other three.
  EXPECT_EQ(line.substr(line.size() - 7), "+3 more") << line;
}

// Hires twice, first into an empty seat and then with the seat taken. The credits are chosen so
// that the balance shows what was charged: 150 less the first price of 100 leaves 50, and 250 less
// the second price of 200 leaves 50 again, so the reroll on the way cost nothing.
TEST(CrewList, HiresThroughTheChoiceAndSeatsTheNewMemberOnlyInAFreeSeat) {
  CrewFixture f;
  f.OpenSeat(0);
  // One credit short of the first price, to test the refusal right at its edge.
  f.services.currency.SetCredits(99);
  // A frame has to run after the credits change before the list shows the new state of its hire
  // button.
  f.host.RunFrames(1);
  EXPECT_EQ(f.List().HirePrice(), 100);
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::HireButtonId));
  EXPECT_EQ(f.TopScreen(), ui::CrewMemberListScreen::Id) << "too few credits: nothing is rolled";
  EXPECT_FALSE(f.List().hireButton->State());

  f.services.currency.SetCredits(150);
  f.host.RunFrames(1);
  EXPECT_TRUE(f.List().hireButton->State()) << "the hire entry enables itself as credits grow";
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::HireButtonId));
  ASSERT_EQ(f.TopScreen(), ui::CrewMemberReceivedScreen::Id);
  auto* choice = f.Find<ui::CrewMemberReceivedScreen>();
  // A tap outside during the reveal must only skip it: the screen stays open and moves on to
  // SelectOne.
  f.TapOutside();
  ASSERT_EQ(choice->CurrentState(), ui::CrewMemberReceivedScreen::State::SelectOne);
  ASSERT_TRUE(f.Tap(ui::CrewMemberReceivedScreen::AcceptAButtonId));
  ASSERT_EQ(f.Applied<AddCrewMemberTransaction>(), 1);
  EXPECT_EQ(f.TopScreen(), ui::CrewMemberListScreen::Id);
  EXPECT_EQ(f.services.currency.Credits(), 50);
  // Remembered so that the second hire can be shown not to have displaced this member.
  const auto first = f.Seat(0);
  ASSERT_TRUE(first) << "the seat was free: the new member sits in it";
  // The only member of the crew is seated now, so nobody is left to offer.
  EXPECT_TRUE(f.List().RowIds().empty());
  EXPECT_TRUE(f.log.Contains("Hired Ada "));

  f.services.currency.SetCredits(250);
  f.host.RunFrames(1);
  EXPECT_EQ(f.List().HirePrice(), 200);
  ASSERT_TRUE(f.Tap(ui::CrewMemberListScreen::HireButtonId));
  // Waits a little longer than the reveal lasts, so here it ends by itself and is not skipped as
  // in the first hire.
  f.host.RunFor(ui::CrewMemberReceivedScreen::RevealSeconds + 0.2);
  ASSERT_TRUE(f.Tap(ui::CrewMemberReceivedScreen::RerollButtonId));
  f.host.RunFor(ui::CrewMemberReceivedScreen::RevealSeconds + 0.2);
  ASSERT_TRUE(f.Tap(ui::CrewMemberReceivedScreen::AcceptBButtonId));
  ASSERT_EQ(f.Applied<AddCrewMemberTransaction>(), 2);
  EXPECT_EQ(f.services.currency.Credits(), 50);
  EXPECT_EQ(f.Seat(0), first) << "the seat was taken: the new member joins the crew unseated";
  ASSERT_EQ(f.List().RowIds().size(), 1u);
  EXPECT_EQ(f.List().SelectedCrewMemberId(), f.List().RowIds()[0]) << "and waits selected in the list";
}

// Opens the choice screen directly with two prepared members and steps through its states:
// Rolling, SelectOne, Rerolling, SelectTwo. B can be taken only in the last one. The back key ends
// a running reveal but never closes the screen here.
TEST(CrewChoice, TakeBWaitsForTheRevealOfBAndTheBackKeySkipsAReveal) {
  CrewFixture f;
  ASSERT_TRUE(f.BootToTower());
  // Stays empty until the screen closes with an answer, so an empty value proves that a click was
  // refused.
  std::optional<ui::CrewMemberReceivedScreen::Result> result;
  auto config = std::make_shared<ui::CrewMemberReceivedScreen::Config>();
  config->characterA = member("a", 1, {{Type::Income, 0.1f}});
  config->characterB = member("b", 2, {{Type::Income, 0.2f}});
  config->ClosedCallback = [&](const ui::CrewMemberReceivedScreen::Result& r) { result = r; };
  ui::ScreenController::MenuInstance()->PushScreen(ui::CrewMemberReceivedScreenTemplate(), config);
  f.host.RunFrames(1);
  auto* choice = f.Find<ui::CrewMemberReceivedScreen>();
  ASSERT_NE(choice, nullptr);
  using State = ui::CrewMemberReceivedScreen::State;
  EXPECT_EQ(choice->CurrentState(), State::Rolling);

  // Clicks the buttons registered under the id directly, without the Tap helper, then runs a frame
  // so that the screen can react. This way a click arrives even at moments when the choice is not
  // open yet.
  auto inject = [&](const char* id) {
    for (auto* button : ui::UIManager::Instance().GetButtons(id)) button->InjectClick();
    f.host.RunFrames(1);
  };
  inject(ui::CrewMemberReceivedScreen::AcceptAButtonId);
  inject(ui::CrewMemberReceivedScreen::AcceptBButtonId);
  EXPECT_FALSE(result) << "nothing is taken while A is revealed";
  f.Back();
  EXPECT_EQ(choice->CurrentState(), State::SelectOne);
  // The same click that is accepted at the end; only the state differs, since B has not been
  // rolled for yet.
  inject(ui::CrewMemberReceivedScreen::AcceptBButtonId);
  EXPECT_FALSE(result) << "B is not revealed yet";
  inject(ui::CrewMemberReceivedScreen::RerollButtonId);
  EXPECT_EQ(choice->CurrentState(), State::Rerolling);
  f.Back();
  EXPECT_EQ(choice->CurrentState(), State::SelectTwo);
  f.Back();
  EXPECT_EQ(choice->CurrentState(), State::SelectTwo) << "the back key does nothing once chosen can be";
  inject(ui::CrewMemberReceivedScreen::AcceptBButtonId);
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->SelectedA);
  // No video was involved in this choice, so the result has to say None.
  EXPECT_EQ(result->VideoResult, Tamsel::SaveGame::Transactions::VideoResult::None);
}

}  // namespace
}  // namespace varnok::game::testing
