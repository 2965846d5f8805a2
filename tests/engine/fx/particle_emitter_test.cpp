/*
 * Steps a particle emitter through frames of fixed length and checks its list of particles and the
 * quads it draws. The emitter sits on a canvas in the host's world, so a frame both moves the
 * particles and sends them through the UI to a recording renderer. The frame step of 1/8 s is
 * exact in binary, so ages add up without rounding and a particle's last frame can be predicted.
 * Randomness comes from a seed given to the emitter.
 */
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "engine/fx/particle_emitter.h"
#include "engine/host/headless_host.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace varnok::engine {
namespace {

// An emitter filling a 100 x 100 canvas at 1 pixel per unit, in frames of 1/8 s.
struct FxFixture {
  // The body runs after all members are built, so the renderer can be handed over here although it
  // is declared after the host.
  explicit FxFixture(ParticleSettings settings, uint32_t seed = 7)
      : host(HeadlessOptions{.frameStep = 0.125}) {
    host.GetEngine().SetRenderer(&renderer);
    // One pixel per unit on 100 x 100 puts the emitter's origin at pixel (50, 50).
    host.GetEngine().SetSurfaceSize(100, 100);
    GameObject& canvas = host.GetWorld().Create("Canvas");
    canvas.Add<Canvas>();
    emitter = &host.GetWorld().Create("Sparks", &canvas).Add<ParticleEmitter>(settings, seed);
  }
  // Collects the quads of the last recorded frame; the commands are variants, and other kinds are
  // skipped.
  std::vector<DrawQuad> Quads() const {
    std::vector<DrawQuad> out;
    for (const auto& c : renderer.Last().commands) {
      if (const auto* q = std::get_if<DrawQuad>(&c)) out.push_back(*q);
    }
    return out;
  }

