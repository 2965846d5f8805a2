/*
 * Builds a progress bar out of a track, a mask and a fill, and animates its width and
 * transparency. build wires the parts for the pool template. SetSize and SetProgress then set the
 * rectangles directly, while FadeIn and FadeOut only note a target that OnUpdate moves towards
 * frame by frame. The bar is invisible when taken, so a user has to call FadeIn to see it.
 */
#include "ui/tower/ship_progress_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"

namespace varnok::ui {
namespace {

constexpr engine::Color TrackColor{10, 14, 30, 200};
constexpr engine::Color FillColor{110, 230, 120, 255};
constexpr engine::Vec2 BarSize{60, 10};
constexpr engine::Vec2 FillSize{56, 6};
constexpr float Inset = 2;

}  // namespace

void ShipProgressBar::build(engine::GameObject& root) {
  auto& world = root.GetWorld();
  auto& barRect = root.Add<engine::UiRect>();
  barRect.SetAnchored({0.5f, 0.5f}, {0, 0}, BarSize);
  root.Add<engine::Image>(TrackColor, 5).raycastTarget = false;
  auto& group = root.Add<engine::AlphaGroup>(0.0f);
  group.blocksRaycasts = false;

  auto& maskObject = world.Create("Mask", &root);
  auto& maskRect = maskObject.Add<engine::UiRect>();
  maskRect.SetAnchored({0, 0.5f}, {Inset, 0}, {0, FillSize.y});
  // Pivot on the left edge, so that a wider mask grows to the right and the fill inside it stays
  // put.
  maskRect.SetPivot({0, 0.5f});
  maskObject.Add<engine::Mask>();

  auto& fillObject = world.Create("Fill", &maskObject);
  auto& fillRect = fillObject.Add<engine::UiRect>();
  fillRect.SetAnchored({0, 0.5f}, {0, 0}, FillSize);
  fillRect.SetPivot({0, 0.5f});
  fillObject.Add<engine::Image>(FillColor, 3).raycastTarget = false;

  auto& bar = root.Add<ShipProgressBar>();
  bar.bar = &barRect;
  bar.mask = &maskRect;
  bar.fill = &fillRect;
  bar.group = &group;
  // Both margins come to {4, 4}: 60 - 56 and 10 - 6.
  bar.maskMargin = BarSize - engine::Vec2{FillSize.x, FillSize.y};
  bar.fillMargin = BarSize - FillSize;
}

const engine::PoolTemplate& ShipProgressBar::PoolTemplate() {
  static const engine::PoolTemplate bars{"ShipProgressBar", "ProgressBar", build};
  return bars;
}

void ShipProgressBar::SetSize(engine::Vec2 size) {
  if (!bar || !mask || !fill) return;
  bar->SetSizeDelta(size);
  fill->SetSizeDelta(size - fillMargin);
  mask->SetSizeDeltaY(size.y - maskMargin.y);
  // The mask's width depends on the fill's, so it is worked out again: at size {100, 14} the fill
  // is 96 wide, and half progress gives a mask of 48.
  SetProgress(progress);
}

void ShipProgressBar::SetProgress(float value) {
  // NaN is caught first because clamp would let it through.
  progress = std::isnan(value) ? 0 : std::clamp(value, 0.0f, 1.0f);
  // In whole canvas units (a pixel of the reference screen): most frames then change no bar.
  if (mask && fill) mask->SetSizeDeltaX(std::round(fill->SizeDelta().x * progress));
}

void ShipProgressBar::FadeIn() { fadeTo(1); }

void ShipProgressBar::FadeOut() { fadeTo(0); }

void ShipProgressBar::fadeTo(float target) {
  fading = true;
  // Starting from the present transparency keeps a fade that turns round midway from jumping.
  fadeFrom = Alpha();
  fadeTarget = target;
  fadeElapsed = 0;
}

void ShipProgressBar::OnUpdate() {
  if (!fading || !group) return;
  fadeElapsed += static_cast<float>(GetWorld().Time().deltaTime);
  // An easingTime of 0 or less ends the fade in this frame and avoids the division.
  const float t = easingTime > 0 ? fadeElapsed / easingTime : 1;
  group->alpha = EaseBetween(easingType, fadeFrom, fadeTarget, t);
  if (t < 1) return;
  // Cleared before the callbacks run, so a fade started by one of them is not cancelled here.
  fading = false;
  // A finished fade-in ends near 1 and so runs no callbacks.
  if (group->alpha < FadedOut) fadeOutCallbacks.Call();
}

void ShipProgressBar::OnPooledInit() {
  fading = false;
  if (group) group->alpha = 0;
  SetProgress(0);
}

void ShipProgressBar::OnPooledRelease() {
  fading = false;
  // Dropped so that the next ship to take this bar does not run the callbacks of the last one.
  fadeOutCallbacks = {};
}

}  // namespace varnok::ui
