// The ship render view: the target's size from the screen and the image, the first frame with a
// camera, and the picture the image draws.
#include <gtest/gtest.h>

#include <vector>

#include "engine/host/headless_host.h"
#include "engine/render/draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "ui/fx/ship_render_view.h"

namespace varnok::ui {
namespace {

// The height follows from screen width * image height / image width, so 540 with a 400x200 image
// gives 540 * 200 / 400 = 270. A zero in the screen width or in either image side yields no size
// at all, which also keeps the division away from a zero image width.
TEST(ShipRenderView, TheTargetIsTheScreensWidthAndKeepsTheImagesProportions) {
  struct Case {
    int screenWidth;
    engine::Vec2 image;
    std::optional<PixelSize> expected;
  };
  const std::vector<Case> cases{
      {540, {400, 200}, PixelSize{540, 270}},
      {1080, {400, 200}, PixelSize{1080, 540}},
      {720, {300, 300}, PixelSize{720, 720}},
      {540, {300, 100}, PixelSize{540, 180}},
      {1000, {3, 1}, PixelSize{1000, 333}},  // the height is cut to whole pixels
      {540, {0, 200}, std::nullopt},
      {540, {400, 0}, std::nullopt},
      {0, {400, 200}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screenWidth << " " << c.image.x << "x" << c.image.y);
    EXPECT_EQ(ShipRenderView::TargetSize(c.screenWidth, c.image), c.expected);
  }
}

// The view is built without a camera first, so the same scene shows both states: nothing to draw,
// then a target that is made and filled within one frame.
TEST(ShipRenderView, TheCameraDrawsIntoTheTargetFromTheFirstFrameItExistsAndTheImageShowsIt) {
  engine::HeadlessHost host{engine::HeadlessOptions{.frameStep = 0.1}};
  host.GetEngine().SetSurfaceSize(540, 960);
  engine::UiSystem ui(host.GetEngine());
  auto& canvas = host.GetWorld().Create("Canvas");
  canvas.Add<engine::Canvas>().referenceSize = {540, 960};
  auto& image = host.GetWorld().Create("ShipImage", &canvas);
  // These sides set the expected target: the surface is 540 wide and the image 2:1, hence 540x270
  // further down.
  image.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, 0}, {400, 200});
  auto& view = image.Add<ShipRenderView>();
  // Draws the whole UI into a fresh list and accepts exactly one target command that refers to the
  // view's own target. A missing command, a second one or a different target all count as not
  // shown.
  const auto shown = [&] {
    engine::DrawList list{540, 960};
    ui.Draw(list);
    std::vector<const engine::DrawTarget*> targets;
    for (const auto& command : list.commands)
      if (const auto* t = std::get_if<engine::DrawTarget>(&command)) targets.push_back(t);
    return targets.size() == 1 && targets[0]->target == view.Target();
  };

  host.RunFrames(3);
  EXPECT_EQ(view.Target(), nullptr) << "no camera yet";
  EXPECT_FALSE(shown());

  auto& camera = host.GetWorld().Create("ShipCamera").Add<ShipStageCamera>();
  camera.shipColor = {10, 200, 30, 255};
  view.camera = &camera;
  // A single frame has to be enough for making the target, handing it to the camera and drawing
  // the ship.
  host.RunFrames(1);
  // Stops the test here on null, because the lines below dereference the target.
  ASSERT_NE(view.Target(), nullptr);
  EXPECT_EQ(camera.Target(), view.Target());
  EXPECT_EQ(view.Target()->Width(), 540);
  EXPECT_EQ(view.Target()->Height(), 270);
  // Counts only quads with both the ship sprite and the camera's colour, so a ship drawn in
  // another tint would not be found.
  const auto shipQuads = [&] {
    int n = 0;
    for (const auto& command : view.Target()->list.commands)
      if (const auto* q = std::get_if<engine::DrawQuad>(&command); q != nullptr && q->sprite == "ship" &&
                                                                   q->color == camera.shipColor)
        ++n;
    return n;
  };
  EXPECT_EQ(shipQuads(), 1) << "the camera drew the ship into the target in that frame";
  EXPECT_TRUE(shown());
  const auto firstTarget = view.Target();
  // If the target's list were not emptied between frames, the one ship quad would have grown to
  // six after these five frames.
  host.RunFrames(5);
  EXPECT_EQ(view.Target(), firstTarget) << "made once";
  EXPECT_EQ(shipQuads(), 1) << "each frame draws the picture anew";
}

}  // namespace
}  // namespace varnok::ui
