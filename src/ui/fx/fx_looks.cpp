/*
 * Builds the pool templates for the boost, round-finished and combo effects. Each template's
 * builder first puts the shared root on the pooled object, with a player holding that effect's
 * clip, then adds child nodes under it. The clip's tracks find those nodes by name, so a node and
 * its tracks must be renamed together, in the clip function and in the builder. The clips and word
 * lists are built on first use and then shared.
 */
#include "ui/fx/fx_looks.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_player.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "ui/fx/full_screen_fx.h"
#include "ui/fx/fx_layer_manager.h"
#include "ui/fx/rotating_widget.h"
#include "ui/screen_kit.h"

namespace varnok::ui::fx_looks {
namespace {

using engine::AnimProperty;
using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr Color Flash{40, 170, 150, 120};
constexpr Color RingColor{130, 255, 225, 140};
constexpr Color Gold{255, 204, 72, 255};
constexpr Color Spark{255, 240, 170, 255};
constexpr Color Veil{8, 10, 24, 170};
constexpr Color Glow{242, 176, 60, 90};
// Read by both the clip and the builder, so that every spark node gets its tracks. Eight sparks
// stand 45 degrees apart.
constexpr int SparkCount = 8;

// A node with a UiRect centred at `position` and an alpha group for its fades.
GameObject& node(GameObject& parent, const std::string& name, Vec2 position, Vec2 size) {
  // Each node gets its own alpha group, so an Alpha track can fade it together with its children
  // without touching its siblings.
  auto& object = parent.GetWorld().Create(name, &parent);
  object.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, position, size);
  object.Add<engine::AlphaGroup>();
  return object;
}

GameObject& shape(GameObject& parent, const std::string& name, Vec2 position, Vec2 size, Color color,
                  const std::string& sprite = "", float radius = 0) {
  auto& object = node(parent, name, position, size);
  auto& image = object.Add<engine::Image>(color, radius);
  image.sprite = sprite;
  // Turned off for every shape, in keeping with the root, so that decoration does not take taps
  // meant for the screens below.
  image.raycastTarget = false;
  return object;
}

// The effect's root over the whole layer: it lets every tap through and plays `clip`.
FullScreenFx& root(GameObject& object, std::shared_ptr<const engine::AnimationClip> clip) {
  object.Add<engine::UiRect>().SetStretch();
  object.Add<engine::AlphaGroup>().blocksRaycasts = false;
  auto& player = object.Add<engine::AnimationPlayer>();
  auto& fx = object.Add<FullScreenFx>();
  // The name has to be read before the next line moves the clip away, since the moved-from pointer
  // is empty.
  fx.clip = clip->Name();
  player.AddClip(std::move(clip));
  fx.animation = &player;
  return fx;
}

std::shared_ptr<const engine::AnimationClip> boostClip() {
  // The static is filled by the first call, so all boost objects share one clip. It is const
  // because a change made for one of them would show in the others.
  static const auto clip = [] {
    auto c = std::make_shared<engine::AnimationClip>("BoostFx", BoostLength);
    // A key is time in seconds, value, and the easing towards the next key, which is why the last
    // key has none. The flash reaches full alpha at 0.12 s and is gone by 0.7 s.
    c->AddTrack("Flash", AnimProperty::Alpha, {{0, 0, Easing::OutQuad}, {0.12f, 1, Easing::InQuad}, {0.7f, 0}});
    c->AddTrack("Ring", AnimProperty::Scale, {{0, 0.2f, Easing::OutCubic}, {0.9f, 2.8f}});
    c->AddTrack("Ring", AnimProperty::Alpha, {{0, 1, Easing::InQuad}, {0.9f, 0}});
    c->AddTrack("InnerRing", AnimProperty::Scale, {{0.15f, 0.1f, Easing::OutCubic}, {1.05f, 2.0f}});
    c->AddTrack("InnerRing", AnimProperty::Alpha, {{0.15f, 1, Easing::InQuad}, {1.05f, 0}});
    // The burst has no Alpha track: it grows to 1.1, settles to 0.9 and shrinks to nothing at 1.7
    // s, exactly when the clip ends.
    c->AddTrack("Burst", AnimProperty::Scale,
                {{0, 0, Easing::OutBack}, {0.35f, 1.1f, Easing::InOutSine}, {1.3f, 0.9f, Easing::InBack}, {1.7f, 0}});
    c->AddTrack("Banner", AnimProperty::Scale, {{0.1f, 0, Easing::OutBack}, {0.45f, 1}});
    // Starts from -60, the height at which the builder places the banner, so it does not jump. Y
    // grows downwards, so -110 lifts it by 50.
    c->AddTrack("Banner", AnimProperty::PositionY, {{0.45f, -60, Easing::InQuad}, {1.7f, -110}});
    c->AddTrack("Banner", AnimProperty::Alpha, {{1.3f, 1, Easing::InQuad}, {1.7f, 0}});
    for (int i = 0; i < SparkCount; ++i) {
      // The end points lie on a circle of radius 230 around (0, -60), the centre of the rings.
      // Spark 0 flies to (230, -60) on the right; spark 2, at 90 degrees, flies to about (0, 170),
      // straight down.
      const double angle = 2 * std::numbers::pi * i / SparkCount;
      const auto x = static_cast<float>(230 * std::cos(angle));
      const auto y = static_cast<float>(-60 + 230 * std::sin(angle));
      const std::string name = "Spark" + std::to_string(i);
      c->AddTrack(name, AnimProperty::PositionX, {{0.1f, 0, Easing::OutCubic}, {0.9f, x}});
      c->AddTrack(name, AnimProperty::PositionY, {{0.1f, -60, Easing::OutCubic}, {0.9f, y}});
      // The spark appears while it still rests at the centre, since its movement starts at 0.1 s,
      // and fades out just after it has arrived at 0.9 s.
      c->AddTrack(name, AnimProperty::Alpha, {{0, 0}, {0.1f, 1, Easing::InQuad}, {1.0f, 0}});
    }
    return c;
  }();
  return clip;
}

std::shared_ptr<const engine::AnimationClip> missionFinishedClip() {
  static const auto clip = [] {
    auto c = std::make_shared<engine::AnimationClip>("MissionFinishedFx", MissionFinishedLength);
    // The two keys of value 1 hold the veil from 0.25 s to 1.2 s; it then fades along with the
    // banner.
    c->AddTrack("Veil", AnimProperty::Alpha, {{0, 0, Easing::OutQuad}, {0.25f, 1}, {1.2f, 1, Easing::InQuad}, {1.5f, 0}});
    // The banner starts 700 above the centre, and OutBack carries it slightly past its place
    // before it settles.
    c->AddTrack("Banner", AnimProperty::PositionY, {{0, -700, Easing::OutBack}, {0.45f, 0}});
    // The bump to 1.08 begins at 0.45 s, the moment the drop ends, so it reads as the landing.
    c->AddTrack("Banner", AnimProperty::Scale, {{0.45f, 1, Easing::OutQuad}, {0.6f, 1.08f, Easing::InOutSine}, {0.8f, 1}});
    c->AddTrack("Banner", AnimProperty::Alpha, {{1.2f, 1, Easing::InQuad}, {1.5f, 0}});
    c->AddTrack("Glow", AnimProperty::Scale, {{0.35f, 0, Easing::OutCubic}, {0.7f, 1}});
    c->AddTrack("Glow", AnimProperty::Alpha, {{1.1f, 1, Easing::InQuad}, {1.5f, 0}});
    // The stars are children of the root, not of the banner, so the banner's fade does not reach
    // them and they need their own shrinking exit by 1.5 s.
    for (const char* star : {"StarLeft", "StarRight"}) {
      c->AddTrack(star, AnimProperty::Scale, {{0.4f, 0, Easing::OutBack}, {0.7f, 1}, {1.25f, 1, Easing::InBack}, {1.5f, 0}});
    }
    return c;
  }();
  return clip;
}

std::shared_ptr<const engine::AnimationClip> comboClip() {
  static const auto clip = [] {
    auto c = std::make_shared<engine::AnimationClip>("ComboFx", ComboLength);
    c->AddTrack("Content", AnimProperty::Scale, {{0, 0.3f, Easing::OutBack}, {0.18f, 1.25f, Easing::OutQuad}, {0.3f, 1}});
    // The rise spans the whole clip, while the fade takes only the last 0.35 s, so the words stay
    // readable for most of it.
    c->AddTrack("Content", AnimProperty::PositionY, {{0, 0, Easing::OutCubic}, {ComboLength, -70}});
    c->AddTrack("Content", AnimProperty::Alpha, {{0.55f, 1, Easing::InQuad}, {ComboLength, 0}});
    return c;
  }();
  return clip;
}

}  // namespace

