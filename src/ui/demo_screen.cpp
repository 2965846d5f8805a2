/*
 * Tries out the screen stack: one button counts taps, the other pushes a yes/no box above the
 * screen, and both report in the same status label. The starter puts the screen on the menu's
 * stack.
 */
#include "ui/demo_screen.h"

#include <string>

#include "engine/ui/alpha_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "ui/screen_controller.h"
#include "ui/screen_kit.h"

namespace varnok::ui {
void DemoScreen::OnShow(bool firstTime) {
  // The handlers stay connected between shows; a second connection would count each tap twice.
  if (!firstTime) return;
  tapButton->Clicked.Connect([this](StatefulButton&) {
    ++taps;
    // The counter is raised first, so the first tap reads "1 time" and the second "2 times".
    status->text = "Tapped " + std::to_string(taps) + (taps == 1 ? " time" : " times");
  });
  askButton->Clicked.Connect([this](StatefulButton&) {
    auto config = std::make_shared<YesNoMessageBox::Config>();
    config->headerMessage = "A question";
    config->message = "Does the screen stack work?";
    config->ClosedCallback = [this](const ScreenResult& result) {
      // Acceptance is tested first, then the back key; what remains is the No button.
      status->text = result.accepted ? "Answered yes" : result.back ? "Went back" : "Answered no";
      // The box is removed by name, which must stay equal to the id given in
      // YesNoMessageBoxTemplate().
      ScreenController()->PopScreen(std::string("YesNoMessageBox"));
    };
    ScreenController()->PushScreen(YesNoMessageBoxTemplate(), config);
  });
}

ScreenTemplate DemoScreenTemplate() {
  return {DemoScreen::Id, "DemoScreen", [](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<DemoScreen>();
            kit::MakeFadingRoot(root, screen, {18, 24, 48, 255});
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {460, 520});
            kit::AddLabel(panel, "Title", "Varnok Tower", {0, -190}, {420, 60}, 34);
            kit::AddLabel(panel, "Subtitle", "Screen framework", {0, -135}, {420, 40}, 20);
            screen.status = &kit::AddLabel(panel, "Status", "Not tapped yet", {0, -50}, {420, 60}, 24);
            screen.tapButton = &kit::AddButton(panel, DemoScreen::TapButtonId, "Tap me", {0, 60}, {320, 64});
            screen.askButton = &kit::AddButton(panel, DemoScreen::AskButtonId, "Ask a question", {0, 150},
                                               {320, 64}, false);
            return screen;
          }};
}

ScreenTemplate YesNoMessageBoxTemplate() {
  return MakeYesNoMessageBoxTemplate({"YesNoMessageBox", "{0}", "{0}", "YesNoOk", "Yes", "YesNoCancel", "No"});
}

void DemoScreenStarter::OnStart() {
  // Without a menu controller nothing is shown.
  if (auto* menu = ScreenController::MenuInstance()) menu->PushScreen(DemoScreenTemplate());
}

}  // namespace varnok::ui
