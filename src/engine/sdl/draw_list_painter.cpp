/*
 * Turns a list of draw commands into SDL render calls. Paint() walks the list in order; each quad,
 * text or render target is snapped to whole pixels, cut to the surface bounds and drawn from a
 * fill or a cached texture. The bounds, the clip stack and clippedAway describe the surface being
 * painted, so painting a render target, which reuses the same walk, has to save and restore them.
 * Each texture drawn is marked as used, and after the list is done the unmarked ones are
 * destroyed.
 */
#include "engine/sdl/draw_list_painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/logger.h"
#include "engine/sdl/sdl_error.h"

namespace varnok::engine {
namespace {

// Far beyond any surface, small enough that every snapped edge and difference fits an int.
constexpr double CoordinateLimit = 1 << 24;

// Clamping comes before rounding so that the conversion to int cannot overflow. Halves round away
// from zero: 2.5 becomes 3 and -2.5 becomes -3. NaN would pass through the clamp, so snap()
// rejects it first.
int snapCoordinate(double v) {
  return static_cast<int>(std::lround(std::clamp(v, -CoordinateLimit, CoordinateLimit)));
}


int wrappedAlign(TextAlign align) {
  switch (align) {
    case TextAlign::Start: return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
    case TextAlign::End: return TTF_WRAPPED_ALIGN_RIGHT;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}

// Each output pixel reads its opposite in the untouched input, so nothing is read after being
// overwritten. In a row 4 pixels wide, a horizontal flip fills x = 0 from x = 3.
SpriteImage mirrored(SpriteImage image, bool horizontal, bool vertical) {
  SpriteImage out = image;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int sx = horizontal ? image.width - 1 - x : x;
      const int sy = vertical ? image.height - 1 - y : y;
      for (int c = 0; c < 4; ++c) {
        out.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + c] =
            image.rgba[(static_cast<size_t>(sy) * image.width + sx) * 4 + c];
      }
    }
  }
  return out;
}

// Joins several lambdas into one callable for std::visit, where overload resolution picks the
// lambda by command type. A command type that no lambda accepts fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Lets Overloaded{...} deduce its base types from the lambdas it is given.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

// Boxes that do not meet give crossed edges, which Empty() reports: 0..10 with 20..30 gives x0 =
// 20 and x1 = 10. Further intersections only narrow the box, so an empty one stays empty.
DrawListPainter::PixelBox DrawListPainter::PixelBox::Intersect(const PixelBox& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// Rounds the edges rather than the size, so neighbours sharing an edge neither overlap nor leave a
// gap: x = 0.4 with width 1.2 covers 0..2, and a neighbour starting at 1.6 starts at 2.
std::optional<DrawListPainter::PixelBox> DrawListPainter::snap(const Rect& r) {
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) ||
      !std::isfinite(r.height)) {
    return std::nullopt;
  }
  const double x = r.x;
  const double y = r.y;
  return PixelBox{snapCoordinate(x), snapCoordinate(y), snapCoordinate(x + r.width),
                  snapCoordinate(y + r.height)};
}

DrawListPainter::DrawListPainter(SDL_Renderer* renderer, FontCache& fonts)
    : renderer(renderer), fonts(fonts) {}

DrawListPainter::~DrawListPainter() {
  for (auto& [key, cached] : sprites) SDL_DestroyTexture(cached.texture);
  for (auto& [key, cached] : targets) SDL_DestroyTexture(cached.texture);
  // A text that could not be rendered is cached without a texture, hence the null check here and
  // in releaseUnused().
  for (auto& [key, cached] : texts) {
    if (cached.texture != nullptr) SDL_DestroyTexture(cached.texture);
  }
}

// The release must follow the painting, which sets the marks it reads. Sprites and texts inside
// render targets are marked in the same pass and share the caches.
void DrawListPainter::Paint(const DrawList& list) {
  paintList(list, true);
  releaseUnused();
}

