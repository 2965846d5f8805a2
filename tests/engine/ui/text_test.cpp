/*
 * Checks how text is measured, broken into lines and turned into draw commands. The first tests
 * call the metrics and BreakLines directly. The Text tests change a label's fields, run a frame
 * and read what the recording renderer received. Line breaks depend on the installed font metrics,
 * which are shared by the whole process, so a test that replaces them must put the default back.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/ui/font_metrics.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "ui_fixture.h"

namespace varnok::engine {
namespace {

using Lines = std::vector<std::string>;
using testing::UiFixture;

// One unit per code point and size unit, lines two units apart: breaks are easy to read.
class UnitMetrics final : public IFontMetrics {
 public:
  // Dividing by the default advance leaves code points times size, so UTF-8 counting stays that of
  // the default metrics.
  float Width(std::string_view text, float size) const override {
    return DefaultFontMetrics().Width(text, size) / DefaultFontMetrics::AdvancePerPixel;
  }
  float LineHeight(float size) const override { return 2 * size; }
};

Lines linesOf(const TextBlock& block) {
  Lines out;
  for (const auto& line : block.lines) out.push_back(line.text);
  return out;
}

// The default is 0.6 of the size per code point and 1.2 of it per line: 5 x 10 x 0.6 = 30. The é
// takes two bytes in UTF-8 but counts once.
TEST(FontMetrics, DefaultCountsCodePointsNotBytes) {
  const DefaultFontMetrics metrics;
  EXPECT_FLOAT_EQ(metrics.Width("hello", 10), 30);
  EXPECT_FLOAT_EQ(metrics.Width("héllo", 10), 30);
  EXPECT_FLOAT_EQ(metrics.Width("", 10), 0);
  EXPECT_FLOAT_EQ(metrics.LineHeight(10), 12);
}

// At size 1 maxWidth is a number of code points, and 0 means no limit. The space at a break is
// dropped, and a word longer than a line is cut. A line takes at least one code point, even at
// width 0.5, so breaking always moves forward. Blank lines are kept, and empty text still gives
// one line.
TEST(TextLayout, BreaksAtNewlinesAndBetweenWordsToFit) {
  struct Case {
    const char* text;
    float maxWidth;
    Lines expected;
  };
  const Case cases[] = {
      {"hello world", 0, {"hello world"}},
      {"hello world", 11, {"hello world"}},
      {"hello world", 10, {"hello", "world"}},
      {"a b c d e", 3, {"a b", "c d", "e"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"go abcdefgh", 4, {"go", "abcd", "efgh"}},
      {"héllo wörld", 5, {"héllo", "wörld"}},
      {"ab", 0.5f, {"a", "b"}},
      {"one\ntwo", 0, {"one", "two"}},
      {"a\n\nb", 10, {"a", "", "b"}},
      {"", 5, {""}},
  };
  const UnitMetrics metrics;
  for (const Case& c : cases) {
    const TextBlock block = BreakLines(c.text, 1, c.maxWidth, metrics);
    EXPECT_EQ(linesOf(block), c.expected) << c.text << " in " << c.maxWidth;
    EXPECT_FLOAT_EQ(block.height, 2.0f * static_cast<float>(c.expected.size())) << c.text;
  }
  // The block is as wide as its longest line, "cdef". The first line measures 2, without the space
  // at the break.
  const TextBlock block = BreakLines("ab cdef", 1, 4, metrics);
  EXPECT_FLOAT_EQ(block.width, 4);
  EXPECT_FLOAT_EQ(block.lines[0].width, 2);
}

struct TextFixture : UiFixture {
  TextFixture() {
    GameObject& canvas = MakeCanvas("Canvas");
    canvas.Get<Canvas>()->referenceSize = {200, 400};  // 2 pixels per unit
    label = &MakeWidget(canvas, "Label", {10, 10, 100, 60}).Add<Text>("", 10);
  }
  // Runs a frame so that changes to the label take effect, then copies its text commands. The
  // copies stay valid when a later call records another frame.
  std::vector<DrawText> Drawn() {
    host.RunFrames(1);
    std::vector<DrawText> out;
    for (const auto& c : renderer.Last().commands) {
      if (const auto* t = std::get_if<DrawText>(&c)) out.push_back(*t);
    }
    return out;
  }
  Text* label;
};

TEST(Text, ALineThatFitsIsOneRunOverTheWholeRectangle) {
  TextFixture f;
  f.label->text = "Play now";
  f.label->wrap = true;
  f.label->horizontal = TextAlign::Center;
  f.label->vertical = TextAlign::End;
  const auto drawn = f.Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, "Play now");
  EXPECT_EQ(drawn[0].rect, (Rect{20, 20, 200, 120}));
  EXPECT_EQ(drawn[0].size, 20) << "canvas units scaled to pixels";
  EXPECT_EQ(drawn[0].horizontal, TextAlign::Center);
  EXPECT_EQ(drawn[0].vertical, TextAlign::End);
  EXPECT_FALSE(drawn[0].wrap) << "the breaks are made here, not by the renderer";
}

TEST(Text, WrappedLinesAreAlignedAsABlock) {
  TextFixture f;
  // 20-pixel text in 200 pixels: twelve pixels per code point, so 16 code points to a line.
  f.label->text = "The tower earns credits while you sleep";
  f.label->wrap = true;
  f.label->horizontal = TextAlign::Center;
  f.label->vertical = TextAlign::Center;
  const auto drawn = f.Drawn();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].text, "The tower earns");
  EXPECT_EQ(drawn[1].text, "credits while");
  EXPECT_EQ(drawn[2].text, "you sleep");
  // Three rows of 24 pixels centred in 120 pixels from y = 20.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(drawn[i].rect, (Rect{20, 44 + 24.0f * i, 200, 24})) << i;
    EXPECT_EQ(drawn[i].horizontal, TextAlign::Center);
  }

  f.label->wrap = false;
  const auto unwrapped = f.Drawn();
  ASSERT_EQ(unwrapped.size(), 1u);
  EXPECT_EQ(unwrapped[0].text, f.label->text);

  // Measure works in canvas units, at size 10 and 6 units per code point. Width 100 therefore
  // breaks like 200 pixels on screen, and three lines of 12 make 36.
  const TextBlock measured = f.label->Measure(100);
  EXPECT_EQ(measured.lines.size(), 1u) << "no breaks without wrap";
  f.label->wrap = true;
  EXPECT_EQ(f.label->Measure(100).lines.size(), 3u) << "canvas units at canvas size";
  EXPECT_FLOAT_EQ(f.label->Measure(100).height, 36);
}

TEST(Text, InstalledMetricsDecideTheBreaks) {
  TextFixture f;
  f.label->text = "The tower earns credits";
  f.label->wrap = true;
  EXPECT_EQ(f.Drawn().size(), 2u);
  const UnitMetrics narrow;  // 20 pixels per code point: 10 to a line
  SetFontMetrics(&narrow);
  const auto drawn = f.Drawn();
  // Reset before the ASSERT below: a failed ASSERT leaves the test at once, and `narrow` would
  // still be installed after its lifetime ended.
  SetFontMetrics(nullptr);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].text, "The tower");
  EXPECT_EQ(drawn[0].rect.height, 40);
  EXPECT_EQ(f.Drawn().size(), 2u) << "the default is back";
}

TEST(Text, EmptyOrTransparentDrawsNothing) {
  TextFixture f;
  EXPECT_TRUE(f.Drawn().empty());
  f.label->text = "x";
  f.label->color.a = 0;
  EXPECT_TRUE(f.Drawn().empty());
}

}  // namespace
}  // namespace varnok::engine
