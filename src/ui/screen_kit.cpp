/*
 * Assembles screen parts as child objects: each helper that adds a part creates an object under
 * the given parent, gives it a rectangle and an image or text, and returns a reference for further
 * adjustment. The localized variants build the plain part with an empty text and then bind the key
 * to its label. The root helpers layer in the same way, with the fading root adding an animator to
 * the backdrop root. Fixed object and state names tie the pieces together, so a renamed child or
 * state must change wherever it is looked up.
 */
#include "ui/screen_kit.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/ui_rect.h"
#include "localization/localizable_text.h"
#include "ui/game_sounds.h"

namespace varnok::ui::kit {

// Both fades are linear. With the default 0.25 s, the fade-in is at alpha 0.5 and content scale
// 0.95 after 0.125 s. The fade-out changes alpha alone.
std::shared_ptr<const engine::AnimatorController> FadeController(float seconds) {
  auto fadeIn = std::make_shared<engine::AnimationClip>("FadeIn", seconds);
  fadeIn->AddTrack("", engine::AnimProperty::Alpha, {{0, 0, Easing::Linear}, {seconds, 1}});
  // The track finds its target by name, so a screen's main panel must be called "Content" to grow
  // from 0.9 to full size.
  fadeIn->AddTrack("Content", engine::AnimProperty::Scale, {{0, 0.9f, Easing::Linear}, {seconds, 1}});
  // The event sits at the very end of the clip, so whoever waits for it continues only once the
  // fade is complete.
  fadeIn->AddEvent(seconds, std::string(AnimatorScreen::FadeEvent));
  auto fadeOut = std::make_shared<engine::AnimationClip>("FadeOut", seconds);
  fadeOut->AddTrack("", engine::AnimProperty::Alpha, {{0, 1, Easing::Linear}, {seconds, 0}});
  fadeOut->AddEvent(seconds, std::string(AnimatorScreen::FadeEvent));
  auto shown = std::make_shared<engine::AnimationClip>("Shown", 0);
  shown->AddTrack("", engine::AnimProperty::Alpha, {{0, 1}});

  auto controller = std::make_shared<engine::AnimatorController>();
  // Hidden has no clip and so leaves the root's alpha as it was set. Of the four states only
  // FadeIn names a successor.
  controller->AddState({"Hidden", nullptr, 1, ""});
  controller->AddState({"FadeIn", fadeIn, 1, "Shown"});
  controller->AddState({"Shown", shown, 1, ""});
  controller->AddState({"FadeOut", fadeOut, 1, ""});
  return controller;
}

void MakeBackdropRoot(engine::GameObject& root, engine::Color backdrop) {
  // A rectangle that the root already has is kept with its layout.
  if (root.Get<engine::UiRect>() == nullptr) root.Add<engine::UiRect>().SetStretch();
  // Starts at zero so that the screen does not flash before its fade-in. A root built without the
  // animator stays invisible until other code raises the alpha.
  root.Add<engine::AlphaGroup>(0.0f);
  root.Add<engine::Image>(backdrop);
}

void MakeFadingRoot(engine::GameObject& root, AnimatorScreen& screen, engine::Color backdrop) {
  MakeBackdropRoot(root, backdrop);
  auto& animator = root.Add<engine::Animator>(FadeController());
  // The state names given to the screen below must match those in FadeController.
  screen.animator = &animator;
  screen.fadeIn = "FadeIn";
  screen.fadeOut = "FadeOut";
}

// Call this before adding the pop-up's panel, otherwise the catcher lies over the panel and takes
// its taps.
SimpleButton& AddClickCatcher(engine::GameObject& parent, const std::string& interfaceId) {
  auto& object = parent.GetWorld().Create(interfaceId, &parent);
  object.Add<engine::UiRect>().SetStretch();
  // Fully transparent, so it adds nothing to the picture while still giving the button an image
  // that covers the parent.
  auto& image = object.Add<engine::Image>(engine::Color{0, 0, 0, 0});
  auto& button = object.Add<SimpleButton>(interfaceId);
  button.canvasRenderer = &image;
  return button;
}

engine::GameObject& AddPanel(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                             engine::Vec2 size, engine::Color color) {
  auto& panel = parent.GetWorld().Create(name, &parent);
  panel.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, position, size);
  panel.Add<engine::Image>(color, 18);
  return panel;
}

