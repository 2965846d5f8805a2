// How wide text is, so that labels wrap and align before anything draws them. The default is a
// fixed-advance approximation that needs no font file, so layout is the same in tests and headless
// runs; a rendering backend with real fonts installs its own metrics while it lives.
#pragma once

#include <string_view>

namespace varnok::engine {

class IFontMetrics {
 public:
  virtual ~IFontMetrics() = default;
  // Advance width in pixels of one line of UTF-8 text at `size` pixels.
  virtual float Width(std::string_view text, float size) const = 0;
  // Distance in pixels from one line's top to the next one's at `size` pixels.
  virtual float LineHeight(float size) const = 0;
};

// Every code point advances AdvancePerPixel x size, lines lie LineHeightPerPixel x size apart:
// close to a sans-serif font at the sizes labels use.
class DefaultFontMetrics final : public IFontMetrics {
 public:
  static constexpr float AdvancePerPixel = 0.6f;
  static constexpr float LineHeightPerPixel = 1.2f;

  float Width(std::string_view text, float size) const override;
  float LineHeight(float size) const override;
};

// The metrics text layout uses now: the installed ones, else the default.
const IFontMetrics& CurrentFontMetrics();
// Installs `metrics` (it must outlive the installation); nullptr restores the default.
void SetFontMetrics(const IFontMetrics* metrics);

}  // namespace varnok::engine
