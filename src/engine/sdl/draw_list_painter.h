// Paints a draw list onto an SDL renderer's target; shared by the window and the offscreen
// renderer so that both show the same picture.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/sdl/font_cache.h"
#include "engine/sdl/sprite_shapes.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace varnok::engine {

// Pixel-snapped edges: quads, sprites and clips land on whole pixels, so output is the same on
// every run. Coordinates that are not finite make the command draw nothing.
class DrawListPainter {
 public:
  // Larger render targets are not drawn: a forged size must not allocate gigabytes.
  static constexpr int MaxTargetSide = 4096;

  // Both must outlive the painter; its textures belong to `renderer`.
  DrawListPainter(SDL_Renderer* renderer, FontCache& fonts);
  ~DrawListPainter();
  DrawListPainter(const DrawListPainter&) = delete;
  DrawListPainter& operator=(const DrawListPainter&) = delete;

  // Clears to the list's colour and draws its commands in order. Textures of sprites and texts
  // not drawn this time are released.
  void Paint(const DrawList& list);

 private:
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool used = false;
  };
  // Text, pixel size, wrap width (0: lines break only at newlines), horizontal alignment.
  using TextKey = std::tuple<std::string, int, int, int>;
  // Edges in whole pixels, x1 and y1 exclusive.
  struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelBox Intersect(const PixelBox& o) const;
  };

  // Rounded to whole pixels; nullopt when a coordinate is not finite.
  static std::optional<PixelBox> snap(const Rect& rect);

  // `drawTargets` false: the list is a target's own, whose targets are skipped.
  void paintList(const DrawList& list, bool drawTargets);
  void target(const DrawTarget& target);
  void quad(const DrawQuad& quad);
  void fill(const PixelBox& box, int cornerRadius, Color color);
  void sprite(const DrawQuad& quad, const PixelBox& box);
  bool turnable(const DrawQuad& quad, const PixelBox& box) const;
  void rotated(const DrawQuad& quad, const PixelBox& box);
  void text(const DrawText& text);
  void pushClip(const Rect& rect);
  void popClip();
  void applyClip();
  void fillBox(const PixelBox& box);
  void copy(const CachedTexture& texture, const PixelBox& target, Color color);
  // The cached texture of `key`, made from `make` the first time; nullptr when there is no image.
  const CachedTexture* spriteTexture(const std::string& key,
                                     const std::function<std::optional<SpriteImage>()>& make);
  const CachedTexture& textTexture(const TextKey& key);
  void warnOnce(const std::string& message);
  void releaseUnused();

  SDL_Renderer* renderer;
  FontCache& fonts;
  std::map<std::string, CachedTexture> sprites;
  std::map<TextKey, CachedTexture> texts;
  std::map<std::string, CachedTexture> targets;  // by size
  PixelBox bounds;  // the target surface
  std::vector<PixelBox> clips;  // each intersected with the one below it
  bool clippedAway = false;
  std::set<std::string> warned;
};

}  // namespace varnok::engine
