/*
 * Completes every movie inside the Play call itself, on the caller's thread; an empty callback
 * would throw std::bad_function_call.
 */
#include "engine/linux/linux_movie_player.h"

#include "engine/core/logger.h"

namespace varnok::engine {

void LinuxMoviePlayer::Play(const std::string& file, const MovieOptions&,
                            std::function<void()> onFinished) {
  Logger("MoviePlayer").Info("No movie playback on this platform, skipping " + file);
  onFinished();
}

}  // namespace varnok::engine
