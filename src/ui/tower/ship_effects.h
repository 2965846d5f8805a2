// The pooled effects a ship shows around itself, drawn from generated shapes: the pulsing frame of
// a ship waiting for its tap, the bobbing tap indicator over it, the tutorial's highlight ring and
// the burst of a ship just bought. Each animates itself while shown; a ship without one pays
// nothing for it in a frame.
#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object_pool.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "ui/live_ref.h"

namespace varnok::ui {

// Scales its object's rectangle by 1 + amplitude x a wave of `frequency` cycles a second.
class PulseEffect final : public engine::Component {
 public:
  engine::Vec2 amplitude{0.1f, 0.1f};
  float frequency = 1;

  void OnEnable() override { elapsed = 0; }
  void OnUpdate() override;

 private:
  float elapsed = 0;
};

// The marker over a ship that waits for its tap: a ring that swells and a dot that bobs above the
// ship. Placed in a container apart from the ship, it follows the ship's rectangle on screen.
class ShipTapIndicator final : public engine::Component, public engine::IPoolable {
 public:
  static constexpr engine::Vec2 Size{40, 40};
  // How far above the ship's centre it hovers, in canvas units.
  static constexpr float Lift = 34;

  static const engine::PoolTemplate& PoolTemplate();

  // The ship's rectangle; unset when the indicator sits on the ship itself.
  LiveRef<engine::UiRect> follow;
  LiveRef<engine::UiRect> dot;

  // Taken: on the ship's centre, until a followed rectangle places it elsewhere.
  void OnPooledInit() override;
  void OnPooledRelease() override { follow = nullptr; }
  void OnUpdate() override;

 private:
  void place();

  float elapsed = 0;
};

// The ring the tutorial puts around a ship it points at.
struct ShipHighlightMarker {
  static const engine::PoolTemplate& PoolTemplate();
};

// The pulsing gold frame under a real ship without crew that waits at its dock for a tap.
struct ShipHighlightFrame {
  static const engine::PoolTemplate& PoolTemplate();
};

// A ring that widens and fades with sparks flying out: a ship has just been bought. Taken from the
// pool it plays from the start; once played it returns itself to the pool.
class ShipSpawnBurst final : public engine::Component, public engine::IPoolable {
 public:
  static constexpr float Duration = 0.7f;
  static constexpr int SparkCount = 6;

  static const engine::PoolTemplate& PoolTemplate();

  LiveRef<engine::Image> ring;
  std::array<LiveRef<engine::Image>, SparkCount> sparks;

  bool IsPlaying() const { return playing; }

  void OnPooledInit() override;
  void OnPooledRelease() override { playing = false; }
  void OnUpdate() override;

 private:
  void show(float t);

  float elapsed = 0;
  bool playing = false;
};

}  // namespace varnok::ui
