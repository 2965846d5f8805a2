// Full-screen movie playback.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace varnok::engine {

struct MovieOptions {
  std::uint32_t backgroundRgb = 0x000000;  // 0xRRGGBB around the picture
  bool controlsHidden = false;
  bool scaleToFit = false;  // fit inside the screen, keeping the aspect ratio
};

class MoviePlayer {
 public:
  virtual ~MoviePlayer() = default;

  // Calls onFinished exactly once, when the movie has ended or was skipped (or could not play).
  virtual void Play(const std::string& file, const MovieOptions& options,
                    std::function<void()> onFinished) = 0;
};

}  // namespace varnok::engine
