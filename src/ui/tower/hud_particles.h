// HudParticleManager: reward particles that burst from a point of the screen and home in on a
// control of the head-up display (the credits display, say), found by its interface id. Every
// frame it first spawns what the schedules make due, then moves the particles; a particle that
// arrives runs its callback once and goes back to the pool.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "ui/live_ref.h"

namespace varnok::ui {

// What a particle looks like and how it flies.
struct HudParticle {
  std::string sprite = "circle";
  engine::Color color{255, 214, 90, 255};
  engine::Vec2 size{22, 22};
  float homingDelay = 0.15f;
  // The largest size factor a particle may get (1: all the same size).
  float scaleVariation = 1.4f;
};

class HudParticleManager final : public engine::Component,
                                 public engine::InstanceSlot<HudParticleManager> {
 public:
  static constexpr float Speed = 600;
  static constexpr float Gravity = 2000;
  static constexpr float SpawnDuration = 0.15f;
  // Homing grows from the particle's delay to full at this age.
  static constexpr float HomingEnd = 1;
  static constexpr int MinimumUpdates = 4;

  // The layer the particles are drawn in; positions are in its units.
  ObjectRef layer;

  // Nothing is scheduled when no visible control is registered under `targetId`. `position` is in
  // screen pixels.
  void SpawnParticles(const HudParticle& particle, engine::Vec2 position, int count,
                      const std::string& targetId, std::function<void()> callback = {});

  int FlyingCount() const { return static_cast<int>(flying.size()); }
  int ScheduledCount() const { return static_cast<int>(schedules.size()); }

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  struct Schedule {
    HudParticle particle;
    engine::Vec2 from;
    engine::Vec2 target;
    int count = 0;
    int spawned = 0;
    float elapsed = 0;
    float lastSpawn = 0;
    std::function<void()> callback;
  };
  struct Flying {
    uint64_t objectId = 0;
    engine::Vec2 position;
    engine::Vec2 target;
    engine::Vec2 velocity;
    float pull = 0;
    float sizeFactor = 1;
    float homingDelay = 0.15f;
    float elapsed = 0;
    int updates = 0;
    engine::Vec2 size;
    std::function<void()> callback;
  };

  void spawn(Schedule& schedule);
  // False once the particle has arrived.
  bool move(Flying& particle, float dt);
  engine::Vec2 toLayer(engine::Vec2 screen) const;
  engine::GameObject* takeObject(const HudParticle& particle);
  void release(uint64_t objectId);

  std::vector<Schedule> schedules;
  std::vector<Flying> flying;
  std::mt19937 random{20240517};
  bool registered = false;
};

}  // namespace varnok::ui
