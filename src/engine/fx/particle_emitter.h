// ParticleEmitter: simple particles for effects, drawn as small square (or round) quads in the
// widget tree where the emitter sits. Particles start at the centre of the emitter's rectangle,
// fly with a random speed and direction, fall with gravity and fade from one colour to another
// over their life; they move in the emitter's own units, so they follow the emitter. The random
// sequence comes from a seed, so a run is repeatable.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/ui/animated_component.h"
#include "engine/ui/graphic.h"

namespace varnok::engine {

struct ParticleSettings {
  float ratePerSecond = 0;  // continuous emission while emitting
  float lifetimeMin = 1;    // seconds
  float lifetimeMax = 1;
  float speedMin = 100;     // canvas units per second
  float speedMax = 100;
  float directionDegrees = -90;  // 0 is to the right, -90 up (y grows downwards)
  float spreadDegrees = 360;     // the cone around that direction
  Vec2 gravity{0, 0};            // canvas units per second squared
  float sizeStart = 8;           // canvas units
  float sizeEnd = 8;
  Color colorStart{255, 255, 255, 255};
  Color colorEnd{255, 255, 255, 0};
  bool round = false;
  int maxParticles = 256;  // emission beyond this is dropped
};

class ParticleEmitter : public Graphic, public IAnimatedComponent {
 public:
  struct Particle {
    Vec2 position;  // from the emitter's centre, canvas units
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
  };

  explicit ParticleEmitter(ParticleSettings settings = {}, uint32_t seed = 1);

  ParticleSettings settings;
  // Continuous emission at the configured rate.
  bool emitting = false;

  // Emits `count` particles at once (up to the particle limit).
  void Burst(int count);
  void Clear();

  const std::vector<Particle>& Particles() const { return particles; }

  void Advance(double deltaTime) override;
  void Draw(const GraphicContext& context, DrawList& list) const override;

 private:
  float uniform(float min, float max);
  void emitOne();

  std::mt19937 random;
  std::vector<Particle> particles;
  double rateCarry = 0;  // fractional particles owed by the rate
};

}  // namespace varnok::engine
