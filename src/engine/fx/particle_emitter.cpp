/*
 * Simulates short-lived particles and draws the visible ones as quads. Advance moves the particles
 * it has, drops the expired ones and only then emits what the rate owes, through Burst, which
 * enforces the limit, and emitOne, which picks the random values. Draw changes no state: it
 * derives colour and size from age over lifetime.
 */
#include "engine/fx/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varnok::engine {
namespace {

uint8_t mix(uint8_t a, uint8_t b, float t) {
  // The float difference may be negative, so a channel can fall as well as rise: 255 to 0 at t =
  // 0.5 gives 127.5, rounded to 128.
  return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
}

}  // namespace

ParticleEmitter::ParticleEmitter(ParticleSettings settings, uint32_t seed)
    : settings(settings), random(seed) {
  raycastTarget = false;
}

// From the engine's raw output rather than std::uniform_real_distribution, whose results differ
// between standard libraries: a seed must give the same particles everywhere.
float ParticleEmitter::uniform(float min, float max) {
  // The upper 24 bits fit a float exactly, so unit stays below 1.
  const float unit = static_cast<float>(random() >> 8) / static_cast<float>(1u << 24);
  return min + (max - min) * unit;
}

// Takes angle, speed and lifetime from the sequence in this order; another order would change what
// a given seed produces.
void ParticleEmitter::emitOne() {
  // Half to either side: -90 with a spread of 60 gives -120 to -60.
  const float spread = settings.spreadDegrees / 2;
  const float degrees = settings.directionDegrees + uniform(-spread, spread);
  const float radians = degrees * std::numbers::pi_v<float> / 180;
  const float speed = uniform(settings.speedMin, settings.speedMax);
  const float lifetime = std::max(uniform(settings.lifetimeMin, settings.lifetimeMax), 0.0f);
  particles.push_back({{0, 0}, {std::cos(radians) * speed, std::sin(radians) * speed}, 0, lifetime});
}

void ParticleEmitter::Burst(int count) {
  // A limit lowered below the current count gives no room rather than a negative one.
  const int room = std::max(0, settings.maxParticles - static_cast<int>(particles.size()));
  for (int i = std::min(count, room); i > 0; --i) emitOne();
}

void ParticleEmitter::Clear() {
  particles.clear();
  rateCarry = 0;
}

void ParticleEmitter::Advance(double deltaTime) {
  const float dt = static_cast<float>(std::max(0.0, deltaTime));
  for (Particle& p : particles) {
    p.age += dt;
    // Velocity comes first, so the move already includes this step's gravity.
    p.velocity = p.velocity + settings.gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!emitting || !(settings.ratePerSecond > 0)) {
    rateCarry = 0;
    return;
  }
  // The fraction is carried over: 6 per second with steps of 0.25 s emits 1, keeps 0.5, then emits
  // 2.
  rateCarry += settings.ratePerSecond * deltaTime;
  const double whole = std::floor(rateCarry);
  rateCarry -= whole;
  // Capped before the cast, because a huge double does not fit an int.
  Burst(static_cast<int>(std::min(whole, static_cast<double>(settings.maxParticles))));
}

void ParticleEmitter::Draw(const GraphicContext& context, DrawList& list) const {
  if (particles.empty()) return;
  const Vec2 origin = context.localRect.Center();
  for (const Particle& p : particles) {
    // A zero lifetime counts as fully aged, which avoids dividing by zero.
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1;
    const Color c{mix(settings.colorStart.r, settings.colorEnd.r, t),
                  mix(settings.colorStart.g, settings.colorEnd.g, t),
                  mix(settings.colorStart.b, settings.colorEnd.b, t),
                  mix(settings.colorStart.a, settings.colorEnd.a, t)};
    const Color faded = Faded(c, context.alpha);
    if (faded.a == 0) continue;
    const float size = settings.sizeStart + (settings.sizeEnd - settings.sizeStart) * t;
    const Vec2 centre = origin + p.position;
    const Rect local{centre.x - size / 2, centre.y - size / 2, size, size};
    const Rect screen = context.toScreen.Apply(local);
    list.commands.emplace_back(DrawQuad{screen, faded, settings.round ? screen.width / 2 : 0, ""});
  }
}

}  // namespace varnok::engine