const std::vector<std::string>& FastComboWords() {
  static const std::vector<std::string> words{"Lightning!", "Blazing!", "Too fast!"};
  return words;
}

const std::vector<std::string>& NormalComboWords() {
  static const std::vector<std::string> words{"Nice!", "Combo!", "Great!"};
  return words;
}

engine::PoolTemplate BoostFx() {
  return {FXLayerManager::BoostPoolId, "BoostFx", [](GameObject& object) {
            root(object, boostClip());
            // The zero size is a placeholder: the stretch on the next line makes the flash cover
            // the layer.
            auto& flash = shape(object, "Flash", {0, 0}, {0, 0}, Flash);
            flash.Get<engine::UiRect>()->SetStretch();
            shape(object, "Ring", {0, -60}, {220, 220}, RingColor, "ring");
            shape(object, "InnerRing", {0, -60}, {220, 220}, Color{255, 204, 72, 150}, "ring");
            auto& burst = shape(object, "Burst", {0, -60}, {330, 330}, Color{255, 214, 90, 200}, "star");
            // Turns the burst's image by 90 degrees per second, about 153 degrees over the 1.7 s
            // clip, while the clip itself only scales it.
            burst.Add<RotatingWidget>().rotation = {0, 0, 90};
            for (int i = 0; i < SparkCount; ++i) {
              shape(object, "Spark" + std::to_string(i), {0, -60}, {30, 30}, Spark, "star");
            }
            auto& banner = shape(object, "Banner", {0, -60}, {400, 110}, kit::Accent, "", 26);
            // Both labels are children of the banner, so its scale, rise and fade carry them
            // along.
            kit::AddLocalizedLabel(banner, "Text", "Fx.Boost", {0, -12}, {380, 60}, 46).color = kit::AccentTextColor;
            kit::AddLocalizedLabel(banner, "Detail", "Fx.BoostDetail", {0, 30}, {380, 30}, 20).color =
                kit::AccentTextColor;
          }};
}

