// SdlWindowRenderer: draws each draw list into a window and shows it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/sdl/font_cache.h"
#include "engine/sdl/sdl_font_metrics.h"
#include "engine/sdl/screenshot_renderer.h"

struct SDL_Renderer;
struct SDL_Window;

namespace varnok::engine {

class DrawListPainter;

class SdlWindowRenderer final : public IScreenshotRenderer {
 public:
  // `window` must outlive the renderer. SDL picks the drawing backend; the environment variable
  // SDL_RENDER_DRIVER (for example "software") overrides it. Throws std::runtime_error.
  explicit SdlWindowRenderer(SDL_Window* window, std::string fontPath = DefaultFontPath);
  ~SdlWindowRenderer() override;

  void Submit(const DrawList& list) override;
  // Draws the last list again and reads it back before showing it: what a window shows after it
  // was presented cannot be read back on every backend.
  void SavePng(const std::string& path) override;

  // The drawable area in pixels.
  int OutputWidth() const;
  int OutputHeight() const;
  // Name of the backend SDL chose ("opengl", "software", ...).
  std::string BackendName() const;

 private:
  FontCache fonts;
  SdlFontMetrics metrics{fonts};
  FontMetricsInstallation installation{metrics};  // text lays out with the font drawn
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<DrawListPainter> painter;
  std::optional<DrawList> last;  // drawn again for screenshots
};

}  // namespace varnok::engine
