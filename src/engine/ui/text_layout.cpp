/*
 * Cuts text into paragraphs at newlines and fills lines greedily, word by word, measuring each
 * candidate line with the font metrics. The breaker appends to the block's own line list, from
 * which the extents are then computed.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

namespace varnok::engine {
namespace {

// The byte length of the UTF-8 code point starting at `at`.
size_t codePointLength(std::string_view text, size_t at) {
  size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

class LineBreaker {
 public:
  LineBreaker(float size, float maxWidth, const IFontMetrics& metrics, std::vector<TextLine>& out)
      : size(size), maxWidth(maxWidth), metrics(metrics), out(out) {}

  void Paragraph(std::string_view paragraph) {
    if (maxWidth <= 0 || width(paragraph) <= maxWidth) {
      push(std::string(paragraph));
      return;
    }
    std::string current;
    // Tells an empty first word from no word yet, so a leading space survives: " a" gives an empty
    // word, then the candidate " a".
    bool started = false;
    while (true) {
      const size_t space = paragraph.find(' ');
      word(paragraph.substr(0, space), current, started);
      if (space == std::string_view::npos) break;
      paragraph.remove_prefix(space + 1);
    }
    push(std::move(current));
  }

 private:
  float width(std::string_view text) const { return metrics.Width(text, size); }

  void push(std::string text) {
    const float w = width(text);
    out.push_back({std::move(text), w});
  }

  void word(std::string_view w, std::string& current, bool& started) {
    if (started) {
      std::string candidate = current + " " + std::string(w);
      if (width(candidate) <= maxWidth) {
        current = std::move(candidate);
        return;
      }
      push(std::move(current));
    }
    started = true;
    current.clear();
    // A word too long for a line of its own is cut between code points, at least one per line;
    // its last piece starts the next line like any word.
    while (width(w) > maxWidth) {
      // The first code point is taken unmeasured, so the loop moves forward even when one glyph is
      // wider than the line.
      size_t cut = codePointLength(w, 0);
      while (cut < w.size()) {
        const size_t next = cut + codePointLength(w, cut);
        if (width(w.substr(0, next)) > maxWidth) break;
        cut = next;
      }
      // Here a single code point is left that is itself too wide; it becomes the current line.
      if (cut == w.size()) break;
      push(std::string(w.substr(0, cut)));
      w.remove_prefix(cut);
    }
    current = std::string(w);
  }

  float size;
  float maxWidth;
  const IFontMetrics& metrics;
  std::vector<TextLine>& out;
};

}  // namespace

TextBlock BreakLines(std::string_view text, float size, float maxWidth, const IFontMetrics& metrics) {
  TextBlock block;
  LineBreaker breaker(size, maxWidth, metrics, block.lines);
  while (true) {
    const size_t newline = text.find('\n');
    breaker.Paragraph(text.substr(0, newline));
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  // A paragraph yields at least one line, so an empty text still has the height of one.
  block.lineHeight = metrics.LineHeight(size);
  block.height = block.lineHeight * static_cast<float>(block.lines.size());
  for (const TextLine& line : block.lines) block.width = std::max(block.width, line.width);
  return block;
}

}  // namespace varnok::engine
