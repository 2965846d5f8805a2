// The generated sprites a draw list can name: white shapes with grey shading on transparency, so
// that a quad's colour tints them. Generated, not loaded: the game needs no image assets.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace varnok::engine {

struct SpriteImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom
};

// Larger sprites are generated at this size and scaled: a forged quad size cannot force a huge
// allocation.
inline constexpr int MaxSpriteSide = 1024;

// "circle", "star", "ship" (facing right), "chest", the mini-game's symbols "triangle",
// "diamond", "hexagon", "cross", "ring" and "moon", "enemy" (a ship facing left), and the tower's
// "glow" (a half disc on the bottom edge, brightening downwards), "roof" (sloped, with a mast) and
// "skyline" (a distant city with lit windows).
std::span<const std::string_view> SpriteNames();

// The named shape filling width x height (each clamped to 1..MaxSpriteSide), edges antialiased;
// nullopt for an unknown name.
std::optional<SpriteImage> GenerateSprite(std::string_view name, int width, int height);

// The top-left quarter of a disc of `radius` (1..MaxSpriteSide) pixels, centred on the image's
// bottom-right corner: the corners of rounded quads, mirrored for the other three.
SpriteImage GenerateCornerMask(int radius);

}  // namespace varnok::engine
