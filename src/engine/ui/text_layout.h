// Breaking text into lines: at every newline, and, with a width to fit, between words (a word
// wider than a whole line is split between code points). The space at a break is dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font_metrics.h"

namespace varnok::engine {

struct TextLine {
  std::string text;
  float width = 0;  // in the units of the size given
};

struct TextBlock {
  std::vector<TextLine> lines;  // at least one, possibly empty
  float lineHeight = 0;
  float width = 0;   // of the widest line
  float height = 0;  // lines x lineHeight
};

// `maxWidth` of 0 or less breaks at newlines only. Sizes and widths share one unit (pixels, or
// canvas units when the metrics scale linearly).
TextBlock BreakLines(std::string_view text, float size, float maxWidth, const IFontMetrics& metrics);

}  // namespace varnok::engine
