// AudioManager: turns the music and sound-effect switches into the levels of the audio mixer's
// exposed parameters "Music_Volume" and "SFX_Volume": 0 dB when on, -144 dB (silence) when off.
#pragma once

namespace varnok::engine {
class AudioMixer;
}

namespace varnok::settings {

class AudioManager {
 public:
  static constexpr const char* MusicParameter = "Music_Volume";
  static constexpr const char* SfxParameter = "SFX_Volume";

  // Without a mixer (no lifecycle holds one yet) the switches do nothing.
  void SetMixer(engine::AudioMixer* audioMixer) { mixer = audioMixer; }

  void SetMusic(bool on) const;
  void SetSFX(bool on) const;

 private:
  void set(const char* parameter, bool on) const;

  engine::AudioMixer* mixer = nullptr;
};

}  // namespace varnok::settings
