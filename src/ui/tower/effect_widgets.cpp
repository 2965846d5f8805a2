/*
 * Drives small per-frame effects of the tower by writing sizes, positions, scale and alpha to
 * referenced widgets. The detailed bar redraws as soon as a value is set, while the simple bar can
 * ease there over several updates. The flying text plays once from PlayAnim and then hands itself
 * back to the pool. The parallax layer and the arrow keys work from the current scroll position
 * each frame.
 */
#include "ui/tower/effect_widgets.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/ui_system.h"
#include "ui/pooled_object_manager.h"

namespace varnok::ui {
namespace {

float share(float value, float min, float max) {
  // An empty or reversed range counts as full, which also avoids dividing by zero.
  if (max <= min) return 1;
  return std::clamp((value - min) / (max - min), 0.0f, 1.0f);
}

}  // namespace

ProgressBands DetailedProgressBar::Bands(float value, float min, float max, float increment) {
  // Both shares are measured from min, so the increment band includes the main one. In a range of
  // 20 to 60, a value of 30 with an increment of 10 gives 0.25 and 0.5.
  return {share(value, min, max), share(value + increment, min, max)};
}

void DetailedProgressBar::SetBounds(float newMin, float newMax, float newIncrement) {
  min = newMin;
  max = newMax;
  increment = newIncrement;
  apply();
}

void DetailedProgressBar::SetValue(float newValue) {
  value = newValue;
  apply();
}

void DetailedProgressBar::apply() {
  shown = Bands(value, min, max, increment);
  if (auto* band = mainMask.Get()) band->SetSizeDeltaX(shown.main * width);
  if (auto* band = incrementMask.Get()) band->SetSizeDeltaX(shown.increment * width);
}

void SimpleProgressBar::SetProgress(float progress, bool animated) {
  if (!animated) {
    // A running easing must go, or the next update would overwrite the value set here.
    easing.reset();
    shown = target = progress;
    apply();
    return;
  }
  // Setting the same target again during an easing does not restart it, so callers may repeat it
  // every frame. A new target starts from the shown value, so the bar does not jump.
  if (easing && target == progress) return;
  target = progress;
  easing.emplace(shown, progress, duration, curve);
}

void SimpleProgressBar::OnUpdate() {
  if (!easing) return;
  easing->Advance(static_cast<float>(GetWorld().Time().deltaTime));
  shown = static_cast<float>(easing->Value());
  if (easing->Finished()) {
    // Ends on the exact target and not on the easing's last computed value.
    shown = target;
    easing.reset();
  }
  apply();
}

void SimpleProgressBar::apply() {
  // Only the drawn width is clamped; shown itself can leave 0 ... 1 if the progress or the curve
  // does.
  if (auto* fill = mask.Get()) fill->SetSizeDeltaX(width * std::clamp(shown, 0.0f, 1.0f));
}

void FlyingTextUI::PlayAnim(const std::string& text) {
  for (const auto& label : labels) {
    if (auto* shown = label.Get()) shown->text = text;
  }
  if (auto* place = rect.Get()) start = place->AnchoredPosition();
  elapsed = 0;
  playing = true;
  // Applies the first step at once, so a reused text does not keep the scale and zero alpha its
  // last play ended with.
  OnUpdate();
}

// A quick pop to 1.25 and back, a rise that slows down, and a fade over the last 40 %.
void FlyingTextUI::OnUpdate() {
  if (!playing) return;
  elapsed += static_cast<float>(GetWorld().Time().deltaTime);
  // With a Duration of 1.1 s the pop peaks at 0.165 s, is back to normal size at 0.33 s, and the
  // fade starts at 0.66 s; at t = 0.8 alpha is 0.5.
  const float t = std::min(elapsed / Duration, 1.0f);
  if (auto* place = rect.Get()) {
    place->SetAnchoredPosition({start.x, start.y - Rise * Ease(Easing::OutCubic, t)});
    const float pop = t < 0.15f ? EaseBetween(Easing::OutBack, 0.6f, 1.25f, t / 0.15f)
                                : EaseBetween(Easing::InOutSine, 1.25f, 1.0f, std::min((t - 0.15f) / 0.15f, 1.0f));
    place->SetScale({pop, pop});
  }
  if (auto* fade = Object().Get<engine::AlphaGroup>()) fade->alpha = t < 0.6f ? 1.0f : (1.0f - t) / 0.4f;
  if (t < 1) return;
  playing = false;
  // Comes last, since the object belongs to the pool afterwards. Without pools the text just
  // stays, at alpha 0.
  if (auto* pools = PooledObjectManager::Instance()) pools->ReleaseObject(Object());
}

void ParallaxLayer::OnLateUpdate() {
  const auto* followed = reference.Get();
  auto* own = Object().Get<engine::UiRect>();
  if (followed == nullptr || own == nullptr) return;
  // Done in the late update so that it follows scrolling from the same frame: at a factor of 0.2,
  // 300 units of the reference move the layer by 60.
  own->SetAnchoredPositionY(followed->AnchoredPosition().y * factor);
}

void ArrowKeyScroll::OnUpdate() {
  auto* view = scrollView.Get();
  const auto* input = engine::UiSystem::Current();
  if (view == nullptr || input == nullptr) return;
  float direction = 0;
  if (input->IsKeyHeld(engine::ArrowKey::Down)) {
    direction = 1;
  } else if (input->IsKeyHeld(engine::ArrowKey::Up)) {
    direction = -1;
  }
  if (direction == 0) return;
  const auto dt = static_cast<float>(GetWorld().Time().deltaTime);
  engine::Vec2 position = view->NormalizedPosition();
  // The position is a share of the scroll range, so at a speed of 0.5 the whole range takes two
  // seconds, however long the content is.
  position.y = std::clamp(position.y + direction * speed * dt, 0.0f, 1.0f);
  view->SetNormalizedPosition(position);
}

}  // namespace varnok::ui
