#include "ui/demo_screen.h"

#include <string>

#include "engine/anim/animation_player.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "ui/screen_controller.h"
#include "ui/screen_kit.h"

namespace varnok::ui {
namespace {

std::shared_ptr<engine::AnimationClip> boxClip(const char* name, float from, float to) {
  auto clip = std::make_shared<engine::AnimationClip>(name, 0.2f);
  clip->AddTrack("", engine::AnimProperty::Alpha, {{0, from}, {0.2f, to}});
  return clip;
}

}  // namespace

void DemoScreen::OnShow(bool firstTime) {
  if (!firstTime) return;
  tapButton->Clicked.Connect([this](StatefulButton&) {
    ++taps;
    status->text = "Tapped " + std::to_string(taps) + (taps == 1 ? " time" : " times");
  });
  askButton->Clicked.Connect([this](StatefulButton&) {
    auto config = std::make_shared<YesNoMessageBox::Config>();
    config->headerMessage = "A question";
    config->message = "Does the screen stack work?";
    config->ClosedCallback = [this](const ScreenResult& result) {
      status->text = result.accepted ? "Answered yes" : result.back ? "Went back" : "Answered no";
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
  return {"YesNoMessageBox", "YesNoMessageBox", [](engine::GameObject& root) -> IScreen& {
            auto& box = root.Add<YesNoMessageBox>();
            kit::MakeBackdropRoot(root);
            auto& player = root.Add<engine::AnimationPlayer>();
            player.AddClip(boxClip("BoxIn", 0, 1));
            player.AddClip(boxClip("BoxOut", 1, 0));
            box.animationComp = &player;
            box.fadeInAnim = "BoxIn";
            box.fadeOutAnim = "BoxOut";
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {440, 320});
            box.headerText = &kit::AddLabel(panel, "Header", "{0}", {0, -110}, {400, 50}, 26);
            box.messageText = &kit::AddLabel(panel, "Message", "{0}", {0, -30}, {400, 90}, 20);
            box.okButton = &kit::AddButton(panel, "YesNoOk", "Yes", {-100, 100}, {170, 56});
            box.cancelButton = &kit::AddButton(panel, "YesNoCancel", "No", {100, 100}, {170, 56}, false);
            return box;
          }};
}

void DemoScreenStarter::OnStart() {
  if (auto* menu = ScreenController::MenuInstance()) menu->PushScreen(DemoScreenTemplate());
}

}  // namespace varnok::ui
