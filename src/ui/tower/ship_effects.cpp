/*
 * Builds and animates the pooled effects shown on a ship: the tap indicator, the highlight ring,
 * the highlight frame and the burst. Each template puts an object's parts together, and
 * OnPooledInit brings the indicator and the burst back to their starting state when the pool hands
 * them out again. The first three run until their holder releases them; the burst plays once and
 * returns itself to the pool. Ring and frame get their motion from the shared PulseEffect, as does
 * the indicator's ring.
 */
#include "ui/tower/ship_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "ui/pooled_object_manager.h"
#include "ui/tower/tower_art.h"
#include "util/easing.h"

namespace varnok::ui {
namespace {

constexpr float TwoPi = 2 * std::numbers::pi_v<float>;
constexpr engine::Color IndicatorRing{255, 236, 170, 230};
constexpr engine::Color IndicatorDot{255, 255, 255, 255};
constexpr engine::Color MarkerRing{255, 204, 72, 255};
constexpr engine::Color SparkColor{255, 236, 150, 255};
constexpr engine::Color BurstRing{170, 230, 255, 255};
constexpr engine::Color FrameEdge{255, 204, 72, 230};
constexpr engine::Color FrameInner{69, 64, 59, 255};
constexpr engine::Vec2 FrameSize{80, 50};
constexpr engine::Vec2 MarkerSize{92, 92};
constexpr engine::Vec2 BurstSize{60, 60};
constexpr engine::Vec2 SparkSize{14, 14};
// How far the sparks of a burst fly, in canvas units.
constexpr float SparkReach = 52;

float deltaTime(const engine::Component& component) {
  return static_cast<float>(component.GetWorld().Time().deltaTime);
}

// Clamped before the cast, because converting a float outside the byte's range is undefined.
uint8_t alphaOf(float opacity) {
  return static_cast<uint8_t>(255.0f * std::clamp(opacity, 0.0f, 1.0f));
}

}  // namespace

void PulseEffect::OnUpdate() {
  auto* rect = Object().Get<engine::UiRect>();
  if (rect == nullptr) return;
  elapsed += deltaTime(*this);
  // The frequency is in cycles per second and the amplitude is the share of the size added and
  // taken away: 0.18 swings the scale between 0.82 and 1.18.
  const float wave = std::sin(TwoPi * frequency * elapsed);
  rect->SetScale({1 + amplitude.x * wave, 1 + amplitude.y * wave});
}

const engine::PoolTemplate& ShipTapIndicator::PoolTemplate() {
  // Made on the first call and kept for the program's life, so the returned reference stays valid.
  static const engine::PoolTemplate indicators{
      "ShipTapIndicator", "TapIndicator", [](engine::GameObject& root) {
        root.Add<engine::UiRect>();
        auto& indicator = root.Add<ShipTapIndicator>();
        auto& ring = art::AddShape(root, "Ring", {0.5f, 0.5f}, {0, 0}, Size, IndicatorRing, 0, "ring");
        // The pulse sits on the ring and not on the root, so the dot keeps its size and place()
        // alone controls the root.
        auto& pulse = ring.Object().Add<PulseEffect>();
        pulse.amplitude = {0.18f, 0.18f};
        pulse.frequency = 1.4f;
        auto& dot = art::AddShape(root, "Dot", {0.5f, 0.5f}, {0, 0}, {14, 14}, IndicatorDot, 0, "circle");
        indicator.dot = dot.Object().Get<engine::UiRect>();
      }};
  return indicators;
}

void ShipTapIndicator::OnPooledInit() {
  elapsed = 0;
  // Sets the anchors again because place() moves them to the corner when the indicator hangs
  // outside its ship. This is also where it stays, Lift above the parent's centre, when it follows
  // nothing.
  if (auto* own = Object().Get<engine::UiRect>()) own->SetAnchored({0.5f, 0.5f}, {0, -Lift}, Size);
}

void ShipTapIndicator::OnUpdate() {
  elapsed += deltaTime(*this);
  // The absolute value makes the dot hop upwards only, by at most 4 units, and doubles the rate:
  // 0.9 cycles give 1.8 hops a second.
  if (auto* marker = dot.Get()) marker->SetAnchoredPosition({0, -4 * std::abs(std::sin(TwoPi * 0.9f * elapsed))});
  // Repeated each frame, since the ship and the parent can both move on screen.
  place();
}

// Outside the ship the indicator is placed in its parent's units over the ship's centre on screen.
void ShipTapIndicator::place() {
  auto* own = Object().Get<engine::UiRect>();
  const auto* ship = follow.Get();
  const auto* parent = Object().Parent();
  const auto* parentRect = parent != nullptr ? parent->Get<engine::UiRect>() : nullptr;
  // With no ship to follow the indicator keeps the position from OnPooledInit.
  if (own == nullptr || ship == nullptr || parentRect == nullptr) return;
  const auto& toScreen = parentRect->ToScreen();
  if (toScreen.scale.x == 0 || toScreen.scale.y == 0) return;
  const engine::Vec2 centre = ship->ScreenRect().Center();
  const engine::Rect& area = parentRect->LocalRect();
  own->SetAnchorMin({0, 0});
  own->SetAnchorMax({0, 0});
  // Undoes the parent's transform, then subtracts the corner of its area, because a position
  // anchored at {0, 0} counts from that corner. With scale 2, offset x 100 and an area starting at
  // -50, a centre at pixel 300 gives (300 - 100) / 2 + 50 = 150.
  own->SetAnchoredPosition({(centre.x - toScreen.offset.x) / toScreen.scale.x - area.x,
                            (centre.y - toScreen.offset.y) / toScreen.scale.y - area.y - Lift});
}

const engine::PoolTemplate& ShipHighlightMarker::PoolTemplate() {
  static const engine::PoolTemplate markers{
      "ShipHighlightMarker", "HighlightMarker", [](engine::GameObject& root) {
        root.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, 0}, MarkerSize);
        auto& ring = root.Add<engine::Image>(MarkerRing);
        ring.sprite = "ring";
        // The ring covers the ship, so it must let taps through.
        ring.raycastTarget = false;
        auto& pulse = root.Add<PulseEffect>();
        pulse.amplitude = {0.08f, 0.08f};
        pulse.frequency = 1.2f;
      }};
  return markers;
}

