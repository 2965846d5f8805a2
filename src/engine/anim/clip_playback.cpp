/*
 * Moves a playhead through one clip step by step. Each step stores the new time and applies the
 * pose before it sends events, so handlers find the object already updated. Start and Seek mark
 * the playhead as fresh, which lets the next step include events lying exactly on its start time.
 */
#include "engine/anim/clip_playback.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace varnok::engine {

void ClipPlayback::Start(std::shared_ptr<const AnimationClip> c, float startTime) {
  clip = std::move(c);
  playing = clip != nullptr;
  Seek(startTime);
}

void ClipPlayback::Seek(float t) {
  const float length = clip != nullptr ? clip->Length() : 0;
  // Not-a-number is replaced first, because clamp would pass it through.
  time = std::clamp(std::isnan(t) ? 0 : t, 0.0f, length);
  fresh = true;
}

float ClipPlayback::NormalizedTime() const {
  if (clip == nullptr) return 0;
  return clip->Length() > 0 ? time / clip->Length() : 1;
}

bool ClipPlayback::fire(float from, float to, bool includeFrom, const EventSink& events) const {
  for (const AnimEvent& e : clip->Events()) {
    if (e.time > to) break;
    const bool after = includeFrom ? e.time >= from : e.time > from;
    if (after && !events(e.name)) return false;
  }
  return true;
}

ClipPlayback::Step ClipPlayback::Advance(double seconds, GameObject& root, const EventSink& events) {
  if (!playing || clip == nullptr) return Step::Ended;
  // Keep the clip alive while its events run: a handler may start another clip.
  const std::shared_ptr<const AnimationClip> keep = clip;
  const float length = clip->Length();
  const float from = time;
  const bool first = std::exchange(fresh, false);
  const float target = from + static_cast<float>(std::max(0.0, seconds));
  // A looping clip of zero length stays in this branch, since fmod by zero below would give
  // not-a-number.
  if (target < length || (clip->Loops() && length <= 0)) {
    time = std::min(target, length);
    clip->Apply(root, time);
    return fire(from, time, first, events) ? Step::Running : Step::Interrupted;
  }
  if (!clip->Loops()) {
    time = length;
    playing = false;
    clip->Apply(root, time);
    return fire(from, length, first, events) ? Step::Ended : Step::Interrupted;
  }
  // With length 2, a step of 1 from 1.5 wraps to 0.5: events after 1.5 up to 2 fire first, then
  // those from 0 to 0.5.
  time = std::fmod(target, length);
  clip->Apply(root, time);
  if (!fire(from, length, first, events)) return Step::Interrupted;
  return fire(0, time, true, events) ? Step::Running : Step::Interrupted;
}

void ClipPlayback::Sample(GameObject& root) const {
  if (clip != nullptr) clip->Apply(root, time);
}

}  // namespace varnok::engine
