/*
 * Turns a time into property values on a tree of objects. Apply goes through the tracks in the
 * order they were added, resolves each target path from the root again on every call and writes
 * the evaluated value, so of two tracks driving the same property the later one wins. Evaluate
 * relies on ascending key times, which AddTrack establishes once at insertion.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/ui_rect.h"

namespace varnok::engine {
namespace {

// Descends one level per path segment and takes the first living child of that name, so a dead
// child does not hide a living namesake. An empty path gives the root, and a segment without a
// match ends the search with null.
GameObject* findTarget(GameObject& root, std::string_view path) {
  GameObject* o = &root;
  while (!path.empty() && o != nullptr) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    GameObject* next = nullptr;
    for (GameObject* child : o->Children()) {
      if (child->IsAlive() && child->Name() == name) {
        next = child;
        break;
      }
    }
    o = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return o;
}

void applyValue(GameObject& target, AnimProperty property, float value) {
  if (property == AnimProperty::Active) {
    target.SetActive(value >= 0.5f);
    return;
  }
  if (property == AnimProperty::Alpha) {
    if (auto* group = target.Get<AlphaGroup>()) group->alpha = value;
    return;
  }
  UiRect* rect = target.Get<UiRect>();
  if (rect == nullptr) return;
  switch (property) {
    case AnimProperty::PositionX: rect->SetAnchoredPositionX(value); break;
    case AnimProperty::PositionY: rect->SetAnchoredPositionY(value); break;
    // The other axis is read back and kept, so ScaleX and ScaleY tracks can run side by side.
    case AnimProperty::ScaleX: rect->SetScale({value, rect->Scale().y}); break;
    case AnimProperty::ScaleY: rect->SetScale({rect->Scale().x, value}); break;
    case AnimProperty::Scale: rect->SetScale({value, value}); break;
    case AnimProperty::Alpha:
    case AnimProperty::Active: break;
  }
}

}  // namespace

float AnimTrack::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than the time; the range checks above ensure a key on both
  // sides. With keys at 0, 1, 1 and 2, time 1 picks the second key at 1 and the key at 2, so the
  // divisor below stays above zero.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AnimKey& k) { return t < k.time; });
  const AnimKey& a = *(next - 1);
  const AnimKey& b = *next;
  if (property == AnimProperty::Active) return a.value;
  return EaseBetween(a.easing, a.value, b.value, (time - a.time) / (b.time - a.time));
}

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name(std::move(name)), length(length > 0 ? length : 0), loop(loop) {}

AnimationClip& AnimationClip::AddTrack(std::string target, AnimProperty property,
                                       std::vector<AnimKey> keys) {
  // Stable, so two keys given for the same time keep their order and form a jump from the first
  // value to the second.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
  tracks.push_back({std::move(target), property, std::move(keys)});
  return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string eventName) {
  // Inserts behind events of equal time, so simultaneous events fire in the order they were added.
  const auto at = std::upper_bound(events.begin(), events.end(), time,
                                   [](float t, const AnimEvent& e) { return t < e.time; });
  events.insert(at, {time, std::move(eventName)});
  return *this;
}

void AnimationClip::Apply(GameObject& root, float time) const {
  for (const AnimTrack& track : tracks) {
    if (track.keys.empty()) continue;
    if (GameObject* target = findTarget(root, track.target)) {
      applyValue(*target, track.property, track.Evaluate(time));
    }
  }
}

}  // namespace varnok::engine