const engine::PoolTemplate& ShipHighlightFrame::PoolTemplate() {
  static const engine::PoolTemplate frames{
      "ShipHighlightFrame", "HighlightFrame", [](engine::GameObject& root) {
        root.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, 0}, FrameSize);
        auto& edge = root.Add<engine::Image>(FrameEdge, 12);
        edge.raycastTarget = false;
        auto& pulse = root.Add<PulseEffect>();
        // Different shares for the same growth: 5 % of 80 and 8 % of 50 are both 4 units, so the
        // frame widens evenly on both axes.
        pulse.amplitude = {0.05f, 0.08f};
        pulse.frequency = 1.1f;
        // The bay shows through, lit faintly gold: only the edge reads as a frame.
        art::AddShape(root, "Inner", {0.5f, 0.5f}, {0, 0}, FrameSize - engine::Vec2{6, 6}, FrameInner, 9);
      }};
  return frames;
}

const engine::PoolTemplate& ShipSpawnBurst::PoolTemplate() {
  static const engine::PoolTemplate bursts{"ShipSpawnBurst", "SpawnBurst", [](engine::GameObject& root) {
                                             root.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, 0}, BurstSize);
                                             auto& burst = root.Add<ShipSpawnBurst>();
                                             burst.ring = &art::AddShape(root, "Ring", {0.5f, 0.5f}, {0, 0},
                                                                         BurstSize, BurstRing, 0, "ring");
                                             for (size_t i = 0; i < burst.sparks.size(); ++i) {
                                               burst.sparks[i] = &art::AddShape(root, "Spark" + std::to_string(i),
                                                                                {0.5f, 0.5f}, {0, 0}, SparkSize,
                                                                                SparkColor, 0, "star");
                                             }
                                           }};
  return bursts;
}

void ShipSpawnBurst::OnPooledInit() {
  elapsed = 0;
  playing = true;
  // Sets the first pose at once; a reused burst would otherwise still have the spread and
  // transparency of its last end.
  show(0);
}

void ShipSpawnBurst::OnUpdate() {
  if (!playing) return;
  elapsed += deltaTime(*this);
  // Capped at 1, so the last frame shows exactly the end pose, fully transparent, however long
  // that frame was.
  const float t = std::min(elapsed / Duration, 1.0f);
  show(t);
  if (t < 1) return;
  // Stopped before the release, so a further update does nothing. Without a pool the burst just
  // stays invisible.
  playing = false;
  if (auto* pools = PooledObjectManager::Instance()) pools->ReleaseObject(Object());
}

void ShipSpawnBurst::show(float t) {
  // The spread starts fast and slows down while the alpha falls evenly. At t = 0.5 the spread is
  // 0.875: the ring's scale is about 1.96, the sparks are 45.5 units out and the alpha is 127.
  const float spread = Ease(Easing::OutCubic, t);
  const uint8_t alpha = alphaOf(1 - t);
  if (auto* shape = ring.Get()) {
    shape->color.a = alpha;
    if (auto* rect = shape->Object().Get<engine::UiRect>()) {
      // The ring grows from 0.3 to 2.2 times its size.
      const float s = 0.3f + 1.9f * spread;
      rect->SetScale({s, s});
    }
  }
  for (int i = 0; i < SparkCount; ++i) {
    auto* spark = sparks[static_cast<size_t>(i)].Get();
    if (spark == nullptr) continue;
    spark->color.a = alpha;
    // Spaces the sparks evenly around the circle, the first one pointing right.
    const float angle = TwoPi * static_cast<float>(i) / SparkCount;
    if (auto* rect = spark->Object().Get<engine::UiRect>()) {
      rect->SetAnchoredPosition({std::cos(angle) * SparkReach * spread, std::sin(angle) * SparkReach * spread});
    }
  }
}

}  // namespace varnok::ui
