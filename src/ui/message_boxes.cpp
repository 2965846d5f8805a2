/*
 * Builds the fading yes/no box and runs both it and the closeable screen. On its first show a
 * screen registers a back action and connects its buttons; each of these ends in the
 * configuration's closed-callback, which is left to pop the screen. The last hide or the
 * destruction takes the back action and the connections off again. The yes/no box uses the default
 * back button stack and the closeable screen that of the service system, so adding and removing
 * must name the same stack.
 */
#include "ui/message_boxes.h"

#include "engine/anim/animation_player.h"
#include "localization/localizable_text.h"
#include "ui/screen_controller.h"
#include "ui/screen_kit.h"

namespace varnok::ui {
namespace {

// The last key sits at the clip's 0.2 seconds, so the fade fills the whole clip.
std::shared_ptr<engine::AnimationClip> boxClip(const char* name, float from, float to) {
  auto clip = std::make_shared<engine::AnimationClip>(name, 0.2f);
  clip->AddTrack("", engine::AnimProperty::Alpha, {{0, from}, {0.2f, to}});
  return clip;
}

}  // namespace

ScreenTemplate MakeYesNoMessageBoxTemplate(const YesNoBoxLook& look) {
  // The look is captured by value: the builder may run after the caller's object is gone.
  return {look.screenId, look.screenId, [look](engine::GameObject& root) -> IScreen& {
            auto& box = root.Add<YesNoMessageBox>();
            kit::MakeBackdropRoot(root);
            auto& player = root.Add<engine::AnimationPlayer>();
            player.AddClip(boxClip("BoxIn", 0, 1));
            player.AddClip(boxClip("BoxOut", 1, 0));
            box.animationComp = &player;
            // These names must match the clips added to the player above.
            box.fadeInAnim = "BoxIn";
            box.fadeOutAnim = "BoxOut";
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {440, 320});
            box.headerText = &kit::AddLocalizedLabel(panel, "Header", look.header, {0, -110}, {400, 50}, 26);
            box.messageText = &kit::AddLocalizedLabel(panel, "Message", look.message, {0, -30}, {400, 90}, 20);
            box.okButton = &kit::AddLocalizedButton(panel, look.okId, look.okCaption, {-100, 100}, {170, 56});
            box.cancelButton =
                &kit::AddLocalizedButton(panel, look.cancelId, look.cancelCaption, {100, 100}, {170, 56}, false);
            return box;
          }};
}

// An authored "Buy {0}?" with the value "5 gems" shows "Buy 5 gems?"; a text without the
// placeholder is replaced whole.
void SetLocalizedValue(engine::Text& text, const std::string& value) {
  std::string shown = text.text;
  const auto at = shown.find("{0}");
  if (at == std::string::npos) {
    shown = value;
  } else {
    shown.replace(at, 3, value);
  }
  com::varnokgames::loca::ShowPlain(text, std::move(shown));
}

// Data of another type leaves the configuration null: the box then shows its authored texts and
// its answers go nowhere.
void YesNoMessageBox::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<Config>(data);
}

void YesNoMessageBox::OnShow(bool firstTime) {
  // Connecting on every show would make one tap answer several times.
  if (!firstTime) return;
  backHandler = MakeBackAction([this] { answer(ScreenResult::Back()); });
  BackButtonStack::Instance().AddCallback(backHandler);
  if (auto* ok = okButton.Get()) {
    okConnection = ok->Clicked.Connect([this](StatefulButton&) { answer(ScreenResult::Yes()); });
  }
  if (auto* cancel = cancelButton.Get()) {
    cancelConnection = cancel->Clicked.Connect([this](StatefulButton&) { answer(ScreenResult::No()); });
  }
  if (config == nullptr) return;
  if (auto* text = messageText.Get(); text && !config->message.empty()) SetLocalizedValue(*text, config->message);
  if (auto* text = headerText.Get(); text && !config->headerMessage.empty()) {
    SetLocalizedValue(*text, config->headerMessage);
  }
}

void YesNoMessageBox::OnHide(bool lastTime) {
  if (!lastTime) return;
  BackButtonStack::Instance().RemoveCallback(backHandler);
  stopListening();
}

// Covers a box destroyed without a last hide.
void YesNoMessageBox::OnScreenDestroyed() {
  BackButtonStack::Instance().RemoveCallback(backHandler);
  stopListening();
}

void YesNoMessageBox::stopListening() {
  if (auto* ok = okButton.Get()) ok->Clicked.Disconnect(okConnection);
  if (auto* cancel = cancelButton.Get()) cancel->Clicked.Disconnect(cancelConnection);
  okConnection = cancelConnection = 0;
}

void YesNoMessageBox::answer(const ScreenResult& result) {
  if (config) config->CallClosedCallback(result);
}

// The menu layer is looked up when the screen closes, not here, so the configuration can be made
// before the layer exists.
CloseableScreenConfig::CloseableScreenConfig(const std::string& screenId) {
  ClosedCallback = [screenId] {
    if (auto* menu = ScreenController::MenuInstance(ScreenSystem::Service)) menu->PopScreen(screenId);
  };
}

void CloseableScreen::OnShow(bool firstTime) {
  if (firstTime) {
    // Read on the first show alone; setting it later changes nothing.
    if (!disableBackButton) {
      backHandler = MakeBackAction([this] { OnDefaultCloseAction(); });
      BackButtonStack::Instance(ScreenSystem::Service).AddCallback(backHandler);
    }
    if (auto* button = closeButton.Get()) {
      closeConnection = button->Clicked.Connect([this](StatefulButton&) { OnDefaultCloseAction(); });
    }
    if (auto* catcher = clickCatcher.Get()) {
      catcherConnection = catcher->Clicked.Connect([this](SimpleButton&) { OnDefaultCloseAction(); });
    }
  }
  // Unlike the connections above, this runs on every show.
  if (config && config->OnShow) config->OnShow(firstTime);
}

void CloseableScreen::OnHide(bool lastTime) {
  if (lastTime) {
    BackButtonStack::Instance(ScreenSystem::Service).RemoveCallback(backHandler);
    stopListening();
  }
  if (config && config->OnHide) config->OnHide(lastTime);
}

// The back button, the close button and the click catcher all come through here, so an override
// changes all three.
void CloseableScreen::OnDefaultCloseAction() {
  if (config) config->CallClosedCallback();
}

void CloseableScreen::OnScreenDestroyed() {
  BackButtonStack::Instance(ScreenSystem::Service).RemoveCallback(backHandler);
  stopListening();
}

void CloseableScreen::stopListening() {
  if (auto* button = closeButton.Get()) button->Clicked.Disconnect(closeConnection);
  if (auto* catcher = clickCatcher.Get()) catcher->Clicked.Disconnect(catcherConnection);
  closeConnection = catcherConnection = 0;
}

}  // namespace varnok::ui