void DrawListPainter::paintList(const DrawList& list, bool drawTargets) {
  // Overwrites the painter's bounds and clips for whichever SDL target is current, so a caller in
  // the middle of another list must save them first.
  bounds = {0, 0, list.width, list.height};
  clips.clear();
  applyClip();
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, list.clear.r, list.clear.g, list.clear.b, list.clear.a);
  SDL_RenderClear(renderer);
  // Applies to the plain fills, letting translucent quads mix with what lies beneath; textures
  // carry their own blend mode, set when they are made.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (const DrawCommand& command : list.commands) {
    std::visit(Overloaded{
                   [&](const DrawQuad& q) { quad(q); },
                   [&](const DrawText& t) { text(t); },
                   [&](const PushClip& c) { pushClip(c.rect); },
                   [&](const PopClip&) { popClip(); },
                   [&](const DrawTarget& t) {
                     // Skipping targets within targets keeps the recursion one level deep, so a
                     // target whose list refers back to itself cannot loop, and a texture being
                     // painted is not needed again by a nested target of the same size.
                     if (drawTargets) target(t);
                   },
               },
               command);
  }
}

// The target is painted onto a texture of its own size, then that texture is copied like a
// sprite; the surface's clip rectangles and bounds are put back afterwards.
void DrawListPainter::target(const DrawTarget& t) {
  if (clippedAway || !t.target) return;
  const auto box = snap(t.rect);
  const int w = t.target->Width();
  const int h = t.target->Height();
  if (!box || box->Empty() || box->Intersect(bounds).Empty()) return;
  if (w < 1 || h < 1 || w > MaxTargetSide || h > MaxTargetSide) {
    warnOnce("A render target of " + std::to_string(w) + "x" + std::to_string(h) +
             " pixels is not drawn: each side must be 1 to " + std::to_string(MaxTargetSide));
    return;
  }
  // Targets of equal size share one texture, even within a single list. This works because each is
  // copied to the surface before the next one is painted.
  const std::string key = "target " + std::to_string(w) + "x" + std::to_string(h);
  auto found = targets.find(key);
  if (found == targets.end()) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (texture == nullptr) ThrowSdlError("Cannot make a render target texture");
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    found = targets.emplace(key, CachedTexture{texture, w, h}).first;
  }
  found->second.used = true;
  // These must be copies, as paintList() resets both members for the target's own list.
  const PixelBox surfaceBounds = bounds;
  const std::vector<PixelBox> surfaceClips = clips;
  SDL_Texture* surface = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, found->second.texture) != 0) {
    warnOnce(std::string("This renderer cannot draw into render targets: ") + SDL_GetError());
    return;
  }
  paintList(t.target->list, false);
  SDL_SetRenderTarget(renderer, surface);
  bounds = surfaceBounds;
  clips = surfaceClips;
  // Also recomputes clippedAway, which the target's list may have left true by ending inside an
  // empty clip.
  applyClip();
  copy(found->second, *box, t.color);
}

void DrawListPainter::quad(const DrawQuad& q) {
  if (clippedAway) return;
  const auto box = snap(q.rect);
  if (!box || box->Empty()) return;
  // Rotation is tested first because rotated() handles both sprites and plain fills. A quad that
  // may not be turned falls through and is drawn upright.
  if (turnable(q, *box)) {
    rotated(q, *box);
    return;
  }
  if (!q.sprite.empty()) {
    sprite(q, *box);
    return;
  }
  int radius = 0;
  if (std::isfinite(q.cornerRadius) && q.cornerRadius > 0) {
    // Half the shorter side is the most a radius can be before the corners overlap: in a 10x7 box,
    // a corner radius of 8 becomes 3.
    const int halfSide = std::min(box->x1 - box->x0, box->y1 - box->y0) / 2;
    radius = static_cast<int>(std::lround(std::min<double>(q.cornerRadius, halfSide)));
  }
  fill(*box, radius, q.color);
}

