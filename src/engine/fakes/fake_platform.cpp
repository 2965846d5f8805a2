/*
 * Records calls to the platform services for tests to inspect, and can hold back movie completions
 * or make the key store fail on request.
 */
#include "engine/fakes/fake_platform.h"

#include <algorithm>
#include <utility>

namespace varnok::engine {

// Records the call before completing it, so a callback already finds it in plays. Unless
// completion is held, the callback runs before Play returns and must not be empty.
void FakeMoviePlayer::Play(const std::string& file, const MovieOptions& options,
                           std::function<void()> onFinished) {
  plays.push_back({file, options});
  if (holdCompletion) {
    pending.push_back(std::move(onFinished));
  } else {
    onFinished();
  }
}

// Emptying the list first also keeps the loop from walking a vector that its callbacks extend.
void FakeMoviePlayer::FinishPending() {
  // A completion may start the next movie; that one waits for the next call.
  auto finishing = std::exchange(pending, {});
  for (auto& onFinished : finishing) onFinished();
}

void FakeNotifications::RegisterChannel(const NotificationChannel& channel) {
  channelRegistrations.push_back(channel);
}

void FakeNotifications::Schedule(const Notification& notification) {
  // A notification with a known id replaces the earlier one in its place, so each id is pending at
  // most once.
  const auto same = std::find_if(scheduled.begin(), scheduled.end(), [&](const Notification& n) {
    return n.id == notification.id;
  });
  if (same != scheduled.end()) {
    *same = notification;
  } else {
    scheduled.push_back(notification);
  }
}

void FakeNotifications::CancelAll() {
  scheduled.clear();
  ++cancelAllCalls;
}

std::vector<uint8_t> FakeKeyStore::Seal(std::span<const uint8_t> secret) {
  // Checked on every call, so a test can switch the failure on and off between calls.
  if (failing) throw KeyStoreError("The key store cannot be reached");
  return store.Seal(secret);
}

std::vector<uint8_t> FakeKeyStore::Open(std::span<const uint8_t> sealed) {
  if (failing) throw KeyStoreError("The key store cannot be reached");
  return store.Open(sealed);
}

Platform FakePlatform::Services() {
  return Platform{display,   appInfo,     fileSystem, dataDirectory, preferences,
                  urlOpener, moviePlayer, vibration,  notifications, keyStore};
}

}  // namespace varnok::engine
