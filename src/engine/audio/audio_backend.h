// The sound output the mixer plays through: named clips as voices with a linear gain. Backends:
// NullAudio (silence, recorded), and the SDL mixer on the desktop.
#pragma once

#include <cstdint>
#include <string>

namespace varnok::engine {

using VoiceId = uint64_t;  // 0 is no voice

struct SoundRequest {
  std::string clip;
  float gain = 1;  // linear
  bool loop = false;
};

class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;
  virtual VoiceId Play(const SoundRequest& request) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetGain(VoiceId voice, float gain) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
};

}  // namespace varnok::engine
