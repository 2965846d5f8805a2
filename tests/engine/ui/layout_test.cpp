/*
 * Checks how widgets resolve to rectangles and how a scroll view answers input, against numbers
 * worked out by hand. The first two tests call UiRect and Canvas directly. The others build a
 * widget tree in a headless engine and run a frame before they read rectangles, because layout
 * happens there. Input is queued and handled by the frames run afterwards. Y grows downwards, and
 * a canvas whose reference size is left alone shows one unit as one pixel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/linear_layout.h"
#include "engine/ui/scroll_view.h"
#include "ui_fixture.h"

namespace varnok::engine {
namespace {

using testing::UiFixture;

// One row of the table below: the settings of a UiRect and the rectangle they must give. `name` is
// printed when the row fails.
struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Rect expected;
};

// The size is the anchor span times the parent's size, plus sizeDelta; the pivot then decides
// which point of that size sits at the anchor plus the position. In the bottom-right row the
// anchor is (210, 120), the position moves it to (200, 110), and pivot (1, 1) puts the 20 x 20
// rectangle at (180, 90). In the grown row the size is 0.5 x 200 + 10 = 110 by 100 - 20 = 80.
TEST(UiRect, ResolvesAnchorsPivotAndRelativeSize) {
  const Rect parent{10, 20, 200, 100};
  const RectCase cases[] = {
      {"fills the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {10, 20, 200, 100}},
      {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {85, 60, 50, 20}},
      {"bottom-right corner, inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {20, 20}, {180, 90, 20, 20}},
      {"half the parent", {0.25f, 0}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {60, 20, 100, 50}},
      {"relative size grown", {0, 0}, {0.5f, 1}, {0, 0}, {5, 0}, {10, -20}, {15, 20, 110, 80}},
      {"pivot apart from anchor", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 50}, {40, 20}, {90, 60, 40, 20}},
  };
  for (const RectCase& c : cases) {
    UiRect rect;
    rect.SetAnchorMin(c.anchorMin);
    rect.SetAnchorMax(c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetAnchoredPosition(c.position);
    rect.SetSizeDelta(c.sizeDelta);
    EXPECT_EQ(rect.Resolve(parent), c.expected) << c.name;
  }
  UiRect stretched;
  // The insets go left, top, right, bottom: x = 10 + 10, y = 20 + 20, width = 200 - 10 - 30,
  // height = 100 - 20 - 40.
  stretched.SetStretch(10, 20, 30, 40);
  EXPECT_EQ(stretched.Resolve(parent), (Rect{20, 40, 160, 40}));
}

// With matchHeight 0 only the width ratio counts, with 1 only the height ratio. In between the
// blend is geometric: ratios 2 and 1 at 0.5 give sqrt(2), where a linear mix would give 1.5. In
// the last row both ratios are 1, so the weight makes no difference.
TEST(Canvas, ScalesTheReferenceSizeToTheScreen) {
  struct Case {
    int width, height;
    float matchHeight;
    float expected;
  };
  const Case cases[] = {
      {1080, 1920, 0, 2},   {1080, 960, 0, 2},  {1080, 960, 1, 1},
      {1080, 960, 0.5f, std::sqrt(2.0f)},       {540, 960, 0.3f, 1},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.referenceSize = {540, 960};
    canvas.matchHeight = c.matchHeight;
    EXPECT_NEAR(canvas.ScaleFor(c.width, c.height), c.expected, 1e-5) << c.width << "x" << c.height;
  }
  Canvas unscaled;
  EXPECT_EQ(unscaled.ScaleFor(1080, 1920), 1);
}

TEST(UiLayout, ResolvesNestedRectanglesToPixelsHeadless) {
  UiFixture f;
  GameObject& canvasObject = f.MakeCanvas("Canvas");
  canvasObject.Get<Canvas>()->referenceSize = {200, 400};  // 2 pixels per unit on 400 x 800
  GameObject& panel = f.MakeWidget(canvasObject, "Panel", {10, 20, 100, 50});
  GameObject& inset = f.world().Create("Inset", &panel);
  inset.Add<UiRect>().SetStretch(5, 5, 5, 5);
  GameObject& grown = f.MakeWidget(panel, "Grown", {0, 0, 20, 10});
  UiRect& grownRect = *grown.Get<UiRect>();
  grownRect.SetPivot({0.5f, 0.5f});
  grownRect.SetAnchoredPosition({10, 5});  // centre at the panel's corner + (10, 5)
  grownRect.SetScale({2, 2});
  // Children of a scaled widget scale with it, about its pivot.
  GameObject& grownChild = f.MakeWidget(grown, "Child", {0, 0, 10, 5});

  f.host.RunFrames(1);
  EXPECT_EQ(panel.Get<UiRect>()->ScreenRect(), (Rect{20, 40, 200, 100}));
  EXPECT_EQ(panel.Get<UiRect>()->LocalRect(), (Rect{10, 20, 100, 50}));
  // Insets of 5 leave {15, 25, 90, 40} in canvas units, which the canvas doubles.
  EXPECT_EQ(inset.Get<UiRect>()->ScreenRect(), (Rect{30, 50, 180, 80}));
  // Local {10, 20, 20, 10} doubled about its centre (20, 25), then 2 pixels per unit.
  EXPECT_EQ(grownRect.ScreenRect(), (Rect{0, 30, 80, 40}));
  // The widget's scale and the canvas scale multiply: 2 x 2 = 4 pixels for each of the child's 10
  // x 5 units.
  EXPECT_EQ(grownChild.Get<UiRect>()->ScreenRect(), (Rect{0, 30, 40, 20}));

  // Layout follows changes in the next frame.
  panel.Get<UiRect>()->SetAnchoredPosition({0, 0});
  f.host.RunFrames(1);
  EXPECT_EQ(panel.Get<UiRect>()->ScreenRect(), (Rect{0, 0, 200, 100}));
}

TEST(UiLayout, LinearLayoutStacksActiveChildrenAndFitsItsLength) {
  UiFixture f;
  GameObject& canvas = f.MakeCanvas("Canvas");
  GameObject& list = f.MakeWidget(canvas, "List", {0, 0, 100, 0});
  auto& layout = list.Add<LinearLayout>();
  layout.SetSpacing(10);
  layout.SetPadding(5, 3);
  layout.SetFitContent(true);
  GameObject& a = f.MakeWidget(list, "A", {0, 0, 100, 20});
  GameObject& hidden = f.MakeWidget(list, "Hidden", {0, 0, 100, 30});
  GameObject& b = f.MakeWidget(list, "B", {0, 0, 100, 40});
  // An inactive child takes up neither its own length nor a spacing, so B starts at 5 + 20 + 10 =
  // 35.
  hidden.SetActive(false);

  f.host.RunFrames(1);
  EXPECT_EQ(a.Get<UiRect>()->ScreenRect(), (Rect{0, 5, 100, 20}));
  EXPECT_EQ(b.Get<UiRect>()->ScreenRect(), (Rect{0, 35, 100, 40}));
  EXPECT_EQ(list.Get<UiRect>()->ScreenRect().height, 5 + 20 + 10 + 40 + 3);

  // Once active, Hidden takes the place B had and pushes B down by its 30 units and one more
  // spacing of 10, to 75.
  hidden.SetActive(true);
  f.host.RunFrames(1);
  EXPECT_EQ(hidden.Get<UiRect>()->ScreenRect(), (Rect{0, 35, 100, 30}));
  EXPECT_EQ(b.Get<UiRect>()->ScreenRect().y, 75);
  EXPECT_EQ(list.Get<UiRect>()->ScreenRect().height, 5 + 20 + 10 + 30 + 10 + 40 + 3);
}

// A 100 x 100 viewport at (0, 100) over a list of ten 30-unit rows: 200 units to scroll.
struct ScrollFixture : UiFixture {
  // The content is created with height 0 and grows to 300 when the layout fits it to its rows, so
  // the scroll range is known only after a frame. Row i then starts 30 * i units down the content.
  ScrollFixture() {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& viewport = MakeWidget(canvas, "Viewport", {0, 100, 100, 100});
    view = &viewport.Add<ScrollView>();
    GameObject& content = MakeWidget(viewport, "Content", {0, 0, 100, 0});
    content.Add<LinearLayout>().SetFitContent(true);
    for (int i = 0; i < 10; ++i) MakeWidget(content, "Row" + std::to_string(i), {0, 0, 100, 30});
    view->SetContent(content);
    contentRect = content.Get<UiRect>();
  }
  // Both pointers refer to components in the fixture's world and are not owned here.
  ScrollView* view;
  UiRect* contentRect;
};

TEST(ScrollView, DragMovesTheContentWithTheFingerAndClampsAtBothEnds) {
  ScrollFixture f;
  f.view->inertia = false;  // the content stops where the finger lets go
  f.view->SetNormalizedPosition({0, 1});  // before the first layout: applied by it
  f.host.RunFrames(1);
  EXPECT_EQ(f.view->MaxOffset(), (Vec2{0, 200}));
  EXPECT_EQ(f.view->Offset(), (Vec2{0, 200}));
  EXPECT_EQ(f.contentRect->ScreenRect().y, 100 - 200);

  f.view->SetOffset({0, 0});
  f.host.RunFrames(1);
  EXPECT_EQ(f.contentRect->ScreenRect().y, 100);
  // Dragging up by 60 pixels scrolls 60 units, though the first move passed the threshold.
  f.Drag({50, 180}, {50, 120}, 3);
  EXPECT_FLOAT_EQ(f.view->Offset().y, 60);
  EXPECT_FLOAT_EQ(f.contentRect->ScreenRect().y, 40);
  EXPECT_FALSE(f.view->IsDragging());

  // The finger leaves the viewport on the way and the drag still counts. Its 590 pixels are cut to
  // the 200 units there are to scroll, and the drag back is cut at 0 in the same way.
  f.Drag({50, 190}, {50, -400}, 4);
  EXPECT_FLOAT_EQ(f.view->Offset().y, 200);
  f.Drag({50, 110}, {50, 700}, 4);
  EXPECT_FLOAT_EQ(f.view->Offset().y, 0);
  EXPECT_EQ(f.view->Offset().x, 0) << "a vertical view never scrolls sideways";
}

// Drags the list up by `pixels` in `steps` frames, as a finger that lets go while moving.
void Flick(ScrollFixture& f, float pixels, int steps) { f.Drag({50, 190}, {50, 190 - pixels}, steps); }

TEST(ScrollView, ReleasedWhileMovingTheContentGlidesOnAndSlowsDown) {
  ScrollFixture f;
  f.host.RunFrames(1);
  Flick(f, 40, 8);
  const float released = f.view->Offset().y;
  ASSERT_GT(f.view->Velocity().y, 0);
  float previousSpeed = f.view->Velocity().y;
  for (int frame = 0; frame < 30; ++frame) {
    f.host.RunFrames(1);
    // Strictly less, so a glide that keeps its speed for even one frame fails here.
    ASSERT_LT(f.view->Velocity().y, previousSpeed) << "frame " << frame;
    previousSpeed = f.view->Velocity().y;
  }
  EXPECT_GT(f.view->Offset().y, released + 20);
  // After five seconds the speed must be exactly zero, not a small remainder that would keep
  // moving the content.
  f.host.RunFor(5);
  EXPECT_EQ(f.view->Velocity(), (Vec2{0, 0}));
  const float rest = f.view->Offset().y;
  EXPECT_LT(rest, 200) << "this gentle flick comes to rest before the end";
  f.host.RunFrames(10);
  EXPECT_EQ(f.view->Offset().y, rest);
}

TEST(ScrollView, AGlideStopsAtTheEndAndWhenTheViewIsTouched) {
  ScrollFixture f;
  f.host.RunFrames(1);
  // At 40 pixels a frame the glide has enough speed to reach the end, where the offset must stop
  // at 200 and the speed must be cleared.
  Flick(f, 120, 3);
  f.host.RunFor(3);
  EXPECT_FLOAT_EQ(f.view->Offset().y, 200);
  EXPECT_EQ(f.view->Velocity(), (Vec2{0, 0}));

  f.view->SetOffset({0, 0});
  Flick(f, 40, 8);
  // Two frames in, the content is still gliding. The press must stop it in the frame that handles
  // it, and the offset read after that frame is the reference for the rest of the test.
  f.host.RunFrames(2);
  f.Input(InputEvent::Type::PointerDown, {50, 150});
  f.host.RunFrames(1);
  const float caught = f.view->Offset().y;
  f.host.RunFrames(10);
  EXPECT_EQ(f.view->Offset().y, caught);
  f.Input(InputEvent::Type::PointerUp, {50, 150});
  f.host.RunFrames(1);
  EXPECT_EQ(f.view->Offset().y, caught) << "a touch without a drag does not fling";
}

TEST(ScrollView, AFingerThatRestsBeforeLettingGoLeavesTheContentStill) {
  ScrollFixture f;
  f.host.RunFrames(1);
  f.Input(InputEvent::Type::PointerDown, {50, 190});
  f.host.RunFrames(1);
  for (int i = 1; i <= 4; ++i) {
    f.Input(InputEvent::Type::PointerMove, {50, 190 - 15.0f * i});
    f.host.RunFrames(1);
  }
  // The pause must take away the speed of the four moves. Without that, the release would fling
  // the content although the finger was at rest, and the offset would run on from the 60 pixels
  // dragged.
  f.host.RunFor(1);  // held still
  f.Input(InputEvent::Type::PointerUp, {50, 130});
  f.host.RunFrames(1);
  const float released = f.view->Offset().y;
  f.host.RunFrames(30);
  EXPECT_NEAR(f.view->Offset().y, released, 0.5f);
  EXPECT_NEAR(released, 60, 0.5f);
}

TEST(ScrollView, WheelScrollsBySteps) {
  ScrollFixture f;
  f.host.RunFrames(1);
  // One wheel step is 40 units here, so two steps give 80, or 0.4 of the 200 available. The five
  // steps back would lead to 80 - 200 = -120 and are clamped at 0.
  f.Input(InputEvent::Type::Scroll, {50, 150}, -2);  // towards the user: further down the list
  f.host.RunFrames(1);
  EXPECT_FLOAT_EQ(f.view->Offset().y, 80);
  EXPECT_FLOAT_EQ(f.view->NormalizedPosition().y, 0.4f);
  f.Input(InputEvent::Type::Scroll, {50, 150}, 5);
  f.host.RunFrames(1);
  EXPECT_FLOAT_EQ(f.view->Offset().y, 0);
  // The viewport starts at y = 100. The offset is 0 and the wheel turns down the list, so a step
  // taken by mistake would show up as 80 instead of being hidden by the clamp.
  f.Input(InputEvent::Type::Scroll, {50, 50}, -2);  // outside the view
  f.host.RunFrames(1);
  EXPECT_FLOAT_EQ(f.view->Offset().y, 0);
}

TEST(ScrollView, ScrollToBringsARowToTheTopAsFarAsTheContentAllows) {
  ScrollFixture f;
  f.host.RunFrames(1);
  GameObject* row3 = f.world().FindByName("Row3");
  // Row3 starts at 3 x 30 = 90. The offset changes at once, but the row's screen rectangle follows
  // only with the layout of the next frame.
  f.view->ScrollTo(*row3);
  EXPECT_FLOAT_EQ(f.view->Offset().y, 90);
  f.host.RunFrames(1);
  EXPECT_FLOAT_EQ(row3->Get<UiRect>()->ScreenRect().y, 100);
  // Row9 starts at 270, beyond the largest offset of 200.
  f.view->ScrollTo(*f.world().FindByName("Row9"));
  EXPECT_FLOAT_EQ(f.view->Offset().y, 200) << "the last row cannot reach the top";
  f.view->ScrollTo(*f.world().FindByName("Row0"));
  EXPECT_FLOAT_EQ(f.view->Offset().y, 0);
}

// With 60 units of content in a 100-unit view the scroll range is empty, not negative, so an
// 80-pixel drag moves nothing.
TEST(ScrollView, ContentShorterThanTheViewDoesNotScroll) {
  UiFixture f;
  GameObject& canvas = f.MakeCanvas("Canvas");
  GameObject& viewport = f.MakeWidget(canvas, "Viewport", {0, 0, 100, 100});
  auto& view = viewport.Add<ScrollView>();
  GameObject& content = f.MakeWidget(viewport, "Content", {0, 0, 100, 60});
  view.SetContent(content);
  f.host.RunFrames(1);
  f.Drag({50, 90}, {50, 10}, 2);
  EXPECT_EQ(view.Offset(), (Vec2{0, 0}));
  EXPECT_EQ(content.Get<UiRect>()->ScreenRect(), (Rect{0, 0, 100, 60}));
}

}  // namespace
}  // namespace varnok::engine
