/*
 * Builds small widget trees, runs frames on a headless host and inspects the draw list that the
 * renderer received last. The helpers reduce that list to its quads, its texts or a string of
 * command kinds, so a test can check paint order, colours and clip nesting. Trees are changed
 * between frames, and the following frame's list must show the change.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/ui/alpha_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace varnok::engine {
namespace {

using testing::UiFixture;

// Copies the quads out in command order, so an index into the result is a position in the paint
// order among quads.
std::vector<DrawQuad> quads(const DrawList& list) {
  std::vector<DrawQuad> out;
  for (const auto& c : list.commands) {
    if (const auto* q = std::get_if<DrawQuad>(&c)) out.push_back(*q);
  }
  return out;
}

std::vector<DrawText> texts(const DrawList& list) {
  std::vector<DrawText> out;
  for (const auto& c : list.commands) {
    if (const auto* t = std::get_if<DrawText>(&c)) out.push_back(*t);
  }
  return out;
}

// The command kinds in order: Q quad, T text, [ push clip, ] pop clip.
std::string shape(const DrawList& list) {
  std::string s;
  // The variant's index picks the letter, so the literal must follow the order of the alternatives
  // in the command type. Reordering them would silently change the meaning of the expected
  // strings.
  for (const auto& c : list.commands) s += "QT[]"[c.index()];
  return s;
}

TEST(UiDraw, CanvasesPaintInSortOrderAndTreeOrder) {
  UiFixture f;
  // Created first but with the higher sort order, so its red quad must come last, after the two
  // quads of Bottom.
  GameObject& top = f.MakeCanvas("Top", 2);
  GameObject& bottom = f.MakeCanvas("Bottom", 1);
  f.MakeWidget(top, "Red", {0, 0, 10, 10}).Add<Image>(Color{255, 0, 0, 255});
  GameObject& panel = f.MakeWidget(bottom, "Panel", {0, 0, 50, 50});
  panel.Add<Image>(Color{0, 255, 0, 255});
  f.MakeWidget(panel, "Blue", {0, 0, 10, 10}).Add<Image>(Color{0, 0, 255, 255});
  GameObject& hidden = f.MakeWidget(bottom, "Hidden", {0, 0, 10, 10});
  hidden.Add<Image>(Color{9, 9, 9, 255});
  hidden.SetActive(false);
  f.host.RunFrames(1);

  const auto drawn = quads(f.renderer.Last());
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].color, (Color{0, 255, 0, 255}));
  EXPECT_EQ(drawn[1].color, (Color{0, 0, 255, 255}));
  EXPECT_EQ(drawn[2].color, (Color{255, 0, 0, 255}));
  EXPECT_EQ(f.renderer.Last().width, UiFixture::Width);
}

TEST(UiDraw, AlphaGroupsMultiplyAndHideAtZero) {
  UiFixture f;
  GameObject& canvas = f.MakeCanvas("Canvas");
  GameObject& outer = f.MakeWidget(canvas, "Outer", {0, 0, 100, 100});
  auto& outerGroup = outer.Add<AlphaGroup>(0.5f);
  GameObject& inner = f.MakeWidget(outer, "Inner", {0, 0, 50, 50});
  inner.Add<AlphaGroup>(0.5f);
  inner.Add<Image>(Color{10, 20, 30, 200});
  inner.Add<Text>("Hi");
  f.host.RunFrames(1);
  ASSERT_EQ(quads(f.renderer.Last()).size(), 1u);
  // Nested groups multiply: 200 * 0.5 * 0.5 = 50, with the colour channels untouched. For the
  // text, 255 * 0.25 = 63.75 is rounded to 64; cutting it off would give 63.
  EXPECT_EQ(quads(f.renderer.Last())[0].color, (Color{10, 20, 30, 50}));
  EXPECT_EQ(texts(f.renderer.Last())[0].color.a, 64);

  // The field is written directly, and the next frame picks it up. Zero on the outer group removes
  // the inner image and text as well.
  outerGroup.alpha = 0;
  f.host.RunFrames(1);
  EXPECT_TRUE(f.renderer.Last().commands.empty());
}

TEST(UiDraw, MasksClipTheirChildrenNested) {
  UiFixture f;
  GameObject& canvas = f.MakeCanvas("Canvas");
  GameObject& outer = f.MakeWidget(canvas, "Outer", {0, 0, 100, 100});
  outer.Add<Mask>();
  GameObject& inner = f.MakeWidget(outer, "Inner", {50, 50, 100, 100});
  inner.Add<Mask>();
  inner.Add<Image>();
  f.MakeWidget(inner, "Content", {0, 0, 200, 200}).Add<Image>();
  GameObject& childless = f.MakeWidget(canvas, "Childless", {0, 0, 10, 10});
  childless.Add<Mask>();
  f.host.RunFrames(1);

  const DrawList& list = f.renderer.Last();
  // Read in order: the outer clip, the inner image, the inner clip, the content, then two pops.
  // The inner image comes before its own object's clip, since a mask clips the children and not
  // the object that carries it.
  EXPECT_EQ(shape(list), "[Q[Q]]") << "a mask without children draws no clip";
  EXPECT_EQ(std::get<PushClip>(list.commands[0]).rect, (Rect{0, 0, 100, 100}));
  // Inner spans 50 to 150 on both axes, but the outer clip ends at 100, so the pushed rectangle is
  // the 50 by 50 overlap.
  EXPECT_EQ(std::get<PushClip>(list.commands[2]).rect, (Rect{50, 50, 50, 50}));
}

// What the UI system knows of each object's components is kept between frames: a component added
// or destroyed after a frame, and one switched on or off, must show in the next.
TEST(UiDraw, ComponentsAddedEnabledOrDestroyedShowInTheNextFrame) {
  UiFixture f;
  GameObject& canvas = f.MakeCanvas("Canvas");
  GameObject& panel = f.MakeWidget(canvas, "Panel", {0, 0, 100, 100});
  GameObject& child = f.MakeWidget(panel, "Child", {10, 10, 200, 200});
  child.Add<Image>(Color{1, 2, 3, 200});
  f.host.RunFrames(1);
  EXPECT_EQ(shape(f.renderer.Last()), "Q");

  // All three components join an object that has already been through a frame. The panel's quad
  // now comes first, the child sits inside the clip, and the child's alpha drops to 200 * 0.5 =
  // 100.
  panel.Add<Mask>();
  auto& group = panel.Add<AlphaGroup>(0.5f);
  panel.Add<Image>(Color{9, 9, 9, 255});
  f.host.RunFrames(1);
  EXPECT_EQ(shape(f.renderer.Last()), "Q[Q]");
  EXPECT_EQ(quads(f.renderer.Last())[1].color.a, 100);

  // A disabled group no longer multiplies, so the child is back at its own alpha of 200.
  group.SetEnabled(false);
  f.host.RunFrames(1);
  EXPECT_EQ(quads(f.renderer.Last())[1].color.a, 200);

  GameObject& later = f.MakeWidget(canvas, "Later", {0, 0, 5, 5});
  later.Add<Image>(Color{4, 4, 4, 255});
  child.Destroy();
  f.host.RunFrames(1);
  EXPECT_EQ(shape(f.renderer.Last()), "QQ") << "the destroyed child gone, the mask without children";
  EXPECT_EQ(quads(f.renderer.Last())[1].color, (Color{4, 4, 4, 255}));

  // A canvas added inside another's tree is an ordinary node of it, not a second root.
  later.Add<Canvas>();
  f.host.RunFrames(1);
  EXPECT_EQ(shape(f.renderer.Last()), "QQ");
}

TEST(UiDraw, ImagesScaleWithTheCanvasAndKeepTheirSprite) {
  UiFixture f;
  GameObject& canvas = f.MakeCanvas("Canvas");
  // Half the surface size, so one canvas unit is 2 pixels: the position 10 becomes 20, the size 50
  // by 20 becomes 100 by 40, and the corner radius 6 becomes 12.
  canvas.Get<Canvas>()->referenceSize = {200, 400};
  auto& image = f.MakeWidget(canvas, "Panel", {10, 10, 50, 20}).Add<Image>(Color{1, 2, 3, 255}, 6);
  image.sprite = "circle";
  f.host.RunFrames(1);
  const auto drawn = quads(f.renderer.Last());
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].rect, (Rect{20, 20, 100, 40}));
  EXPECT_EQ(drawn[0].cornerRadius, 12);
  EXPECT_EQ(drawn[0].sprite, "circle");

  image.color.a = 0;
  f.host.RunFrames(1);
  EXPECT_TRUE(quads(f.renderer.Last()).empty()) << "a transparent image draws nothing";
}

TEST(UiDraw, NothingIsBuiltWithoutARenderer) {
  UiFixture f;
  // The fixture's renderer still exists but is detached from the engine, so its last list stays
  // empty while the frame runs.
  f.engine().SetRenderer(nullptr);
  GameObject& canvas = f.MakeCanvas("Canvas");
  auto& rect = *f.MakeWidget(canvas, "Panel", {10, 10, 50, 20}).Get<UiRect>();
  f.host.RunFrames(1);
  EXPECT_TRUE(f.renderer.Last().commands.empty());
  EXPECT_EQ(rect.ScreenRect(), (Rect{10, 10, 50, 20})) << "layout still runs";
}

}  // namespace
}  // namespace varnok::engine