// A rounded quad is a cross of three rectangles plus four antialiased quarter discs, none
// overlapping, so translucent colours blend once everywhere.
void DrawListPainter::fill(const PixelBox& b, int radius, Color color) {
  SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
  if (radius <= 0) {
    fillBox(b);
    return;
  }
  // For a 20x10 box with radius 3, this column covers x 3..17 at full height, and the two side
  // strips cover x 0..3 and 17..20 for y 3..7. Strips left without area are skipped by fillBox().
  fillBox({b.x0 + radius, b.y0, b.x1 - radius, b.y1});
  fillBox({b.x0, b.y0 + radius, b.x0 + radius, b.y1 - radius});
  fillBox({b.x1 - radius, b.y0 + radius, b.x1, b.y1 - radius});
  const PixelBox corners[] = {
      {b.x0, b.y0, b.x0 + radius, b.y0 + radius},
      {b.x1 - radius, b.y0, b.x1, b.y0 + radius},
      {b.x0, b.y1 - radius, b.x0 + radius, b.y1},
      {b.x1 - radius, b.y1 - radius, b.x1, b.y1},
  };
  // Corners run top left, top right, bottom left, bottom right, so odd ones flip horizontally and
  // the last two vertically. The mask always exists, so the texture pointer needs no null check.
  for (int corner = 0; corner < 4; ++corner) {
    const bool right = corner % 2 == 1;
    const bool bottom = corner >= 2;
    const auto* texture = spriteTexture(
        "corner " + std::to_string(radius) + " " + std::to_string(corner),
        [&] { return std::optional(mirrored(GenerateCornerMask(radius), right, bottom)); });
    copy(*texture, corners[corner], color);
  }
}

void DrawListPainter::sprite(const DrawQuad& q, const PixelBox& b) {
  // The sprite is generated at its drawn size, and a side beyond MaxSpriteSide is stretched by
  // copy(). The size is part of the key, so one sprite at 64x32 and at 32x32 takes two cache
  // entries.
  const int w = std::min(b.x1 - b.x0, MaxSpriteSide);
  const int h = std::min(b.y1 - b.y0, MaxSpriteSide);
  const auto* texture =
      spriteTexture(q.sprite + " " + std::to_string(w) + "x" + std::to_string(h),
                    [&] { return GenerateSprite(q.sprite, w, h); });
  if (texture == nullptr) {
    warnOnce("Unknown sprite \"" + q.sprite + "\"; drawing a plain quad instead.");
    fill(b, 0, q.color);
    return;
  }
  copy(*texture, b, q.color);
}

// A turned quad is drawn whole (SDL turns it about its centre), so its box must stay near the
// surface: a huge turned target would make the software renderer allocate all of it. Larger ones
// are drawn upright.
bool DrawListPainter::turnable(const DrawQuad& q, const PixelBox& b) const {
  // Whole turns, such as 720 degrees, count as upright.
  if (!std::isfinite(q.rotation) || std::fmod(q.rotation, 360.0f) == 0) return false;
  // On an 800x600 surface the limits are 1600 and 1200: the box may be at most 1600 wide, must end
  // right of -1600 and start left of 2400.
  const int limitX = 2 * (bounds.x1 - bounds.x0);
  const int limitY = 2 * (bounds.y1 - bounds.y0);
  return b.x1 - b.x0 <= limitX && b.y1 - b.y0 <= limitY && b.x1 > -limitX && b.y1 > -limitY &&
         b.x0 < bounds.x1 + limitX && b.y0 < bounds.y1 + limitY;
}

