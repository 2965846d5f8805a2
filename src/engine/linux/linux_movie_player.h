// Movie playback on the desktop, which has none: the caller shows its title card instead.
#pragma once

#include "engine/platform/movie_player.h"

namespace varnok::engine {

class LinuxMoviePlayer final : public MoviePlayer {
 public:
  // Logs the skipped movie and completes at once.
  void Play(const std::string& file, const MovieOptions& options,
            std::function<void()> onFinished) override;
};

}  // namespace varnok::engine
