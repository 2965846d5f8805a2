/*
 * Numbers and records each request, and keeps looping voices with their gains in a map; being in
 * that map is what counts as playing.
 */
#include "engine/audio/null_audio.h"

namespace varnok::engine {

VoiceId NullAudio::Play(const SoundRequest& request) {
  const VoiceId voice = nextVoice++;
  history.push_back({voice, request});
  if (request.loop) looping[voice] = request.gain;
  return voice;
}

void NullAudio::Stop(VoiceId voice) { looping.erase(voice); }

void NullAudio::SetGain(VoiceId voice, float gain) {
  // Other voices are ignored, since adding an entry would make them count as playing.
  if (auto it = looping.find(voice); it != looping.end()) it->second = gain;
}

bool NullAudio::IsPlaying(VoiceId voice) const { return looping.contains(voice); }

float NullAudio::Gain(VoiceId voice) const {
  const auto it = looping.find(voice);
  return it != looping.end() ? it->second : 0;
}

}  // namespace varnok::engine
