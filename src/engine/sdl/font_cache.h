// The text font, opened once per pixel size.
#pragma once

#include <map>
#include <string>

#include "engine/sdl/sdl_library.h"

struct _TTF_Font;

namespace varnok::engine {

// DejaVu Sans from the Debian package fonts-dejavu-core.
inline constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Font sizes are clamped to this range of pixels.
inline constexpr int MinFontPixels = 1;
inline constexpr int MaxFontPixels = 512;

// The whole pixel size a font is opened at for text of `size` pixels, so that measuring and
// drawing use the same font.
int FontPixels(float size);

class FontCache {
 public:
  // Throws std::runtime_error naming the file (and the package for the default) when the font
  // cannot be opened, so a missing font fails at start rather than at the first text.
  explicit FontCache(std::string path = DefaultFontPath);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font at `pixels` (clamped to MinFontPixels..MaxFontPixels); owned by the cache.
  _TTF_Font* Get(int pixels);

 private:
  _TTF_Font* open(int pixels);

  SdlLibrary library;
  std::string path;
  std::map<int, _TTF_Font*> fonts;
};

}  // namespace varnok::engine