// Sprites turn with their shape; plain fills turn as a square-cornered quad.
void DrawListPainter::rotated(const DrawQuad& q, const PixelBox& b) {
  const CachedTexture* texture = nullptr;
  if (!q.sprite.empty()) {
    const int w = std::min(b.x1 - b.x0, MaxSpriteSide);
    const int h = std::min(b.y1 - b.y0, MaxSpriteSide);
    texture = spriteTexture(q.sprite + " " + std::to_string(w) + "x" + std::to_string(h),
                            [&] { return GenerateSprite(q.sprite, w, h); });
    if (texture == nullptr) warnOnce("Unknown sprite \"" + q.sprite + "\"; drawing a plain quad instead.");
  }
  if (texture == nullptr) {
    // One white pixel, stretched over the box and tinted, stands for a plain fill of any size and
    // colour.
    texture = spriteTexture("solid", [] { return std::optional(SpriteImage{1, 1, {255, 255, 255, 255}}); });
  }
  // Uses the full box, not the part within the bounds: cutting it would move the centre about
  // which SDL turns it.
  const SDL_Rect destination{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
  SDL_SetTextureColorMod(texture->texture, q.color.r, q.color.g, q.color.b);
  SDL_SetTextureAlphaMod(texture->texture, q.color.a);
  SDL_RenderCopyEx(renderer, texture->texture, nullptr, &destination, q.rotation, nullptr, SDL_FLIP_NONE);
}

void DrawListPainter::text(const DrawText& t) {
  if (clippedAway || t.text.empty() || !std::isfinite(t.size)) return;
  const auto box = snap(t.rect);
  // Unlike a quad, a text with an empty box is still drawn, since the box only positions it.
  if (!box) return;
  const int pixels = FontPixels(t.size);
  // A wrapping text gets a width of at least 1, because 0 would mean no wrapping.
  const int wrapWidth = t.wrap ? std::max(1, box->x1 - box->x0) : 0;
  const auto& cached = textTexture(TextKey{t.text, pixels, wrapWidth, wrappedAlign(t.horizontal)});
  if (cached.texture == nullptr) return;
  // The spare space is negative when the text is larger than its box. The text is not cut to the
  // box, only to the clips and the surface.
  const int x = box->x0 + AlignOffset(t.horizontal, box->x1 - box->x0 - cached.width);
  const int y = box->y0 + AlignOffset(t.vertical, box->y1 - box->y0 - cached.height);
  copy(cached, {x, y, x + cached.width, y + cached.height}, t.color);
}

void DrawListPainter::pushClip(const Rect& rect) {
  // A rectangle that is not finite becomes an empty clip, which hides everything until its pop. It
  // is still pushed, so that pushes and pops stay paired.
  const PixelBox box = snap(rect).value_or(PixelBox{});
  clips.push_back(clips.empty() ? box : box.Intersect(clips.back()));
  applyClip();
}

void DrawListPainter::popClip() {
  if (clips.empty()) {
    warnOnce("A draw list pops more clip rectangles than it pushes; the extra pops are ignored.");
    return;
  }
  clips.pop_back();
  applyClip();
}

void DrawListPainter::applyClip() {
  // An empty clip is kept as this flag instead of being given to SDL; quad(), text() and target()
  // test it and return before drawing.
  clippedAway = !clips.empty() && clips.back().Empty();
  if (clips.empty() || clippedAway) {
    SDL_RenderSetClipRect(renderer, nullptr);
    return;
  }
  const PixelBox& b = clips.back();
  const SDL_Rect rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
  SDL_RenderSetClipRect(renderer, &rect);
}

void DrawListPainter::fillBox(const PixelBox& box) {
  const PixelBox v = box.Intersect(bounds);
  if (v.Empty()) return;
  const SDL_Rect rect{v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0};
  SDL_RenderFillRect(renderer, &rect);
}

// Only the part on the surface is copied: scaling a texture to a huge target would make SDL's
// software renderer allocate the whole target.
void DrawListPainter::copy(const CachedTexture& texture, const PixelBox& target, Color color) {
  const PixelBox v = target.Intersect(bounds);
  // A non-empty overlap also means the target has width and height, so the divisions below cannot
  // be by zero.
  if (v.Empty()) return;
  const double sx = texture.width / static_cast<double>(target.x1 - target.x0);
  const double sy = texture.height / static_cast<double>(target.y1 - target.y0);
  // Maps the visible part back to texture pixels, rounding outwards so that partly covered ones
  // are included. A texture 50 wide on a target from -100 to 100 has sx = 0.25; with the surface
  // starting at 0, columns 25 to 50 are copied.
  const int u0 = static_cast<int>(std::floor((v.x0 - target.x0) * sx));
  const int v0 = static_cast<int>(std::floor((v.y0 - target.y0) * sy));
  const int u1 = static_cast<int>(std::ceil((v.x1 - target.x0) * sx));
  const int v1 = static_cast<int>(std::ceil((v.y1 - target.y0) * sy));
  const SDL_Rect source{u0, v0, std::max(1, u1 - u0), std::max(1, v1 - v0)};
  const SDL_Rect destination{v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0};
  // The tint stays on the texture, which other commands may share, so it is set before every copy.
  SDL_SetTextureColorMod(texture.texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture.texture, color.a);
  SDL_RenderCopy(renderer, texture.texture, &source, &destination);
}

// The returned pointer stays valid while other entries are added, as a std::map does not move its
// elements; it ends when releaseUnused() drops the entry. A missing image is not cached, so `make`
// runs again on the next request.
const DrawListPainter::CachedTexture* DrawListPainter::spriteTexture(
    const std::string& key, const std::function<std::optional<SpriteImage>()>& make) {
  auto found = sprites.find(key);
  if (found == sprites.end()) {
    const auto image = make();
    if (!image) return nullptr;
    // The surface borrows the image's pixels instead of copying them, so `image` must outlive it;
    // the texture made from it holds its own copy.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image->rgba.data()), image->width, image->height, 32,
        image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) ThrowSdlError("Cannot make a sprite surface");
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) ThrowSdlError("Cannot make a sprite texture");
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    found = sprites.emplace(key, CachedTexture{texture, image->width, image->height}).first;
  }
  found->second.used = true;
  return &found->second;
}

