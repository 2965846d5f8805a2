// AudioSource: a component that plays clips through a group of a mixer. Without a mixer it stays
// silent. Disabling it stops what it plays.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/scene/component.h"

namespace varnok::engine {

class AudioSource : public Component {
 public:
  explicit AudioSource(AudioMixer* mixer = nullptr, std::string group = std::string(AudioMixer::MasterGroup))
      : mixer(mixer), group(std::move(group)) {}

  std::string clip;
  float volume = 1;  // linear
  bool loop = false;
  bool playOnEnable = false;

  void SetOutput(AudioMixer* output, std::string outputGroup);

  // The configured clip, replacing what Play started before.
  void Play();
  // Another clip alongside, once.
  void PlayOneShot(std::string oneShot, float volumeScale = 1);
  void Stop();
  // The clip started by Play still plays.
  bool IsPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioMixer* mixer;
  std::string group;
  VoiceId voice = 0;
  std::vector<VoiceId> oneShots;
};

}  // namespace varnok::engine
