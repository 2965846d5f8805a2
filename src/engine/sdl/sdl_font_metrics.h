// Text measured with the font the SDL renderers draw with, so that labels wrap and align where
// their pixels land. A renderer installs it as the engine's font metrics while it lives.
#pragma once

#include "engine/sdl/font_cache.h"
#include "engine/ui/font_metrics.h"

namespace varnok::engine {

class SdlFontMetrics final : public IFontMetrics {
 public:
  // `fonts` must outlive the metrics.
  explicit SdlFontMetrics(FontCache& fonts) : fonts(fonts) {}

  // Sizes are measured at the whole pixel size the painter draws with and scaled back, so
  // fractional sizes measure close to what they draw. Sizes that are not positive and finite
  // measure 0.
  float Width(std::string_view text, float size) const override;
  float LineHeight(float size) const override;

 private:
  FontCache& fonts;
};

// Installs `metrics` for the lifetime of the guard; restores the default afterwards unless
// another installation replaced it meanwhile.
class FontMetricsInstallation {
 public:
  explicit FontMetricsInstallation(const IFontMetrics& metrics);
  ~FontMetricsInstallation();
  FontMetricsInstallation(const FontMetricsInstallation&) = delete;
  FontMetricsInstallation& operator=(const FontMetricsInstallation&) = delete;

 private:
  const IFontMetrics& metrics;
};

}  // namespace varnok::engine
