// Sounds of the user interface: a clip with a volume, played once through the scene's menu sound
// source when one exists.
#pragma once

#include <string>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"

namespace varnok::ui {

struct Sound {
  std::string clip;  // empty: no sound
  float volume = 1;
};

// Needs an AudioSource on its object.
class MenuSoundSource final : public engine::Component,
                              public engine::InstanceSlot<MenuSoundSource> {
 public:
  void OnCreate() override { ClaimInstance(*this); }
  void OnDestroy() override { ReleaseInstance(*this); }

  // Plays `sound` once through the live source; nothing without one or without a clip.
  static void Play(const Sound& sound) {
    auto* source = Instance();
    if (source == nullptr || sound.clip.empty()) return;
    if (auto* audio = source->Object().Get<engine::AudioSource>()) audio->PlayOneShot(sound.clip, sound.volume);
  }
};

// An effect of the game's sounds (ui/game_sounds.h) by name, once: PlayEffect(sounds::Delivery).
inline void PlayEffect(std::string_view name, float volume = 1) {
  MenuSoundSource::Play({std::string(name), volume});
}

}  // namespace varnok::ui
