// VoiceMixer: sums the voices of a sound output into a block of samples. Each voice plays a clip
// from its start at a gain, once or looping; a voice that reaches the end of a clip it does not
// loop has ended. The sum is limited to [-1, 1]. Not thread-safe: the audio thread's caller locks.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <span>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"

namespace varnok::engine {

class VoiceMixer {
 public:
  VoiceId Start(std::shared_ptr<const AudioClip> clip, float gain, bool loop);
  void Stop(VoiceId voice) { voices.erase(voice); }
  void SetGain(VoiceId voice, float gain);
  bool IsPlaying(VoiceId voice) const { return voices.contains(voice); }

  // Fills `out` with the next samples of every voice (silence without any).
  void Mix(std::span<float> out);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    size_t position = 0;
    float gain = 1;
    bool loop = false;
  };
  std::map<VoiceId, Voice> voices;
  VoiceId nextVoice = 1;
};

}  // namespace varnok::engine
