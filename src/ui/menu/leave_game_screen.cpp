#include "ui/menu/leave_game_screen.h"

#include "ui/screen_kit.h"

namespace varnok::ui {
namespace {

namespace text {
constexpr const char* Question = "Leave the game?";
constexpr const char* Note = "Your ships keep earning while you are away.";
constexpr const char* Leave = "Leave";
constexpr const char* Stay = "Stay";
}  // namespace text

}  // namespace

void LeaveGameScreen::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<TypedScreenConfig<bool>>(data);
}

void LeaveGameScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  if (!firstTime) return;
  if (leaveButton) leaveButton->Clicked.Connect([this](StatefulButton&) { answer(true); });
  if (stayButton) stayButton->Clicked.Connect([this](StatefulButton&) { answer(false); });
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
            kit::AddLabel(panel, "Question", text::Question, {0, -85}, {420, 40}, 28);
            kit::AddLabel(panel, "Note", text::Note, {0, -25}, {400, 56}, 19);
            screen.leaveButton = &kit::AddButton(panel, LeaveGameScreen::LeaveButtonId, text::Leave, {-105, 75}, {180, 60}, false);
            screen.stayButton = &kit::AddButton(panel, LeaveGameScreen::StayButtonId, text::Stay, {105, 75}, {180, 60});
            return screen;
          }};
}

}  // namespace varnok::ui
