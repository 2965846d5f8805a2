/*
 * Plays clips by adding up voices, which stay in the map from Start until they are stopped or Mix
 * finds them finished. Each voice keeps its read position between calls, so successive blocks join
 * up.
 */
#include "engine/audio/voice_mixer.h"

#include <algorithm>

namespace varnok::engine {

VoiceId VoiceMixer::Start(std::shared_ptr<const AudioClip> clip, float gain, bool loop) {
  // An empty clip is refused because a looping one would make Mix read past its samples; ids count
  // from 1, so 0 can mean refusal.
  if (clip == nullptr || clip->samples.empty()) return 0;
  const VoiceId id = nextVoice++;
  voices.emplace(id, Voice{std::move(clip), 0, gain, loop});
  return id;
}

void VoiceMixer::SetGain(VoiceId voice, float gain) {
  if (auto found = voices.find(voice); found != voices.end()) found->second.gain = gain;
}

void VoiceMixer::Mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  for (auto it = voices.begin(); it != voices.end();) {
    Voice& voice = it->second;
    const auto& samples = voice.clip->samples;
    bool ended = false;
    for (float& sample : out) {
      if (voice.position == samples.size()) {
        if (!voice.loop) {
          ended = true;
          break;
        }
        voice.position = 0;
      }
      sample += voice.gain * samples[voice.position++];
    }
    // Catches a clip whose last sample exactly fills the block, so IsPlaying turns false now and
    // not one block later.
    ended = ended || (!voice.loop && voice.position == samples.size());
    it = ended ? voices.erase(it) : std::next(it);
  }
  for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
}

}  // namespace varnok::engine
