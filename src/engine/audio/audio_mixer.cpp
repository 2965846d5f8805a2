/*
 * Routes voices through a tree of groups and turns the decibel settings along a branch into one
 * linear gain. Groups sit in a vector with Master at index 0; voices and children refer to them by
 * index, so groups are only appended. Play keeps each voice's own volume, from which SetParameter
 * later computes its gain afresh.
 */
#include "engine/audio/audio_mixer.h"

#include <cmath>
#include <stdexcept>

#include "engine/audio/decibels.h"

namespace varnok::engine {

AudioMixer::AudioMixer(IAudioBackend& backend) : backend(backend) {
  groups.push_back({std::string(MasterGroup), "", 0, 0});
}

size_t AudioMixer::groupIndex(std::string_view name) const {
  for (size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].name == name) return i;
  }
  return 0;
}

void AudioMixer::AddGroup(std::string name, std::string parameter, std::string_view parent) {
  for (const Group& g : groups) {
    if (g.name == name) throw std::invalid_argument("Mixer group exists already: " + name);
  }
  const size_t parentIndex = groupIndex(parent);
  // An unknown name also yields Master's index, so comparing names tells a match from the
  // fallback.
  if (groups[parentIndex].name != parent) {
    throw std::invalid_argument("Unknown parent mixer group: " + std::string(parent));
  }
  groups.push_back({std::move(name), std::move(parameter), parentIndex, 0});
}

bool AudioMixer::SetParameter(std::string_view parameter, float decibels) {
  if (parameter.empty() || std::isnan(decibels)) return false;
  bool found = false;
  // Groups may share a parameter, so the loop goes on after a match.
  for (Group& g : groups) {
    if (g.parameter == parameter) {
      g.decibels = decibels;
      found = true;
    }
  }
  if (!found) return false;
  // Voices that ended by themselves are forgotten here, before gains are sent.
  std::erase_if(voices, [this](const Voice& v) { return !backend.IsPlaying(v.id); });
  for (const Voice& v : voices) backend.SetGain(v.id, v.volume * gainOf(v.group));
  return true;
}

std::optional<float> AudioMixer::GetParameter(std::string_view parameter) const {
  if (parameter.empty()) return std::nullopt;
  for (const Group& g : groups) {
    if (g.parameter == parameter) return g.decibels;
  }
  return std::nullopt;
}

// With Master at -6 dB and its child at -14 dB, the child's gain is about 0.501 * 0.2 = 0.1, which
// is -20 dB.
float AudioMixer::gainOf(size_t group) const {
  // Parents are added before their children, so the walk ends at Master.
  float gain = 1;
  for (size_t i = group;; i = groups[i].parent) {
    gain *= DbToLinear(groups[i].decibels);
    if (i == 0) return gain;
  }
}

float AudioMixer::GroupGain(std::string_view group) const { return gainOf(groupIndex(group)); }

VoiceId AudioMixer::Play(std::string clip, std::string_view group, float volume, bool loop) {
  const size_t g = groupIndex(group);
  const VoiceId id = backend.Play({std::move(clip), volume * gainOf(g), loop});
  // A voice that failed to start or has already ended is not tracked, though its id is still
  // returned.
  if (id != 0 && backend.IsPlaying(id)) voices.push_back({id, g, volume});
  return id;
}

void AudioMixer::Stop(VoiceId voice) {
  backend.Stop(voice);
  std::erase_if(voices, [voice](const Voice& v) { return v.id == voice; });
}

}  // namespace varnok::engine
