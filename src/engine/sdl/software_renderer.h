// SoftwareRenderer: draws each draw list onto an in-memory surface, with no display and no video
// subsystem; headless screenshots and the renderer's own tests use it.
#pragma once

#include <memory>
#include <string>

#include "engine/sdl/font_cache.h"
#include "engine/sdl/sdl_font_metrics.h"
#include "engine/sdl/pixel_image.h"
#include "engine/sdl/screenshot_renderer.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace varnok::engine {

class DrawListPainter;

// Surfaces larger than this on a side are refused: a forged size must not allocate gigabytes.
inline constexpr int MaxSurfaceSide = 8192;

class SoftwareRenderer final : public IScreenshotRenderer {
 public:
  // Throws std::runtime_error when the font cannot be opened.
  explicit SoftwareRenderer(std::string fontPath = DefaultFontPath);
  ~SoftwareRenderer() override;

  // The surface follows the list's size. Throws std::invalid_argument for a size outside
  // 1..MaxSurfaceSide.
  void Submit(const DrawList& list) override;
  void SavePng(const std::string& path) override;

  bool HasFrame() const { return surface != nullptr; }
  // The last frame; throws std::logic_error before the first.
  PixelImage Snapshot() const;

 private:
  FontCache fonts;
  SdlFontMetrics metrics{fonts};
  FontMetricsInstallation installation{metrics};  // text lays out with the font drawn
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<DrawListPainter> painter;
};

}  // namespace varnok::engine
