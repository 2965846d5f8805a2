/*
 * Plays one main clip and any number of one-shots through a mixer group, keeping their voice ids
 * so that Stop, which disabling also calls, can end them all.
 */
#include "engine/audio/audio_source.h"

namespace varnok::engine {

void AudioSource::SetOutput(AudioMixer* output, std::string outputGroup) {
  // Must come first: the ids belong to the old mixer.
  Stop();
  mixer = output;
  group = std::move(outputGroup);
}

void AudioSource::Play() {
  if (mixer == nullptr || clip.empty()) return;
  if (voice != 0) mixer->Stop(voice);
  voice = mixer->Play(clip, group, volume, loop);
}

void AudioSource::PlayOneShot(std::string oneShot, float volumeScale) {
  if (mixer == nullptr || oneShot.empty()) return;
  // Pruned on each call, so ended one-shots do not pile up.
  std::erase_if(oneShots, [this](VoiceId v) { return !mixer->IsPlaying(v); });
  const VoiceId v = mixer->Play(std::move(oneShot), group, volume * volumeScale, false);
  if (v != 0 && mixer->IsPlaying(v)) oneShots.push_back(v);
}

void AudioSource::Stop() {
  if (mixer == nullptr) return;
  if (voice != 0) mixer->Stop(voice);
  for (VoiceId v : oneShots) mixer->Stop(v);
  voice = 0;
  oneShots.clear();
}

bool AudioSource::IsPlaying() const { return mixer != nullptr && voice != 0 && mixer->IsPlaying(voice); }

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace varnok::engine
