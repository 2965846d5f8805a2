// AudioMixer: the groups sounds are routed through ("Master" and the groups below it, such as
// music and effects), each with a volume in decibels that may be exposed under a parameter name
// ("Music_Volume"). A voice's gain is its own volume times the linear gains of its group and of
// every group above; changing a parameter re-applies the gain of the voices playing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace varnok::engine {

class AudioMixer {
 public:
  static constexpr std::string_view MasterGroup = "Master";

  // The backend must outlive the mixer, and the mixer its audio sources.
  explicit AudioMixer(IAudioBackend& backend);

  // A group under `parent` (Master by default), at 0 dB, with its volume exposed as `parameter`
  // (none when empty). Adding an existing name, or under an unknown parent, throws
  // std::invalid_argument.
  void AddGroup(std::string name, std::string parameter = "", std::string_view parent = MasterGroup);

  // False for an unknown parameter or a value that is not a number.
  bool SetParameter(std::string_view parameter, float decibels);
  std::optional<float> GetParameter(std::string_view parameter) const;

  // The linear gain of a group, its ancestors included; Master's for an unknown group.
  float GroupGain(std::string_view group) const;

  VoiceId Play(std::string clip, std::string_view group, float volume, bool loop);
  void Stop(VoiceId voice);
  bool IsPlaying(VoiceId voice) const { return backend.IsPlaying(voice); }

 private:
  struct Group {
    std::string name;
    std::string parameter;
    size_t parent;  // index; Master is its own parent
    float decibels = 0;
  };
  struct Voice {
    VoiceId id;
    size_t group;
    float volume;
  };

  size_t groupIndex(std::string_view name) const;  // Master for an unknown name
  float gainOf(size_t group) const;

  IAudioBackend& backend;
  std::vector<Group> groups;
  std::vector<Voice> voices;  // those that may still play
};

}  // namespace varnok::engine
