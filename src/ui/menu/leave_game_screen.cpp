/*
 * Asks whether to leave the game and hands the answer to the config's closed callback as a bool.
 * The template builds the panel, Init keeps the config and the first OnShow connects the buttons.
 * What leaving involves is up to the receiver of the callback.
 */
#include "ui/menu/leave_game_screen.h"

#include "localization/localizable_text.h"
#include "ui/screen_kit.h"

namespace varnok::ui {
namespace {

// The keys of the screen's texts.
namespace text {
constexpr const char* Question = "LeaveGame.Question";
constexpr const char* Note = "LeaveGame.Note";
constexpr const char* Leave = "LeaveGame.Leave";
constexpr const char* Stay = "LeaveGame.Stay";
}  // namespace text

}  // namespace

void LeaveGameScreen::Init(const std::shared_ptr<ScreenData>& data) {
  // Null when the data is not a config with a bool result, and answer() then does nothing.
  config = std::dynamic_pointer_cast<TypedScreenConfig<bool>>(data);
}

void LeaveGameScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  if (!firstTime) return;
  if (leaveButton) leaveButton->Clicked.Connect([this](StatefulButton&) { answer(true); });
  if (stayButton) stayButton->Clicked.Connect([this](StatefulButton&) { answer(false); });
  // A tap outside counts as Stay, so a stray touch does not leave the game.
  if (outside) outside->Clicked.Connect([this](SimpleButton&) { answer(false); });
}

void LeaveGameScreen::answer(bool leave) {
  if (config) config->CallClosedCallback(leave);
}

ScreenTemplate LeaveGameScreenTemplate() {
  return {LeaveGameScreen::Id, LeaveGameScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<LeaveGameScreen>();
            kit::MakeFadingRoot(root, screen);
            screen.outside = &kit::AddClickCatcher(root, LeaveGameScreen::OutsideId);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {460, 290});
            kit::AddLocalizedLabel(panel, "Question", text::Question, {0, -85}, {420, 40}, 28);
            kit::AddLocalizedLabel(panel, "Note", text::Note, {0, -25}, {400, 56}, 19);
            // Centred 105 to either side and 180 wide, the two buttons keep 30 units between them.
            screen.leaveButton = &kit::AddLocalizedButton(panel, LeaveGameScreen::LeaveButtonId, text::Leave,
                                                          {-105, 75}, {180, 60}, false);
            screen.stayButton =
                &kit::AddLocalizedButton(panel, LeaveGameScreen::StayButtonId, text::Stay, {105, 75}, {180, 60});
            return screen;
          }};
}

}  // namespace varnok::ui
