/*
 * Draws small command lists with the SoftwareRenderer and checks single pixels, pixel counts or
 * the bounds of the ink in the result. In most tests makeList wraps the commands in a surface with
 * a known background, render submits them to a new renderer, and Snapshot hands back the pixels.
 * Tests about state kept between frames, PNG files or refused sizes hold a renderer of their own,
 * because they need several calls on the same object. Anything that differs from the background
 * counts as ink, so shapes must use another colour to be seen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/pixel_image.h"
#include "engine/sdl/software_renderer.h"
#include "support/log_capture.h"

namespace varnok::engine {
namespace {

constexpr Color Background{10, 20, 30, 255};
constexpr Color Red{200, 40, 40, 255};
constexpr Color White{255, 255, 255, 255};

// The expected coordinates in the tests assume the default surface of 200 x 120, whose last pixel
// is (199, 119).
DrawList makeList(std::vector<DrawCommand> commands, int width = 200, int height = 120) {
  return DrawList{width, height, Background, std::move(commands)};
}

// A new renderer for every call keeps caches and warnings of one picture from affecting the next.
// The snapshot is returned by value and outlives the renderer.
PixelImage render(const DrawList& list) {
  SoftwareRenderer renderer;
  renderer.Submit(list);
  return renderer.Snapshot();
}

// Pixels of `area` (whole pixels) for which `test` holds.
int count(const PixelImage& image, Rect area, const std::function<bool(Color)>& test) {
  // The far edges are excluded: {0, 0, 50, 50} visits 0 to 49 both ways, 2500 pixels. The area is
  // not cut to the image, so callers must pass one that fits.
  int n = 0;
  for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y) {
    for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
      if (test(image.At(x, y))) ++n;
    }
  }
  return n;
}

// The comparison is exact, so a faint antialiased edge pixel counts as ink too.
bool isInk(Color c) { return c != Background; }

// The columns and rows holding anything but the background.
Rect inkBounds(const PixelImage& image) {
  // The minimums start past the image and the maximums at -1, so the first ink pixel sets all
  // four, and x1 still below 0 means a blank image, returned as an all-zero Rect. Both ends are
  // inclusive, hence the + 1 in the size: columns 20 to 119 give a width of 100.
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (isInk(image.At(x, y))) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0) return {};
  return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
          static_cast<float>(y1 - y0 + 1)};
}

TEST(SoftwareRenderer, RoundedQuadFillsItsRectangleButNotItsCorners) {
  const PixelImage image = render(makeList({DrawQuad{{20, 20, 100, 60}, Red, 12}}));
  ASSERT_EQ(image.width, 200);
  ASSERT_EQ(image.height, 120);
  EXPECT_EQ(image.At(70, 50), Red);
  EXPECT_EQ(image.At(20, 50), Red) << "left edge, between the corners";
  EXPECT_EQ(image.At(119, 50), Red) << "right edge";
  EXPECT_EQ(image.At(70, 20), Red) << "top edge";
  EXPECT_EQ(image.At(70, 79), Red) << "bottom edge";
  // The quad covers x 20 to 119 and y 20 to 79. With radius 12 the first arc is centred on (32,
  // 32): the middle of pixel (20, 20) is about 16.3 away and stays bare, while that of (24, 24),
  // checked at the end, is about 10.6 away and is filled.
  for (auto [x, y] : {std::pair{20, 20}, {119, 20}, {20, 79}, {119, 79}}) {
    EXPECT_EQ(image.At(x, y), Background) << "corner " << x << "," << y;
  }
  EXPECT_EQ(image.At(19, 50), Background);
  EXPECT_EQ(image.At(120, 50), Background);
  EXPECT_EQ(image.At(150, 100), Background);
  EXPECT_EQ(inkBounds(image), (Rect{20, 20, 100, 60}));
  // Each corner is a quarter disc: the pixel on its diagonal well inside the radius is filled.
  EXPECT_EQ(image.At(24, 24), Red);
}

TEST(SoftwareRenderer, ATurnedQuadTurnsAboutItsCentreAndAFullTurnDrawsUpright) {
  // A bar 80 wide and 10 high, centred on (100, 60).
  const Rect bar{60, 55, 80, 10};
  struct Case {
    const char* name;
    float rotation;
    std::string sprite;
    Rect bounds;
  };
  // A quarter turn about (100, 60) swaps the sides, so the 80 x 10 bar becomes 10 x 80 with its
  // corner at (100 - 5, 60 - 40) = (95, 20).
  const std::vector<Case> cases{
      {"upright", 0, "", bar},
      {"a quarter turn stands it up", 90, "", {95, 20, 10, 80}},
      {"a full turn is upright", 360, "", bar},
      {"a sprite turns with its shape", 90, "circle", {95, 20, 10, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawQuad quad{bar, White, 0, c.sprite, c.rotation};
    const PixelImage image = render(makeList({quad}));
    const Rect ink = inkBounds(image);
    // Each edge may be off by one pixel, so the size, which depends on two edges, may be off by
    // two.
    EXPECT_NEAR(ink.x, c.bounds.x, 1);
    EXPECT_NEAR(ink.y, c.bounds.y, 1);
    EXPECT_NEAR(ink.width, c.bounds.width, 2);
    EXPECT_NEAR(ink.height, c.bounds.height, 2);
    EXPECT_NE(image.At(100, 60), Background) << "the centre stays covered";
  }
}

TEST(SoftwareRenderer, AHugeTurnedQuadIsDrawnUpright) {
  // Turning it would make the software renderer allocate the whole target.
  const PixelImage image = render(makeList({DrawQuad{{-1e6f, 50, 2e6f, 10}, Red, 0, "", 90}}));
  EXPECT_EQ(image.At(100, 55), Red);
  EXPECT_EQ(image.At(100, 20), Background);
}

TEST(SoftwareRenderer, ARenderTargetIsPaintedAtItsOwnSizeAndScaledIntoItsRectangle) {
  // 20 x 10 pixels: red on the left half, the rest left transparent; a target inside it is not drawn.
  auto target = std::make_shared<RenderTarget>(20, 10);
  auto inner = std::make_shared<RenderTarget>(4, 4);
  inner->list.clear = White;
  // Scaled five times from x 40, the red half lands on x 40 to 89 and the empty half on x 90 to
  // 139. The inner target would fall on that empty half and turn (130, 60) white if it were drawn.
  target->list.commands = {DrawQuad{{0, 0, 10, 10}, Red}, DrawTarget{{10, 0, 10, 10}, White, inner}};
  const PixelImage image = render(makeList({
      PushClip{{0, 0, 200, 120}},
      DrawTarget{{40, 40, 100, 50}, White, target},
      DrawQuad{{150, 10, 40, 10}, White},  // after it: the surface's clip and size are back
      PopClip{},
  }));
  EXPECT_EQ(image.At(60, 60), Red) << "the left half, scaled five times";
  EXPECT_EQ(image.At(89, 89), Red);
  EXPECT_EQ(image.At(91, 60), Background) << "transparent where the target drew nothing";
  EXPECT_EQ(image.At(130, 60), Background) << "its own target is skipped";
  EXPECT_EQ(image.At(39, 60), Background);
  EXPECT_EQ(image.At(170, 15), White);
  // The ink runs from the target's left edge at 40 to the white quad's last column at 189, and
  // from that quad's top at 10 to the target's last row at 89: 150 x 80.
  EXPECT_EQ(inkBounds(image), (Rect{40, 10, 150, 80}));
}

TEST(SoftwareRenderer, AnOversizedRenderTargetIsNotDrawnAndSaysSo) {
  // The capture has to exist before the render, since the message is logged during Submit.
  varnok::testing::LogCapture log;
  // Only the width is out of range; the height of 10 is ordinary, so one bad side is enough to
  // refuse the target.
  auto target = std::make_shared<RenderTarget>(100000, 10);
  const PixelImage image = render(makeList({DrawTarget{{0, 0, 200, 120}, White, target}}));
  EXPECT_EQ(inkBounds(image), Rect{});
  EXPECT_TRUE(log.Contains("A render target of 100000x10 pixels is not drawn"));
}

TEST(SoftwareRenderer, TranslucentRoundedQuadBlendsOnceEverywhere) {
  const Color half{255, 255, 255, 128};
  const PixelImage image = render(makeList({DrawQuad{{20, 20, 100, 60}, half, 10}}));
  const Color centre = image.At(70, 50);
  // One blend gives (255 * 128 + 10 * 127) / 255, about 133 in red. Blending the same pixel a
  // second time would give about 194, far outside the tolerance of 2.
  EXPECT_NEAR(centre.r, (255 * 128 + 10 * 127) / 255, 2);
  // The three bands and the corners meet without overlapping: no seam is blended twice.
  for (auto [x, y] : {std::pair{29, 50}, {30, 50}, {110, 50}, {109, 50}, {70, 20}, {30, 25}}) {
    EXPECT_EQ(image.At(x, y), centre) << x << "," << y;
  }
}

TEST(SoftwareRenderer, LaterCommandsPaintOverEarlierOnes) {
  const PixelImage image =
      render(makeList({DrawQuad{{0, 0, 100, 100}, Red}, DrawQuad{{50, 50, 100, 100}, White}}));
  EXPECT_EQ(image.At(25, 25), Red);
  EXPECT_EQ(image.At(75, 75), White);
  EXPECT_EQ(image.At(175, 25), Background);
}

TEST(SoftwareRenderer, ClipsNestByIntersectionAndPopRestoresTheOuterClip) {
  const Rect full{0, 0, 200, 120};
  const PixelImage image = render(makeList({
      PushClip{{0, 0, 100, 120}},
      DrawQuad{full, Red},
      PushClip{{50, 0, 150, 60}},  // intersected: x 50..100, y 0..60
      DrawQuad{full, White},
      PopClip{},
      DrawQuad{{0, 100, 200, 20}, White},
      PopClip{},
  }));
  EXPECT_EQ(count(image, {100, 0, 100, 100}, isInk), 0) << "outside the first clip untouched";
  EXPECT_EQ(image.At(25, 30), Red);
  EXPECT_EQ(image.At(75, 30), White);
  EXPECT_EQ(image.At(75, 70), Red) << "the inner clip stops at y 60";
  // (150, 30) is inside the inner rectangle as pushed, x 50 to 200, but outside its intersection
  // with the outer clip, which ends at x 100.
  EXPECT_EQ(image.At(150, 30), Background) << "the inner clip is cut by the outer one";
  EXPECT_EQ(image.At(50, 110), White) << "after the pop the outer clip applies again";
  EXPECT_EQ(image.At(150, 110), Background);
}

TEST(SoftwareRenderer, EmptyClipDrawsNothingAndExtraPopsAreIgnoredWithAWarning) {
  // Inside varnok::engine the plain name testing finds varnok::testing, not GoogleTest's
  // ::testing.
  testing::LogCapture log;
  // The first clip has zero width, and the full-size clip pushed inside it stays empty by
  // intersection, so the second red quad is hidden as well. Two pushes meet three pops: the third
  // pop is the extra one, and after it the last quad draws unclipped, 10 * 10 = 100 pixels.
  const PixelImage image = render(makeList({
      PushClip{{10, 10, 0, 50}},
      DrawQuad{{0, 0, 200, 120}, Red},
      DrawText{{0, 0, 200, 120}, "Hidden", 20, White},
      PushClip{{0, 0, 200, 120}},
      DrawQuad{{0, 0, 200, 120}, Red},
      PopClip{},
      PopClip{},
      PopClip{},
      DrawQuad{{0, 0, 10, 10}, White},
  }));
  EXPECT_EQ(count(image, {0, 0, 200, 120}, isInk), 100) << "only the last quad";
  EXPECT_EQ(log.Count("pops more clip rectangles than it pushes"), 1);
}

TEST(SoftwareRenderer, TextInksInsideItsRectangleInTheTextColour) {
  const Rect box{10, 10, 180, 40};
  const PixelImage image = render(makeList({DrawText{box, "Hello tower", 20, White}}));
  EXPECT_GT(count(image, box, isInk), 50);
  EXPECT_GT(count(image, box, [](Color c) { return c == White; }), 5) << "solid glyph stems";
  // Blending white over the background can only raise a channel, so any ink darker than (10, 20,
  // 30) in some channel, such as a black fringe around the glyphs, fails here.
  EXPECT_EQ(count(image, box, [](Color c) { return isInk(c) && !(c.r >= 10 && c.g >= 20 && c.b >= 30); }), 0)
      << "antialiased ink lies between the background and white";
  const Rect ink = inkBounds(image);
  EXPECT_GE(ink.x, box.x);
  EXPECT_GE(ink.y, box.y);
  EXPECT_LE(ink.x + ink.width, box.x + box.width);
  EXPECT_LE(ink.y + ink.height, box.y + box.height);
}

TEST(SoftwareRenderer, TextAlignsInsideItsRectangle) {
  const Rect box{0, 0, 200, 120};
  auto bounds = [&](TextAlign horizontal, TextAlign vertical) {
    return inkBounds(render(makeList({DrawText{box, "Tower", 20, White, horizontal, vertical}})));
  };
  const Rect start = bounds(TextAlign::Start, TextAlign::Start);
  const Rect centre = bounds(TextAlign::Center, TextAlign::Center);
  const Rect end = bounds(TextAlign::End, TextAlign::End);
  EXPECT_LT(start.x, 5);
  EXPECT_LT(start.y, 10);
  // The middle of the ink is compared with the middle of the box, (100, 60). "Tower" has no
  // letters below the baseline, so its ink is not centred in the line's height and the vertical
  // check has the wider slack.
  EXPECT_NEAR(centre.x + centre.width / 2, 100, 4);
  EXPECT_NEAR(centre.y + centre.height / 2, 60, 6);
  EXPECT_GT(end.x + end.width, 195);
  EXPECT_GT(end.y + end.height, 110);
  EXPECT_EQ(start.width, end.width) << "alignment moves the text, it does not change it";
}

TEST(SoftwareRenderer, WrappedTextBreaksIntoLinesWithinTheWidth) {
  const std::string text = "the ships fly in, hover over the tower and fly out again";
  const Rect narrow{10, 0, 120, 120};
  const Rect wrapped =
      inkBounds(render(makeList({DrawText{narrow, text, 14, White, {}, {}, true}})));
  // This surface is 600 wide so that the unwrapped line can show its overrun; on the usual 200 it
  // would be cut at the edge and never exceed 300.
  const Rect single = inkBounds(render(makeList({DrawText{narrow, text, 14, White}}, 600)));
  EXPECT_LE(wrapped.x + wrapped.width, narrow.x + narrow.width);
  EXPECT_GT(wrapped.height, 3 * 14) << "at least four lines";
  EXPECT_GT(single.width, 300) << "without wrapping the line runs past the rectangle";
  EXPECT_LT(single.height, 2 * 14);
}

TEST(SoftwareRenderer, NamedSpritesAreTintedShapesWithinTheirQuad) {
  for (const auto name : {"circle", "star", "ship", "chest"}) {
    const Rect box{40, 20, 80, 80};
    const PixelImage image = render(makeList({DrawQuad{box, Red, 0, name}}));
    const int inside = count(image, box, isInk);
    // Ink must cover more than 1280 of the 6400 pixels, which rules out a nearly empty sprite, and
    // fewer than all of them, which rules out the plain quad used for unknown names.
    EXPECT_GT(inside, 80 * 80 / 5) << name;
    EXPECT_LT(inside, 80 * 80) << name << " is a shape, not a filled square";
    EXPECT_EQ(count(image, {0, 0, 200, 120}, isInk), inside) << name << " stays inside its quad";
    EXPECT_GT(count(image, box, [](Color c) { return c == Red; }), 0) << name << ": white tints to red";
  }
  const PixelImage circle = render(makeList({DrawQuad{{40, 20, 80, 80}, Red, 0, "circle"}}));
  // The disc is centred on (80, 60) with radius 40, so (42, 22), about 53 away from the centre, is
  // bare although it lies inside the quad.
  EXPECT_EQ(circle.At(80, 60), Red);
  EXPECT_EQ(circle.At(42, 22), Background);
}

TEST(SoftwareRenderer, UnknownSpriteFallsBackToAPlainQuadWithOneWarning) {
  testing::LogCapture log;
  SoftwareRenderer renderer;
  const DrawList list = makeList({DrawQuad{{0, 0, 50, 50}, Red, 0, "dragon"}});
  // The same renderer gets the list twice, because the single warning depends on what it remembers
  // from the first frame.
  renderer.Submit(list);
  renderer.Submit(list);
  EXPECT_EQ(count(renderer.Snapshot(), {0, 0, 50, 50}, [](Color c) { return c == Red; }), 2500);
  EXPECT_EQ(log.Count("Unknown sprite \"dragon\""), 1);
}

TEST(SoftwareRenderer, MalformedGeometryDrawsNothingOrStaysBounded) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // All these commands share one surface, so ink from any of them fails the count. The negative
  // width must not be turned round either: {50, 50, -20, 10} read backwards would paint x 30 to
  // 50.
  const PixelImage image = render(makeList({
      DrawQuad{{nan, 0, 10, 10}, Red},
      DrawQuad{{0, 0, inf, 10}, Red},
      DrawQuad{{50, 50, -20, 10}, Red},
      DrawText{{0, 0, nan, 10}, "x", 12, Red},
      DrawText{{0, 0, 100, 100}, "x", nan, Red},
      DrawQuad{{0, 0, 1e30f, 1e30f}, Red, 0, "circle"},
      PushClip{{nan, 0, 10, 10}},
      DrawQuad{{0, 0, 200, 120}, Red},
      PopClip{},
  }));
  // The giant circle is generated at the capped size and only its visible corner, outside the
  // disc, is copied; the clip with a NaN edge hides the full-surface quad.
  EXPECT_EQ(count(image, {0, 0, 200, 120}, isInk), 0);
  // A radius beyond half the side turns the quad into a pill, not an error.
  const PixelImage pill = render(makeList({DrawQuad{{0, 40, 200, 40}, Red, 1e9f}}));
  // The radius is cut to half the shorter side, 20, so the left end is a half disc centred on (20,
  // 60): (10, 60) is inside it and the corner (0, 40) is not.
  EXPECT_EQ(pill.At(100, 60), Red);
  EXPECT_EQ(pill.At(0, 40), Background);
  EXPECT_EQ(pill.At(10, 60), Red);
}

TEST(SoftwareRenderer, SpritePartlyOffTheSurfaceShowsExactlyItsVisiblePart) {
  const PixelImage whole = render(makeList({DrawQuad{{100, 20, 80, 80}, Red, 0, "ship"}}));
  const PixelImage cut = render(makeList({DrawQuad{{-40, 20, 80, 80}, Red, 0, "ship"}}));
  // The two quads are 140 apart, so column 0 of the cut ship must equal column 140 of the whole
  // one, up to 39 and 179. This fails if the sprite is squeezed into the visible part or cut at
  // the wrong side.
  for (int y = 20; y < 100; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(cut.At(x, y), whole.At(x + 140, y)) << x << "," << y;
  }
  // Without this check two blank pictures would pass the comparison.
  EXPECT_GT(count(cut, {0, 20, 40, 80}, isInk), 0);
}

TEST(SoftwareRenderer, SameListGivesTheSamePixels) {
  const DrawList list = makeList({
      DrawQuad{{5, 5, 190, 110}, {40, 90, 160, 255}, 16},
      DrawQuad{{20, 20, 60, 60}, {255, 200, 0, 200}, 0, "star"},
      DrawText{{90, 20, 100, 80}, "Deterministic text, wrapped", 13, White, TextAlign::Center,
               TextAlign::Center, true},
  });
  SoftwareRenderer again;
  // This renderer first paints a full red frame, so anything left over from an earlier frame would
  // make its pixels differ from those of the new renderer.
  again.Submit(makeList({DrawQuad{{0, 0, 200, 120}, Red}}));
  again.Submit(list);
  EXPECT_EQ(render(list).pixels, again.Snapshot().pixels);
}

TEST(SoftwareRenderer, SurfaceFollowsTheListSizeAndRefusesSizesOutOfRange) {
  SoftwareRenderer renderer;
  renderer.Submit(makeList({}, 30, 40));
  EXPECT_EQ(renderer.Snapshot().width, 30);
  renderer.Submit(makeList({}, 540, 960));
  EXPECT_EQ(renderer.Snapshot().height, 960);
  // The rows cover zero, a negative side, one past the limit, and a side so large that 10 * 2^30
  // would not fit in a 32-bit int, so the sides have to be refused before they are multiplied in
  // that type.
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {MaxSurfaceSide + 1, 10}, {10, 1 << 30}}) {
    EXPECT_THROW(renderer.Submit(makeList({}, w, h)), std::invalid_argument) << w << "x" << h;
  }
}

// Owns a directory for the test's files and removes it with everything in it at the end of the
// scope. The process id in the name keeps test processes running side by side apart, but two
// objects alive in one process would share the directory, and the first to go would delete it for
// both.
struct TempDir {
  TempDir() : path(std::filesystem::temp_directory_path() / ("varnok-sdl-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string File(const std::string& name) const { return (path / name).string(); }
  std::filesystem::path path;
};

TEST(SoftwareRenderer, PngRoundTripKeepsSizeAndPixels) {
  TempDir dir;
  SoftwareRenderer renderer;
  renderer.Submit(makeList({
      DrawQuad{{10, 10, 120, 80}, Red, 20},
      DrawQuad{{100, 30, 60, 60}, {0, 120, 255, 180}, 0, "ship"},
      DrawText{{10, 90, 180, 30}, "PNG", 18, White},
  }));
  const std::string file = dir.File("shot.png");
  renderer.SavePng(file);
  const PixelImage loaded = LoadPng(file);
  EXPECT_EQ(loaded.width, 200);
  EXPECT_EQ(loaded.height, 120);
  // PNG is lossless, so the pixels must match exactly, including the blended edges of the text and
  // the translucent ship.
  EXPECT_EQ(loaded.pixels, renderer.Snapshot().pixels);
}

TEST(SoftwareRenderer, PngErrorsNameTheFile) {
  TempDir dir;
  SoftwareRenderer renderer;
  // Returns the text of a runtime_error, or "no error" when nothing is thrown, which then fails
  // the comparison. An exception of another type passes through and fails the test.
  auto message = [](const std::function<void()>& f) -> std::string {
    try {
      f();
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "no error";
  };
  const std::string early = dir.File("early.png");
  EXPECT_EQ(message([&] { renderer.SavePng(early); }),
            "Cannot write the PNG file " + early + ": nothing has been drawn yet");
  renderer.Submit(makeList({}));
  const std::string missing = dir.File("no/such/dir/shot.png");
  // rfind with position 0 looks only at the start, so this is a prefix check. The reason after the
  // file name is left open.
  EXPECT_EQ(message([&] { renderer.SavePng(missing); }).rfind("Cannot write the PNG file " + missing, 0), 0u);

  const std::string damaged = dir.File("damaged.png");
  renderer.SavePng(damaged);
  // A PNG has an 8-byte signature and a 25-byte header chunk, 33 bytes in all, so cutting at 40
  // leaves a valid start with the size in it but no pixel data.
  std::filesystem::resize_file(damaged, 40);
  EXPECT_EQ(message([&] { LoadPng(damaged); }).rfind("Cannot read the image " + damaged, 0), 0u);
  EXPECT_EQ(message([&] { LoadPng(dir.File("absent.png")); }).rfind("Cannot read the image", 0), 0u);
}

TEST(SoftwareRenderer, MissingFontFailsAtOnceNamingTheFile) {
  try {
    // The constructor itself has to throw, not the first text drawn. If it returns, FAIL records a
    // failure without throwing, so the catch below cannot hide it.
    SoftwareRenderer renderer("/nonexistent/Font.ttf");
    FAIL() << "a renderer without its font was made";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open the font /nonexistent/Font.ttf: ", 0), 0u)
        << e.what();
  }
}

}  // namespace
}  // namespace varnok::engine
