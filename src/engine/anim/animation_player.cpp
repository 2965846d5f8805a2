/*
 * Keeps clips by name and drives a single playhead with them. Play and PlayQueued look a clip up
 * and start or queue it; Advance moves the playhead, sends the events passed and starts the next
 * queued clip when the current one ends. Starts and stops raise a generation counter, by which
 * Advance notices that an event handler has changed the playback during its step.
 */
#include "engine/anim/animation_player.h"

#include "engine/anim/anim_event_receiver.h"
#include "engine/core/logger.h"
#include "engine/scene/game_object.h"

namespace varnok::engine {
namespace {

const Logger log("Animation");

}  // namespace

void AnimationPlayer::AddClip(std::shared_ptr<const AnimationClip> clip) {
  if (clip == nullptr) return;
  for (auto& existing : clips) {
    if (existing->Name() == clip->Name()) {
      // The playhead and the queue hold their own shared pointers, so a clip already playing or
      // queued continues in its old form until the name is played again.
      existing = std::move(clip);
      return;
    }
  }
  clips.push_back(std::move(clip));
}

bool AnimationPlayer::HasClip(std::string_view name) const { return find(name) != nullptr; }

const AnimationClip* AnimationPlayer::FindClip(std::string_view name) const { return find(name).get(); }

std::shared_ptr<const AnimationClip> AnimationPlayer::find(std::string_view name) const {
  for (const auto& clip : clips) {
    if (clip->Name() == name) return clip;
  }
  return nullptr;
}

void AnimationPlayer::start(std::shared_ptr<const AnimationClip> clip) {
  ++generation;
  playback.Start(std::move(clip), 0);
}

bool AnimationPlayer::Play(std::string_view name) {
  auto clip = find(name);
  if (clip == nullptr) {
    log.Warn("Unknown animation clip \"" + std::string(name) + "\" on " + Object().Name() + ".");
    return false;
  }
  // Cleared only after the lookup has succeeded, so an unknown name leaves the current clip and
  // the queue untouched.
  queue.clear();
  start(std::move(clip));
  return true;
}

bool AnimationPlayer::PlayQueued(std::string_view name) {
  auto clip = find(name);
  if (clip == nullptr) {
    log.Warn("Unknown animation clip \"" + std::string(name) + "\" on " + Object().Name() + ".");
    return false;
  }
  if (playback.IsPlaying()) {
    queue.push_back(std::move(clip));
  } else {
    start(std::move(clip));
  }
  return true;
}

void AnimationPlayer::Stop() {
  // Counted like a start, so that a Stop from an event handler cuts off the remaining events of
  // that step.
  ++generation;
  queue.clear();
  playback.Stop();
}

bool AnimationPlayer::IsPlaying(std::string_view name) const {
  return playback.IsPlaying() && playback.Clip()->Name() == name;
}

std::string_view AnimationPlayer::CurrentClip() const {
  return playback.Clip() != nullptr ? std::string_view(playback.Clip()->Name()) : std::string_view{};
}

void AnimationPlayer::SetNormalizedTime(float value) {
  if (const AnimationClip* clip = playback.Clip()) playback.Seek(value * clip->Length());
}

void AnimationPlayer::SetTime(float seconds) {
  if (playback.Clip() != nullptr) playback.Seek(seconds);
}

void AnimationPlayer::Sample() { playback.Sample(Object()); }

void AnimationPlayer::Advance(double deltaTime) {
  if (!playback.IsPlaying()) return;
  const uint64_t expected = generation;
  const auto sink = [this, expected](std::string_view event) {
    SendAnimEvent(Object(), event);
    return generation == expected;
  };
  const auto step = playback.Advance(deltaTime * speed, Object(), sink);
  // An interrupted step does not touch the queue, because the handler has already decided what
  // plays. The next clip starts at 0 and its first pose is applied by the following Advance; time
  // left over from this step is dropped.
  if (step == ClipPlayback::Step::Ended && !queue.empty()) {
    auto next = std::move(queue.front());
    queue.pop_front();
    start(std::move(next));
  }
}

}  // namespace varnok::engine
