// NullAudio: plays nothing and records what would have played. Silence has no length, so a voice
// that does not loop has ended at once; a looping voice lasts until it is stopped.
#pragma once

#include <map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace varnok::engine {

class NullAudio final : public IAudioBackend {
 public:
  struct Played {
    VoiceId voice;
    SoundRequest request;
  };

  VoiceId Play(const SoundRequest& request) override;
  void Stop(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  bool IsPlaying(VoiceId voice) const override;

  // Every request, in order.
  const std::vector<Played>& History() const { return history; }
  // The current gain of a playing voice (0 for one that does not play).
  float Gain(VoiceId voice) const;

 private:
  std::vector<Played> history;
  std::map<VoiceId, float> looping;  // playing voices and their gains
  VoiceId nextVoice = 1;
};

}  // namespace varnok::engine
