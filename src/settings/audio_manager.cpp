/*
 * Both switches pass through one helper, which turns on or off into a linear gain of 1 or 0 and
 * then decibels.
 */
#include "settings/audio_manager.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/decibels.h"

namespace varnok::settings {

void AudioManager::SetMusic(bool on) const { set(MusicParameter, on); }

void AudioManager::SetSFX(bool on) const { set(SfxParameter, on); }

void AudioManager::set(const char* parameter, bool on) const {
  if (mixer != nullptr) mixer->SetParameter(parameter, engine::LinearToDb(on ? 1.0f : 0.0f));
}

}  // namespace varnok::settings