engine::PoolTemplate MissionFinishedFx() {
  return {FXLayerManager::MissionFinishedPoolId, "MissionFinishedFx", [](GameObject& object) {
            root(object, missionFinishedClip());
            auto& veil = shape(object, "Veil", {0, 0}, {0, 0}, Veil);
            veil.Get<engine::UiRect>()->SetStretch();
            shape(object, "Glow", {0, 0}, {560, 300}, Glow, "circle");
            auto& banner = shape(object, "Banner", {0, 0}, {460, 140}, kit::Accent, "", 22);
            kit::AddLocalizedLabel(banner, "Text", "MiniGame.TimesUp", {0, 0}, {440, 120}, 48).color =
                kit::AccentTextColor;
            // The banner is 460 by 140, so its top edge is at -70 and its sides at 230 either way.
            // The stars therefore sit on its upper corners, slightly inwards.
            shape(object, "StarLeft", {-205, -72}, {64, 64}, Gold, "star");
            shape(object, "StarRight", {205, -72}, {64, 64}, Gold, "star");
          }};
}

engine::PoolTemplate ComboFx() {
  return {FXLayerManager::ComboPoolId, "ComboFx", [](GameObject& object) {
            root(object, comboClip());
            auto& combo = object.Add<SymbolMatchComboScreenFx>();
            combo.normalText = NormalComboWords();
            combo.fastText = FastComboWords();
            // A node without an image of its own: the clip moves, scales and fades it, and the
            // glow and the words follow as one.
            auto& content = node(object, "Content", {0, 0}, {320, 80});
            // The radius of 35 is half the height of 70, which rounds the ends fully.
            shape(content, "Glow", {0, 0}, {300, 70}, Color{242, 176, 60, 70}, "", 35);
            auto& text = kit::AddLabel(content, "Text", "", {0, 0}, {320, 70}, 44);
            text.color = kit::Accent;
            // The label starts empty. SetCombo needs this reference and the two word lists above
            // to fill it when the effect is played.
            combo.comboText = &text;
          }};
}

}  // namespace varnok::ui::fx_looks
