// AudioClip: mono samples in [-1, 1] at a sample rate, and the clips a backend plays by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace varnok::engine {

struct AudioClip {
  int sampleRate = 48000;
  std::vector<float> samples;

  double Seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

using ClipLibrary = std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>;

}  // namespace varnok::engine
