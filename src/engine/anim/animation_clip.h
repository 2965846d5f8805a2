// AnimationClip: a named piece of animation of a fixed length. Tracks move one property of the
// animated object or of a descendant (by path) through keyed values; events at given times call
// the object's event receivers. Clips are immutable once built and shared between instances.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/easing.h"

namespace varnok::engine {

class GameObject;

enum class AnimProperty {
  Alpha,      // the target's AlphaGroup
  PositionX,  // the target's UiRect anchored position
  PositionY,
  ScaleX,     // the target's UiRect scale
  ScaleY,
  Scale,      // both scale axes
  Active,     // the target object's own activation: on from 0.5, no interpolation
};

struct AnimKey {
  float time = 0;
  float value = 0;
  Easing easing = Easing::Linear;  // the curve from this key to the next
};

struct AnimTrack {
  std::string target;  // path below the animated object ("Panel/Icon"); empty for the object
  AnimProperty property = AnimProperty::Alpha;
  std::vector<AnimKey> keys;  // ascending times

  // The value at `time`: the first key's before it, the last key's after it.
  float Evaluate(float time) const;
};

struct AnimEvent {
  float time = 0;
  std::string name;
};

class AnimationClip {
 public:
  // A negative (or not-a-number) length counts as zero.
  AnimationClip(std::string name, float length, bool loop = false);

  // Keys and events may be given in any order; they are kept sorted by time.
  AnimationClip& AddTrack(std::string target, AnimProperty property, std::vector<AnimKey> keys);
  AnimationClip& AddEvent(float time, std::string name);

  const std::string& Name() const { return name; }
  float Length() const { return length; }
  bool Loops() const { return loop; }
  const std::vector<AnimTrack>& Tracks() const { return tracks; }
  const std::vector<AnimEvent>& Events() const { return events; }

  // Sets every track's property to its value at `time`; tracks whose target or component is
  // missing are skipped.
  void Apply(GameObject& root, float time) const;

 private:
  std::string name;
  float length;
  bool loop;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;
};

}  // namespace varnok::engine
