/*
 * Runs a choice as a small state machine: Rolling leads to SelectOne, and a reroll leads through
 * Rerolling to SelectTwo. Taps only change the state or the time left, OnUpdate counts that time
 * down and makes the step, and present() derives every widget from the two, so nothing else needs
 * to be kept in step. Both candidates are in the config from the start; the reroll draws nobody
 * new but uncovers B. The choice leaves through the closed callback, and the opener removes the
 * screen.
 */
#include "ui/crew/crew_member_received_screen.h"

#include <algorithm>

#include "engine/ui/ui_rect.h"
#include "localization/localizable_text.h"
#include "ui/screen_kit.h"

namespace varnok::ui {
namespace {

namespace loca = com::varnokgames::loca;

// The keys of the screen's texts (a hidden candidate shows a plain "?").
namespace text {
constexpr const char* Title = "CrewReceived.Title";
constexpr const char* Rolling = "CrewReceived.Rolling";
constexpr const char* PickOne = "CrewReceived.PickOne";
constexpr const char* PickTwo = "CrewReceived.PickTwo";
constexpr const char* Hidden = "?";
constexpr const char* Reroll = "CrewReceived.Reroll";
constexpr const char* TakeA = "CrewReceived.Take";
constexpr const char* TakeB = "CrewReceived.Take";
}  // namespace text

void setCardScale(CrewMemberCard& card, float scale) {
  // Only the size drawn changes; a card whose root is gone is skipped.
  if (auto* object = card.root.Get()) object->Get<engine::UiRect>()->SetScale({scale, scale});
}

}  // namespace

void CrewMemberReceivedScreen::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<Config>(data);
}

void CrewMemberReceivedScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  // Handlers and the first reveal are set up once, so showing the screen again neither doubles a
  // tap nor restarts the roll.
  if (!firstTime) return;
  if (rerollButton) rerollButton->Clicked.Connect([this](StatefulButton&) { reroll(); });
  if (acceptAButton) acceptAButton->Clicked.Connect([this](StatefulButton&) { accept(true); });
  if (acceptBButton) acceptBButton->Clicked.Connect([this](StatefulButton&) { accept(false); });
  if (outside) outside->Clicked.Connect([this](SimpleButton&) { skip(); });
  state = State::Rolling;
  revealLeft = RevealSeconds;
  present();
}

void CrewMemberReceivedScreen::OnUpdate() {
  if (state == State::Rolling || state == State::Rerolling) {
    // The time is tested before it is reduced, so the full-size card is presented once before the
    // buttons open. With 0.01 left and a step of 0.016 it falls to -0.006, and the next update
    // changes the state.
    if (revealLeft <= 0) {
      state = state == State::Rolling ? State::SelectOne : State::SelectTwo;
    } else {
      revealLeft -= GetWorld().Time().deltaTime;
    }
  }
  present();
}

void CrewMemberReceivedScreen::skip() {
  // Only the time is cut; the next update makes the usual step. In the two select states nothing
  // happens, so a tap outside can't dismiss a choice that is still to be made.
  if (state == State::Rolling || state == State::Rerolling) revealLeft = 0;
}

void CrewMemberReceivedScreen::reroll() {
  // SelectOne is never entered again after this, which limits the reroll to one.
  if (!config || !config->isVip || state != State::SelectOne) return;
  state = State::Rerolling;
  revealLeft = RevealSeconds;
  present();
}

void CrewMemberReceivedScreen::accept(bool a) {
  if (!config) return;
  // A can still be taken after the reroll, B only once its reveal has ended. The test is made here
  // as well as in the button states.
  const bool accepted = a ? state == State::SelectOne || state == State::SelectTwo : state == State::SelectTwo;
  if (!accepted) return;
  config->CallClosedCallback({a, Tamsel::SaveGame::Transactions::VideoResult::None});
}

void CrewMemberReceivedScreen::present() {
  if (!config) return;
  // A reveal grows its card from nothing; the other card waits as a hidden one.
  const float reveal = static_cast<float>(std::clamp(1.0 - revealLeft / RevealSeconds, 0.0, 1.0));
  const bool aShown = state != State::None;
  const bool bShown = state == State::Rerolling || state == State::SelectTwo;
  // A null member makes the card show the hidden text, so the perks passed along with it don't
  // matter. There is no occupant to compare with here, hence the null.
  cardA.Show(aShown ? &config->characterA : nullptr, ComparePerks(config->characterA, nullptr), text::Hidden);
  cardB.Show(bShown ? &config->characterB : nullptr, ComparePerks(config->characterB, nullptr), text::Hidden);
  // The scale runs from 0.4 to 1. With 0.6 of the 1.2 seconds left, `reveal` is 0.5 and the scale
  // 0.7. The clamp holds it at 1 when the time left drops below 0.
  setCardScale(cardA, state == State::Rolling ? 0.4f + 0.6f * reveal : 1.0f);
  setCardScale(cardB, state == State::Rerolling ? 0.4f + 0.6f * reveal : 1.0f);
  if (hint) {
    loca::Localize(*hint.Get(), state == State::SelectOne   ? text::PickOne
                                : state == State::SelectTwo ? text::PickTwo
                                                            : text::Rolling);
  }
  if (rerollButton) {
    // The reroll button and B's accept button lie at the same place, so exactly one of them is
    // active in any state: this condition is the opposite of `bShown`.
    rerollButton->Object().SetActive(state != State::SelectTwo && state != State::Rerolling);
    rerollButton->SetState(config->isVip && state == State::SelectOne);
  }
  if (acceptAButton) acceptAButton->SetState(state == State::SelectOne || state == State::SelectTwo);
  if (acceptBButton) {
    acceptBButton->Object().SetActive(bShown);
    acceptBButton->SetState(state == State::SelectTwo);
  }
}

ScreenTemplate CrewMemberReceivedScreenTemplate() {
  return {CrewMemberReceivedScreen::Id, CrewMemberReceivedScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<CrewMemberReceivedScreen>();
            kit::MakeFadingRoot(root, screen);
            screen.outside = &kit::AddClickCatcher(root, CrewMemberReceivedScreen::OutsideId);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {510, 560});
            kit::AddLocalizedLabel(panel, "Title", text::Title, {0, -240}, {460, 40}, 28);
            screen.hint = &kit::AddLabel(panel, "Hint", "", {0, -200}, {460, 28}, 18);
            screen.cardA = AddCrewMemberCard(panel, "CandidateA", {-122, -20}, {236, 300});
            screen.cardB = AddCrewMemberCard(panel, "CandidateB", {122, -20}, {236, 300});
            screen.acceptAButton = &kit::AddLocalizedButton(panel, CrewMemberReceivedScreen::AcceptAButtonId,
                                                            text::TakeA, {-122, 170}, {200, 58});
            screen.acceptBButton = &kit::AddLocalizedButton(panel, CrewMemberReceivedScreen::AcceptBButtonId,
                                                            text::TakeB, {122, 170}, {200, 58});
            screen.rerollButton = &kit::AddLocalizedButton(panel, CrewMemberReceivedScreen::RerollButtonId,
                                                           text::Reroll, {122, 170}, {200, 58}, false);
            return screen;
          }};
}

}  // namespace varnok::ui
