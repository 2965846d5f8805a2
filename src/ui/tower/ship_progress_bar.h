// ShipProgressBar: the bar under an unloading ship, taken from the scene's pool while the ship
// unloads. A mask as wide as the unloading has come shows the fill inside it; a transparency
// group fades the bar in when the unloading starts and out when it ends, and a bar that has faded
// out runs its callbacks (the ship then gives it back to the pool).
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object_pool.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/ui_rect.h"
#include "ui/callback_list.h"
#include "ui/live_ref.h"
#include "util/easing.h"

namespace varnok::ui {

class ShipProgressBar final : public engine::Component, public engine::IPoolable {
 public:
  // Below this transparency a fade-out counts as ended.
  static constexpr float FadedOut = 0.1f;

  static const engine::PoolTemplate& PoolTemplate();

  float easingTime = 0.25f;
  Easing easingType = Easing::OutQuad;
  LiveRef<engine::UiRect> bar;
  LiveRef<engine::UiRect> mask;
  LiveRef<engine::UiRect> fill;
  LiveRef<engine::AlphaGroup> group;
  // Run, once each, when a fade-out ends.
  CallbackList fadeOutCallbacks;

  // The bar's size; the mask and the fill keep the margins they had to the bar when it was made.
  void SetSize(engine::Vec2 size);
  // The mask's width = the fill's width x progress.
  void SetProgress(float progress);
  // From the transparency of the moment to opaque, or to fully transparent, over easingTime.
  void FadeIn();
  void FadeOut();
  float Alpha() const { return group ? group->alpha : 0; }
  bool IsFading() const { return fading; }
  bool FadingOut() const { return fading && fadeTarget == 0; }

  void OnUpdate() override;
  // Taken: fully transparent, with no fade running and no callbacks.
  void OnPooledInit() override;
  void OnPooledRelease() override;

 private:
  static void build(engine::GameObject& root);
  void fadeTo(float target);

  // The margins of mask and fill to the bar, measured when the bar was made.
  engine::Vec2 maskMargin{};
  engine::Vec2 fillMargin{};
  float progress = 0;
  bool fading = false;
  float fadeFrom = 0;
  float fadeTarget = 0;
  float fadeElapsed = 0;
};

}  // namespace varnok::ui
