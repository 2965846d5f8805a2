/*
 * Breaks a label in pixels for drawing and in canvas units for measuring, through the same line
 * breaker.
 */
#include "engine/ui/text.h"

#include <cmath>

namespace varnok::engine {

TextBlock Text::Measure(float width) const {
  return BreakLines(text, size, wrap ? width : 0, CurrentFontMetrics());
}

void Text::Draw(const GraphicContext& context, DrawList& list) const {
  const Color c = Faded(color, context.alpha);
  if (c.a == 0 || text.empty()) return;
  const Rect& box = context.screenRect;
  const float pixels = size * std::abs(context.toScreen.scale.y);
  const TextBlock block = BreakLines(text, pixels, wrap ? box.width : 0, CurrentFontMetrics());
  if (block.lines.size() == 1) {
    // A lone line gets the whole box, so the command carries both alignments itself.
    list.commands.emplace_back(DrawText{box, block.lines.front().text, pixels, c, horizontal, vertical, false});
    return;
  }
  // Several lines: the block is aligned vertically, each line horizontally within its own row.
  const float top = box.y + AlignOffset(vertical, box.height - block.height);
  for (size_t i = 0; i < block.lines.size(); ++i) {
    // An empty line draws nothing but keeps its row, since rows are placed by index: at line
    // height 20, the third line starts 40 below the top.
    if (block.lines[i].text.empty()) continue;
    const Rect row{box.x, top + static_cast<float>(i) * block.lineHeight, box.width, block.lineHeight};
    list.commands.emplace_back(
        DrawText{row, block.lines[i].text, pixels, c, horizontal, TextAlign::Center, false});
  }
}

}  // namespace varnok::engine
