#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"

namespace varnok::engine {
namespace {

// How quickly the speed estimate follows the finger (per second), and the speed below which a
// glide has ended (canvas units per second).
constexpr float speedSmoothing = 10;
constexpr float restingSpeed = 1;

}  // namespace

void ScrollView::SetContent(GameObject& content) {
  contentId = content.InstanceId();
  MarkLayoutChanged();
}

GameObject* ScrollView::Content() const {
  return contentId != 0 ? GetWorld().Find(contentId) : nullptr;
}

void ScrollView::SetOffset(Vec2 value) {
  velocity = {};
  pendingNormalized.reset();
  setOffset(clamped(value));
}

Vec2 ScrollView::NormalizedPosition() const {
  return {maxOffset.x > 0 ? offset.x / maxOffset.x : 0, maxOffset.y > 0 ? offset.y / maxOffset.y : 0};
}

void ScrollView::SetNormalizedPosition(Vec2 value) {
  const Vec2 v{std::clamp(value.x, 0.0f, 1.0f), std::clamp(value.y, 0.0f, 1.0f)};
  pendingNormalized = v;
  MarkLayoutChanged();
  setOffset({v.x * maxOffset.x, v.y * maxOffset.y});
}

void ScrollView::setOffset(Vec2 value) { ChangeLayoutInput(offset, value); }

Vec2 ScrollView::clamped(Vec2 value) const {
  return {horizontal ? std::clamp(value.x, 0.0f, maxOffset.x) : 0,
          vertical ? std::clamp(value.y, 0.0f, maxOffset.y) : 0};
}

void ScrollView::moveBy(Vec2 units) {
  pendingNormalized.reset();
  setOffset(clamped(offset + units));
}

void ScrollView::ScrollTo(const GameObject& item) {
  const GameObject* content = Content();
  const UiRect* contentRect = content != nullptr ? content->Get<UiRect>() : nullptr;
  const UiRect* itemRect = item.Get<UiRect>();
  if (contentRect == nullptr || itemRect == nullptr) return;
  const Rect& from = contentRect->ScreenRect();
  const Rect& to = itemRect->ScreenRect();
  SetOffset({(to.x - from.x) / pixelsPerUnit.x, (to.y - from.y) / pixelsPerUnit.y});
}

void ScrollView::OnBeginDrag(const PointerEvent& /*event*/) {
  dragging = true;
  velocity = {};
  draggedSinceFrame = {};
}

void ScrollView::OnDrag(const PointerEvent& event) {
  // Content follows the finger: dragging down moves the content down, towards the start.
  const Vec2 units{horizontal ? -event.delta.x / pixelsPerUnit.x : 0,
                   vertical ? -event.delta.y / pixelsPerUnit.y : 0};
  moveBy(units);
  draggedSinceFrame = draggedSinceFrame + units;
}

void ScrollView::OnEndDrag(const PointerEvent& /*event*/) {
  dragging = false;
  draggedSinceFrame = {};
  if (!inertia) velocity = {};
}

void ScrollView::OnScroll(const PointerEvent& event) {
  velocity = {};
  // Wheel away from the user shows what lies above (or, horizontally, to the left).
  const float units = -event.scroll * wheelStep;
  moveBy({vertical ? 0 : units, vertical ? units : 0});
}

void ScrollView::OnPointerDown(const PointerEvent& /*event*/) { velocity = {}; }

void ScrollView::OnDisable() {
  PointerTarget::OnDisable();
  velocity = {};
}

void ScrollView::Advance(double deltaTime) {
  const auto seconds = static_cast<float>(deltaTime);
  if (seconds <= 0) return;
  if (!dragging) {
    glide(seconds);
    return;
  }
  // The finger's speed, smoothed so that one uneven frame does not decide the glide; a finger
  // that rests before letting go brings it down to nothing.
  const Vec2 frameSpeed = draggedSinceFrame * (1 / seconds);
  velocity = velocity + (frameSpeed - velocity) * std::min(1.0f, seconds * speedSmoothing);
  draggedSinceFrame = {};
}

void ScrollView::glide(float seconds) {
  if (velocity == Vec2{}) return;
  moveBy(velocity * seconds);
  velocity = velocity * std::pow(decelerationRate, seconds);
  // An end stops the glide towards it.
  if ((offset.x <= 0 && velocity.x < 0) || (offset.x >= maxOffset.x && velocity.x > 0)) {
    velocity.x = 0;
  }
  if ((offset.y <= 0 && velocity.y < 0) || (offset.y >= maxOffset.y && velocity.y > 0)) {
    velocity.y = 0;
  }
  if (std::hypot(velocity.x, velocity.y) < restingSpeed) velocity = {};
}

void ScrollView::ArrangeContent(const Rect& viewport, const ScreenTransform& toScreen) {
  pixelsPerUnit = {std::abs(toScreen.scale.x) > 0 ? std::abs(toScreen.scale.x) : 1,
                   std::abs(toScreen.scale.y) > 0 ? std::abs(toScreen.scale.y) : 1};
  GameObject* content = Content();
  UiRect* rect = content != nullptr ? content->Get<UiRect>() : nullptr;
  if (rect == nullptr || content->Parent() != &Object()) {
    maxOffset = {};
    offset = {};
    return;
  }
  // Where the content would lie without offset, and the offset that puts its corner on ours.
  Vec2 position = rect->AnchoredPosition();
  if (horizontal) position.x = 0;
  if (vertical) position.y = 0;
  const Rect rest = rect->ResolveAt(viewport, position);
  maxOffset = {std::max(0.0f, rest.width - viewport.width),
               std::max(0.0f, rest.height - viewport.height)};
  if (pendingNormalized) {
    offset = {pendingNormalized->x * maxOffset.x, pendingNormalized->y * maxOffset.y};
    pendingNormalized.reset();
  }
  offset = clamped(offset);
  if (horizontal) rect->SetAnchoredPositionX(viewport.x - rest.x - offset.x);
  if (vertical) rect->SetAnchoredPositionY(viewport.y - rest.y - offset.y);
}

}  // namespace varnok::engine
