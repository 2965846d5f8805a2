/*
 * Turns each request for a burst into a schedule, lets the schedule release its particles over a
 * short time and flies every particle to a target fixed when the request was made. All positions
 * are kept in the layer's units. The pooled object is only the picture of a particle: the flight
 * itself lives in the manager's own list, so a particle without a picture still arrives and runs
 * its callback. An update spawns first and moves afterwards, so a new particle is placed in the
 * frame that spawns it.
 */
#include "ui/tower/hud_particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "ui/pooled_object_manager.h"
#include "ui/ui_manager.h"

namespace varnok::ui {
namespace {

// Anchored at the layer's corner, so an anchored position is a position in the layer's units. The
// image takes no raycasts, so flying particles do not block taps.
const engine::PoolTemplate ParticleTemplate{"HudParticle", "HudParticle", [](engine::GameObject& root) {
                                              root.Add<engine::UiRect>().SetAnchored({0, 0}, {}, {20, 20});
                                              root.Add<engine::Image>().raycastTarget = false;
                                              root.Add<EmptyPoolable>();
                                            }};

float length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

engine::Vec2 turned(engine::Vec2 v, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

void HudParticleManager::OnCreate() { registered = ClaimInstance(*this); }

void HudParticleManager::OnDestroy() {
  if (registered) ReleaseInstance(*this);
}

// The callback is copied into each particle, so a count of 5 runs it five times, once per arrival.
// When nothing is scheduled it does not run at all, so a caller must not rely on it to hand out a
// reward.
void HudParticleManager::SpawnParticles(const HudParticle& particle, engine::Vec2 position, int count,
                                        const std::string& targetId, std::function<void()> callback) {
  engine::Vec2 target;
  if (count <= 0 || !UIManager::Instance().GetPosition(targetId, target)) return;
  schedules.push_back({particle, toLayer(position), toLayer(target), count, 0, 0, 0, std::move(callback)});
}

// The inverse of the layer's transform to the screen: with scale 2 and offset (100, 0) the pixel
// (300, 50) becomes (100, 25). A scale of 0 counts as 1 to avoid dividing by zero; without a layer
// the pixels are used as they are.
engine::Vec2 HudParticleManager::toLayer(engine::Vec2 screen) const {
  const auto* own = layer.Get();
  const auto* rect = own != nullptr ? own->Get<engine::UiRect>() : nullptr;
  if (rect == nullptr) return screen;
  const auto& toScreen = rect->ToScreen();
  const float sx = toScreen.scale.x != 0 ? toScreen.scale.x : 1;
  const float sy = toScreen.scale.y != 0 ? toScreen.scale.y : 1;
  return {(screen.x - toScreen.offset.x) / sx, (screen.y - toScreen.offset.y) / sy};
}

void HudParticleManager::OnUpdate() {
  const auto dt = static_cast<float>(GetWorld().Time().deltaTime);
  for (auto& schedule : schedules) {
    schedule.elapsed += dt;
    spawn(schedule);
  }
  std::erase_if(schedules, [](const Schedule& s) { return s.spawned >= s.count; });
  for (size_t i = 0; i < flying.size();) {
    if (move(flying[i], dt)) {
      ++i;
      continue;
    }
    // The particle leaves the list before its callback runs, so the callback sees a list without
    // it and no reference into the vector is held meanwhile. The index stays put because the next
    // particle has moved into this place.
    Flying arrived = std::move(flying[i]);
    flying.erase(flying.begin() + static_cast<std::ptrdiff_t>(i));
    release(arrived.objectId);
    if (arrived.callback) arrived.callback();
  }
}

// Spawns are spread evenly over the spawn duration: a frame spawns every interval that has passed
// since the last spawn.
void HudParticleManager::spawn(Schedule& schedule) {
  const int missing = schedule.count - schedule.spawned;
  // A single particle is due at once. With a count of 5 the interval is 0.03 s, so a frame of 0.1
  // s spawns 3.
  int n = 1;
  if (schedule.count != 1) {
    const float interval = SpawnDuration / static_cast<float>(schedule.count);
    n = static_cast<int>(std::floor((schedule.elapsed - schedule.lastSpawn) / interval));
  }
  // A long frame may cover more intervals than there are particles left.
  n = std::min(n, missing);
  // Returning before lastSpawn is set lets short frames add up until a whole interval has passed.
  if (n <= 0) return;
  schedule.lastSpawn = schedule.elapsed;
  std::uniform_real_distribution<float> unit(0, 1);
  std::uniform_real_distribution<float> around(0.9f, 1.1f);
  for (int i = 0; i < n; ++i) {
    engine::Vec2 direction;
    if (schedule.count == 1) {
      // A single particle sets off within 60 degrees either side of the target, or straight up
      // when it starts right on it. The particles of a larger burst leave in all directions.
      const engine::Vec2 towards = schedule.target - schedule.from;
      const float distance = length(towards);
      const engine::Vec2 unitTowards = distance > 0 ? towards * (1 / distance) : engine::Vec2{0, -1};
      const float spread = std::numbers::pi_v<float> / 3;
      direction = turned(unitTowards, (unit(random) * 2 - 1) * spread);
    } else {
      const float angle = unit(random) * 2 * std::numbers::pi_v<float>;
      direction = {std::cos(angle), std::sin(angle)};
    }
    Flying particle;
    particle.position = schedule.from;
    particle.target = schedule.target;
    particle.velocity = direction * (Speed * around(random));
    particle.pull = Gravity * around(random);
    particle.sizeFactor = 1 + (schedule.particle.scaleVariation - 1) * unit(random);
    particle.homingDelay = schedule.particle.homingDelay;
    particle.size = schedule.particle.size;
    particle.callback = schedule.callback;
    if (auto* object = takeObject(schedule.particle)) particle.objectId = object->InstanceId();
    flying.push_back(std::move(particle));
    ++schedule.spawned;
  }
}

bool HudParticleManager::move(Flying& particle, float dt) {
  particle.elapsed += dt;
  const engine::Vec2 towards = particle.target - particle.position;
  const float distance = length(towards);
  // Close to the target the direction is zero, because dividing by the tiny distance would blow
  // up.
  const engine::Vec2 e = distance < 0.00001f ? engine::Vec2{} : towards * (1 / distance);
  // The share of homing in the step: 0 until the delay is over, then rising evenly to 1 at
  // HomingEnd. With a delay of 0.15 it is 0.5 at age 0.575. The division is reached only when the
  // delay lies below HomingEnd.
  float k = 1;
  if (particle.elapsed < particle.homingDelay) {
    k = 0;
  } else if (particle.elapsed < HomingEnd) {
    k = (particle.elapsed - particle.homingDelay) / (HomingEnd - particle.homingDelay);
  }
  const engine::Vec2 free = particle.velocity * dt;
  // Blends free flight with a straight step to the target. The pull works as a speed: at full
  // homing, 2000 over 0.016 s moves the particle 32 units.
  const engine::Vec2 step = free + (e * (particle.pull * dt) - free) * k;
  ++particle.updates;
  const float stepLength = length(step);
  // Arrived when the step would cover what is left. The minimum of updates keeps a particle that
  // starts on its target visible for a few frames.
  if (distance * distance <= stepLength * stepLength && particle.updates >= MinimumUpdates) return false;
  particle.position = particle.position + step;
  const float grown =
      particle.sizeFactor * std::min(particle.homingDelay > 0 ? particle.elapsed / particle.homingDelay : 1.0f, 1.0f);
  // Sprites are drawn per pixel size: quarter steps keep a growing particle to a few of them.
  const float drawn = std::ceil(grown * 4) / 4;
  if (auto* object = GetWorld().Find(particle.objectId)) {
    auto* rect = object->Get<engine::UiRect>();
    rect->SetAnchoredPosition(particle.position);
    rect->SetSizeDelta(particle.size * drawn);
    auto* image = object->Get<engine::Image>();
    // The particle fades in as it grows; the clamp is needed because the size factor may exceed 1.
    image->color.a = static_cast<uint8_t>(255 * std::clamp(grown, 0.0f, 1.0f));
  }
  return true;
}

engine::GameObject* HudParticleManager::takeObject(const HudParticle& particle) {
  auto* pools = PooledObjectManager::Instance();
  auto* parent = layer.Get();
  if (pools == nullptr || parent == nullptr) return nullptr;
  auto& object = pools->GetObject(ParticleTemplate);
  object.SetParent(parent);
  auto* rect = object.Get<engine::UiRect>();
  // Parked far outside and fully transparent until the first move gives it its place, size and
  // alpha.
  rect->SetAnchored({0, 0}, {-1000, -1000}, particle.size);
  auto* image = object.Get<engine::Image>();
  image->sprite = particle.sprite;
  image->color = particle.color;
  image->color.a = 0;
  return &object;
}

void HudParticleManager::release(uint64_t objectId) {
  // The picture or the pool may be gone before the particle arrives; then there is nothing to give
  // back.
  auto* object = GetWorld().Find(objectId);
  auto* pools = PooledObjectManager::Instance();
  if (object != nullptr && pools != nullptr) pools->ReleaseObject(*object);
}

}  // namespace varnok::ui