  HeadlessHost host;
  UiSystem ui{host.GetEngine()};
  RecordingRenderer renderer;
  ParticleEmitter* emitter;
};

TEST(ParticleEmitter, BurstRespectsTheLimitAndParticlesDieAfterTheirLifetime) {
  FxFixture f({.lifetimeMin = 0.5f, .lifetimeMax = 0.5f, .maxParticles = 5});
  f.emitter->Burst(8);
  EXPECT_EQ(f.emitter->Particles().size(), 5u);
  // Three frames make 0.375 s, below the lifetime of 0.5. The fourth reaches 0.5 exactly, and the
  // particles are gone in that frame.
  f.host.RunFrames(3);
  EXPECT_EQ(f.emitter->Particles().size(), 5u);
  f.host.RunFrames(1);
  EXPECT_TRUE(f.emitter->Particles().empty());
  EXPECT_TRUE(f.Quads().empty());
}

TEST(ParticleEmitter, RateEmitsTheOwedParticlesAcrossFrames) {
  // 6 per second over frames of 1/8 s: 0.75 per frame.
  FxFixture f({.ratePerSecond = 6, .lifetimeMin = 100, .lifetimeMax = 100});
  f.emitter->emitting = true;
  // Four frames owe 4 * 0.75 = 3 particles and eight owe 6. The fraction has to be carried from
  // frame to frame, as rounding each one down would never emit anything. With a lifetime of 100 s
  // none dies meanwhile.
  f.host.RunFrames(4);
  EXPECT_EQ(f.emitter->Particles().size(), 3u);
  f.host.RunFrames(4);
  EXPECT_EQ(f.emitter->Particles().size(), 6u);
  f.emitter->emitting = false;
  f.host.RunFrames(8);
  EXPECT_EQ(f.emitter->Particles().size(), 6u);
  f.emitter->Clear();
  EXPECT_TRUE(f.emitter->Particles().empty());
}

TEST(ParticleEmitter, ParticlesFlyWithinTheirConeAndFallWithGravity) {
  // Straight up at 80 units per second, gravity pulling down at 160.
  FxFixture f({.speedMin = 80, .speedMax = 80, .directionDegrees = -90, .spreadDegrees = 0,
               .gravity = {0, 160}});
  f.emitter->Burst(1);
  f.host.RunFrames(4);  // half a second of semi-implicit Euler steps
  const auto& p = f.emitter->Particles().at(0);
  EXPECT_NEAR(p.position.x, 0, 1e-4);
  // Gravity adds 160 * 0.125 = 20 in each frame, so after four the speed of -80 has come down to
  // 0.
  EXPECT_NEAR(p.velocity.y, 0, 1e-4);
  // Velocity is updated before position, so the steps use -60, -40, -20 and 0: their sum times
  // 0.125 is -15. Moving first would use -80 to -20 and end at -25. Up is negative, as y grows
  // downwards.
  EXPECT_NEAR(p.position.y, -80 * 0.5 + 160 * 0.125 * 0.125 * (1 + 2 + 3 + 4), 1e-3);
  EXPECT_LT(p.position.y, 0) << "still above the emitter";
}

TEST(ParticleEmitter, SeedMakesARunRepeatable) {
  const ParticleSettings settings{.lifetimeMin = 0.5f, .lifetimeMax = 2, .speedMin = 10, .speedMax = 90};
  FxFixture a(settings, 42);
  FxFixture b(settings, 42);
  FxFixture c(settings, 43);
  // All three get the same calls, so the seed is the only thing that can make them differ.
  for (auto* f : {&a, &b, &c}) {
    f->emitter->Burst(20);
    f->host.RunFrames(2);
  }
  ASSERT_EQ(a.emitter->Particles().size(), 20u);
  bool differs = false;
  for (size_t i = 0; i < 20; ++i) {
    // Compared without a tolerance, since the same seed and steps must repeat the same arithmetic.
    EXPECT_EQ(a.emitter->Particles()[i].position, b.emitter->Particles()[i].position) << i;
    EXPECT_EQ(a.emitter->Particles()[i].lifetime, b.emitter->Particles()[i].lifetime) << i;
    differs = differs || a.emitter->Particles()[i].position != c.emitter->Particles()[i].position;
    EXPECT_GE(a.emitter->Particles()[i].lifetime, 0.5f);
    EXPECT_LE(a.emitter->Particles()[i].lifetime, 2);
  }
  EXPECT_TRUE(differs) << "another seed, other particles";
}

TEST(ParticleEmitter, DrawsQuadsFromTheCentreThatShrinkAndFade) {
  FxFixture f({.lifetimeMin = 1, .lifetimeMax = 1, .speedMin = 0, .speedMax = 0, .sizeStart = 10,
               .sizeEnd = 2, .colorStart = {200, 100, 0, 255}, .colorEnd = {0, 100, 200, 55},
               .round = true});
  f.emitter->Burst(1);
  f.host.RunFrames(4);  // half its life
  const auto quads = f.Quads();
  ASSERT_EQ(quads.size(), 1u);
  // Half-way from 10 to 2 the size is 6, so centred on 50 the quad runs from 47 to 53.
  EXPECT_EQ(quads[0].rect, (Rect{47, 47, 6, 6}));
  // Each channel is half-way too, alpha included: (255 + 55) / 2 = 155.
  EXPECT_EQ(quads[0].color, (Color{100, 100, 100, 155}));
  EXPECT_EQ(quads[0].cornerRadius, 3) << "round particles";
}

TEST(ParticleEmitter, InactiveEmitterIsFrozen) {
  FxFixture f({.lifetimeMin = 0.5f, .lifetimeMax = 0.5f});
  f.emitter->Burst(3);
  f.emitter->Object().SetActive(false);
  // Ten frames make 1.25 s, more than twice the lifetime, yet an inactive emitter neither ages its
  // particles nor draws them.
  f.host.RunFrames(10);
  EXPECT_EQ(f.emitter->Particles().size(), 3u);
  EXPECT_TRUE(f.Quads().empty());
}

}  // namespace
}  // namespace varnok::engine