engine::Image& AddSprite(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                         engine::Vec2 position, engine::Vec2 size, engine::Color color) {
  auto& object = parent.GetWorld().Create(name, &parent);
  object.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, position, size);
  auto& image = object.Add<engine::Image>(color);
  image.sprite = sprite;
  // Decoration only: a tap on the sprite goes to whatever lies beneath it.
  image.raycastTarget = false;
  return image;
}

engine::Text& AddLabel(engine::GameObject& parent, const std::string& name, const std::string& text,
                       engine::Vec2 position, engine::Vec2 size, float fontSize) {
  auto& object = parent.GetWorld().Create(name, &parent);
  object.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, position, size);
  auto& label = object.Add<engine::Text>(text, fontSize);
  label.color = TextColor;
  label.horizontal = engine::TextAlign::Center;
  label.vertical = engine::TextAlign::Center;
  label.wrap = true;
  return label;
}

engine::Text& AddRowLabel(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                          engine::Vec2 size, float fontSize) {
  auto& label = AddLabel(parent, name, "", position, size, fontSize);
  // Overrides the centring of AddLabel, so the text starts at position.x - size.x / 2. With x -56
  // and width 230 that is -171.
  label.horizontal = engine::TextAlign::Start;
  label.wrap = false;
  return label;
}

StatefulButton& AddButton(engine::GameObject& parent, const std::string& interfaceId,
                          const std::string& caption, engine::Vec2 position, engine::Vec2 size,
                          bool accent) {
  auto& object = parent.GetWorld().Create(interfaceId, &parent);
  object.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, position, size);
  // Begins with the same colour as the enabled state set below.
  auto& image = object.Add<engine::Image>(accent ? Accent : Muted, 14);
  auto& button = object.Add<StatefulButton>(interfaceId);
  button.canvasRenderer = &image;
  button.enabledImage = {"", accent ? Accent : Muted};
  button.enabledPressedImage = {"", accent ? AccentPressed : MutedPressed};
  button.disabledImage = {"", accent ? AccentDisabled : MutedPressed};
  // Pressing a disabled button therefore shows no change. The muted look also reuses its pressed
  // colour as its disabled one.
  button.disabledPressedImage = button.disabledImage;
  button.enabledSound = {sounds::Tap, 0.7f};
  // The name is what CaptionOf searches for, and the label is as large as the button so that the
  // text centres on it.
  auto& label = AddLabel(object, "Caption", caption, {0, 0}, size, 20);
  if (accent) label.color = AccentTextColor;
  button.contentTransform = label.Object().Get<engine::UiRect>();
  button.contentOffset = {0, 2};
  return button;
}

engine::Text& AddLocalizedLabel(engine::GameObject& parent, const std::string& name, std::string_view key,
                                engine::Vec2 position, engine::Vec2 size, float fontSize) {
  auto& label = AddLabel(parent, name, "", position, size, fontSize);
  com::varnokgames::loca::Localize(label, key);
  return label;
}

StatefulButton& AddLocalizedButton(engine::GameObject& parent, const std::string& interfaceId,
                                   std::string_view captionKey, engine::Vec2 position, engine::Vec2 size,
                                   bool accent) {
  auto& button = AddButton(parent, interfaceId, "", position, size, accent);
  // Dereferenced without a check because AddButton has just created the caption.
  com::varnokgames::loca::Localize(*CaptionOf(button), captionKey);
  return button;
}

// Looks at direct children only and takes the first one with the name. Returns null when there is
// none or when that child has no text.
engine::Text* CaptionOf(StatefulButton& button) {
  for (auto* child : button.Object().Children()) {
    if (child->Name() == "Caption") return child->Get<engine::Text>();
  }
  return nullptr;
}

}  // namespace varnok::ui::kit
