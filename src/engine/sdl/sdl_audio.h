// SdlAudio: the desktop's sound output. Plays clips of a library on SDL's default audio device,
// mixed on SDL's audio thread; Play, Stop and SetGain come from the main thread.
#pragma once

#include <mutex>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/voice_mixer.h"
#include "engine/sdl/sdl_library.h"

namespace varnok::engine {

class SdlAudio final : public IAudioBackend {
 public:
  static constexpr int SampleRate = 48000;

  // Opens the device; throws std::runtime_error when there is none (the caller goes silent).
  explicit SdlAudio(ClipLibrary clips);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // 0 for a clip the library does not hold.
  VoiceId Play(const SoundRequest& request) override;
  void Stop(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  bool IsPlaying(VoiceId voice) const override;

 private:
  static void fill(void* self, unsigned char* stream, int bytes);

  class Subsystem {
   public:
    Subsystem();
    ~Subsystem();

   private:
    SdlLibrary library;
  } subsystem;
  ClipLibrary clips;
  mutable std::mutex mutex;  // guards voices against the audio thread
  VoiceMixer voices;
  unsigned int device = 0;
};

}  // namespace varnok::engine
