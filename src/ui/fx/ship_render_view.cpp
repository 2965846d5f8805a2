/*
 * Shows a small animated scene as an image by way of an offscreen target that the view and its
 * camera share. The view waits in OnUpdate until its camera is active and a size can be worked
 * out, then makes the target once and hands it over. From then on the camera rewrites the target's
 * draw list late in each frame, and the view's Draw only adds one command that places the target
 * on screen.
 */
#include "ui/fx/ship_render_view.h"

#include <array>
#include <cmath>

#include "engine/host/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"

namespace varnok::ui {
namespace {

using engine::Color;
using engine::DrawQuad;
using engine::Rect;

Rect centred(float x, float y, float w, float h) { return {x - w / 2, y - h / 2, w, h}; }

// Clamped before the cast, because a value such as 260 would otherwise wrap round to 4.
uint8_t channel(float value) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(value, 0.0f), 255.0f))); }

}  // namespace

void RenderCamera::OnLateUpdate() {
  // The clock stands still until there is a target, so the animation starts from its beginning.
  if (!target) return;
  time += static_cast<float>(GetWorld().Time().deltaTime);
  // Render only appends, so without this the list would grow by a whole picture every frame.
  target->list.Clear();
  Render(target->list, time);
}

void ShipStageCamera::Render(engine::DrawList& list, float time) {
  const auto w = static_cast<float>(list.width);
  const auto h = static_cast<float>(list.height);
  auto& out = list.commands;
  // The backdrop darkens upwards in bands.
  constexpr int Bands = 6;
  for (int i = 0; i < Bands; ++i) {
    // Runs from 0 in the top band to 1 in the bottom one, so the colour goes from (14, 18, 44) to
    // (34, 42, 84).
    const float share = static_cast<float>(i) / (Bands - 1);
    const Color band{channel(14 + 20 * share), channel(18 + 24 * share), channel(44 + 40 * share), 255};
    // The extra pixel of height makes neighbouring bands overlap, so fractional edges leave no
    // gap.
    out.emplace_back(DrawQuad{{0, h * static_cast<float>(i) / Bands, w, h / Bands + 1}, band});
  }
  const float side = std::fmin(w, h);
  out.emplace_back(DrawQuad{centred(w / 2, h * 0.5f, side * 1.1f, side * 1.1f), {242, 176, 60, 40}, 0, "star",
                            time * 20});
  // The stand and the light pool it throws.
  out.emplace_back(DrawQuad{centred(w / 2, h * 0.84f, w * 0.8f, h * 0.3f), {150, 80, 170, 90}, 0, "circle"});
  out.emplace_back(DrawQuad{centred(w / 2, h * 0.82f, w * 0.5f, h * 0.09f), {112, 124, 160, 255}, 0, "circle"});
  // Each star is its x and y as shares of the target, then a phase that keeps the stars from
  // twinkling in step.
  constexpr std::array<std::array<float, 3>, 5> stars{
      {{0.12f, 0.18f, 0}, {0.85f, 0.12f, 1.3f}, {0.7f, 0.35f, 2.1f}, {0.2f, 0.6f, 0.7f}, {0.92f, 0.62f, 2.8f}}};
  for (const auto& [x, y, phase] : stars) {
    // Stays between 0 and 1, which gives an alpha from 80 to 250.
    const float twinkle = 0.5f + 0.5f * std::sin(time * 3 + phase);
    out.emplace_back(DrawQuad{centred(w * x, h * y, side * 0.05f, side * 0.05f),
                              {220, 225, 255, channel(80 + 170 * twinkle)}, 0, "star"});
  }
  const float bob = std::sin(time * 2) * h * 0.03f;
  // The height limit keeps the ship inside a wide, low target: at 1000 by 300 it is 330 wide
  // rather than 420.
  const float shipW = std::fmin(w * 0.42f, h * 1.1f);
  const float shipH = shipW * 0.55f;
  const float shipY = h * 0.5f + bob;
  const float flicker = 0.8f + 0.2f * std::sin(time * 23);
  // Added before the ship, whose left end then covers part of the jet. The flicker scales it
  // between 0.6 and 1.
  out.emplace_back(DrawQuad{centred(w / 2 - shipW * 0.48f, shipY, shipH * 0.45f * flicker, shipH * 0.25f * flicker),
                            {255, 170, 60, 230}, 0, "circle"});
  out.emplace_back(DrawQuad{centred(w / 2, shipY, shipW, shipH), shipColor, 0, shipSprite});
}

std::optional<PixelSize> ShipRenderView::TargetSize(int screenWidth, engine::Vec2 imageSize) {
  // Written as a negated comparison so that a NaN size is refused as well.
  if (screenWidth < 1 || !(imageSize.x > 0) || !(imageSize.y > 0)) return std::nullopt;
  const auto height = static_cast<int>(imageSize.y / imageSize.x * static_cast<float>(screenWidth));
  // A very flat image can cut down to no rows: 1000 by 0.5 on a 1080 wide screen gives 0.54, hence
  // 0.
  if (height < 1) return std::nullopt;
  return PixelSize{screenWidth, height};
}

void ShipRenderView::OnUpdate() {
  if (target) return;
  auto* eye = camera.Get();
  if (eye == nullptr || !eye->IsActiveAndEnabled()) return;
  // Before its first layout the image's size is what its rectangle asks for.
  const auto* rect = Object().Get<engine::UiRect>();
  engine::Vec2 imageSize;
  if (rect != nullptr) {
    imageSize = rect->LocalRect().width > 0 ? engine::Vec2{rect->LocalRect().width, rect->LocalRect().height}
                                            : rect->SizeDelta();
  }
  const auto size = TargetSize(engine::Engine::Current().SurfaceWidth(), imageSize);
  if (!size) return;
  // Made once and kept, so a later change of the screen or image size does not alter it. Until
  // this point is reached, each frame tries again.
  target = std::make_shared<engine::RenderTarget>(size->width, size->height);
  eye->SetTarget(target);
}

void ShipRenderView::Draw(const engine::GraphicContext& context, engine::DrawList& list) const {
  if (!target) return;
  const Color tint = Faded(color, context.alpha);
  if (tint.a == 0) return;
  list.commands.emplace_back(engine::DrawTarget{context.screenRect, tint, target});
}

}  // namespace varnok::ui
