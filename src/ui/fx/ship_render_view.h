// The ship render view: an image that shows what a camera draws into an offscreen render target.
// The target is the screen's width wide and as high as keeps the image's proportions; it is made
// in the first frame in which the configured camera exists, and the camera draws into it every
// frame from then on.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "ui/live_ref.h"

namespace varnok::ui {

// Draws a picture of its own into its render target, late in every frame once it has one.
class RenderCamera : public engine::Component {
 public:
  void SetTarget(std::shared_ptr<engine::RenderTarget> renderTarget) { target = std::move(renderTarget); }
  const std::shared_ptr<engine::RenderTarget>& Target() const { return target; }

  void OnLateUpdate() override;

 protected:
  // `list` is cleared and sized to the target; `time` is the seconds this camera has run.
  virtual void Render(engine::DrawList& list, float time) = 0;

 private:
  std::shared_ptr<engine::RenderTarget> target;
  float time = 0;
};

// A ship on a lit stand: a night backdrop with a slowly turning burst, the ship bobbing with its
// jet flickering, and a few twinkling stars.
class ShipStageCamera final : public RenderCamera {
 public:
  std::string shipSprite = "ship";
  engine::Color shipColor{120, 200, 255, 255};

 protected:
  void Render(engine::DrawList& list, float time) override;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

class ShipRenderView final : public engine::Graphic {
 public:
  LiveRef<RenderCamera> camera;

  // screenWidth x (image height / image width x screenWidth), the height cut to whole pixels;
  // none for an image without width or a screen without pixels.
  static std::optional<PixelSize> TargetSize(int screenWidth, engine::Vec2 imageSize);

  const std::shared_ptr<engine::RenderTarget>& Target() const { return target; }

  void OnUpdate() override;
  void Draw(const engine::GraphicContext& context, engine::DrawList& list) const override;

 private:
  std::shared_ptr<engine::RenderTarget> target;
};

}  // namespace varnok::ui
