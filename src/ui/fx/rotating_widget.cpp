#include "ui/fx/rotating_widget.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"

namespace varnok::ui {
namespace {

// Wrapped, so that a widget turning for hours keeps its precision.
float turned(float angle, float step) {
  const float next = std::fmod(angle + step, 360.0f);
  return next < 0 ? next + 360.0f : next;
}

}  // namespace

void RotatingWidget::OnUpdate() {
  const auto dt = static_cast<float>(GetWorld().Time().deltaTime);
  angles = {turned(angles.x, rotation.x * dt), turned(angles.y, rotation.y * dt), turned(angles.z, rotation.z * dt)};
  if (auto* image = Object().Get<engine::Image>()) image->rotation = angles.z;
}

}  // namespace varnok::ui