// Text is rendered white and tinted when drawn, so a colour change needs no new texture.
const DrawListPainter::CachedTexture& DrawListPainter::textTexture(const TextKey& key) {
  auto found = texts.find(key);
  if (found == texts.end()) {
    const auto& [text, pixels, wrapWidth, align] = key;
    TTF_Font* font = fonts.Get(pixels);
    // Alignment is a setting of the font, which texts of the same size share, so it is set before
    // each rendering.
    TTF_SetFontWrappedAlign(font, align);
    CachedTexture cached;
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
    if (surface == nullptr) {
      // The failure is cached as well, so the text is not rendered again while it keeps being
      // requested; text() skips an entry without a texture.
      warnOnce("Cannot draw the text \"" + text + "\": " + TTF_GetError());
    } else {
      cached = {SDL_CreateTextureFromSurface(renderer, surface), surface->w, surface->h};
      SDL_FreeSurface(surface);
      if (cached.texture == nullptr) ThrowSdlError("Cannot make a text texture");
      SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    }
    found = texts.emplace(key, cached).first;
  }
  found->second.used = true;
  return found->second;
}

void DrawListPainter::warnOnce(const std::string& message) {
  // insert() reports true only for a new message, so each distinct one is logged once in the
  // painter's lifetime.
  if (warned.insert(message).second) Logger("Render").Warn(message);
}

void DrawListPainter::releaseUnused() {
  const auto release = [](auto& cache) {
    for (auto entry = cache.begin(); entry != cache.end();) {
      if (entry->second.used) {
        // Clearing the mark makes the entry earn its place again in the next Paint(): a text drawn
        // in one pass and not in the next is destroyed at the end of the second.
        entry->second.used = false;
        ++entry;
        continue;
      }
      if (entry->second.texture != nullptr) SDL_DestroyTexture(entry->second.texture);
      entry = cache.erase(entry);
    }
  };
  release(sprites);
  release(texts);
  release(targets);
}

}  // namespace varnok::engine
