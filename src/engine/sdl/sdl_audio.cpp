/*
 * Connects a voice mixer to SDL's default audio device. The constructor opens the device and
 * unpauses it; from then on SDL calls fill, which mixes the voices into each buffer, while Play,
 * Stop, SetGain and IsPlaying work on the same voices under one mutex.
 */
#include "engine/sdl/sdl_audio.h"

#include <SDL.h>

#include <span>

#include "engine/sdl/sdl_error.h"

namespace varnok::engine {

SdlAudio::Subsystem::Subsystem() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) ThrowSdlError("SDL audio initialisation failed");
}

SdlAudio::Subsystem::~Subsystem() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

SdlAudio::SdlAudio(ClipLibrary clips) : clips(std::move(clips)) {
  SDL_AudioSpec wanted{};
  wanted.freq = SampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  wanted.callback = &SdlAudio::fill;
  wanted.userdata = this;
  // SDL converts to what the device takes, so the mixer always works in this format.
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) ThrowSdlError("No audio device can be opened");
  SDL_PauseAudioDevice(device, 0);
}

// Closing waits for a running callback, so it must come before the members fill uses are
// destroyed; the audio subsystem, declared first, goes last.
SdlAudio::~SdlAudio() { SDL_CloseAudioDevice(device); }

void SdlAudio::fill(void* self, unsigned char* stream, int bytes) {
  auto& audio = *static_cast<SdlAudio*>(self);
  // The size arrives in bytes: 4096 bytes are 1024 mono float samples.
  const std::span<float> out(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
  const std::lock_guard lock(audio.mutex);
  audio.voices.Mix(out);
}

VoiceId SdlAudio::Play(const SoundRequest& request) {
  // The clips stay unchanged after construction, so the lookup needs no lock.
  const auto clip = clips.find(request.clip);
  if (clip == clips.end()) return 0;
  const std::lock_guard lock(mutex);
  return voices.Start(clip->second, request.gain, request.loop);
}

void SdlAudio::Stop(VoiceId voice) {
  const std::lock_guard lock(mutex);
  voices.Stop(voice);
}

void SdlAudio::SetGain(VoiceId voice, float gain) {
  const std::lock_guard lock(mutex);
  voices.SetGain(voice, gain);
}

bool SdlAudio::IsPlaying(VoiceId voice) const {
  const std::lock_guard lock(mutex);
  return voices.IsPlaying(voice);
}

}  // namespace varnok::engine
