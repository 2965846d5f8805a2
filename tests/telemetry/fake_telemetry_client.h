// A telemetry client without a server: it records every request with the virtual time and the
// thread it was made on, and answers each with the next outcome the test queued (success when
// none is queued) or holds it until the test releases it.
#pragma once

#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/future.h"
#include "engine/async/main_executor.h"
#include "telemetry/telemetry_client.h"

namespace VarnokGames::Orbisk::testing {

struct SentRequest {
  std::string vkid;
  varnok::DateTime time;
  TrackerEvents events;
  double at = 0;  // engine-clock seconds
  std::thread::id thread;
};

class FakeTelemetryClient final : public ITelemetryClient {
 public:
  std::optional<std::string> StoredVkid() const override { return vkid; }

  varnok::engine::Task<> TrackEvents(std::string id, varnok::DateTime time,
                                     TrackerEvents events) override {
    requests.push_back({id, time, events, varnok::engine::MainExecutor::Current().Now(),
                        std::this_thread::get_id()});
    if (holdNext) {
      holdNext = false;
      held.emplace();
      const auto wait = held->GetFuture();
      co_await wait;
      co_return;
    }
    if (outcomes.empty()) co_return;
    const std::exception_ptr outcome = outcomes.front();
    outcomes.pop_front();
    if (outcome) std::rethrow_exception(outcome);
  }

  std::vector<std::string> LoadedScenes() const override { return scenes; }

  // Releases the request held by holdNext.
  void Release() {
    auto promise = std::move(*held);
    held.reset();
    promise.SetResult();
  }

  std::optional<std::string> vkid = "VK_device";
  // Each request takes the first: null answers, anything else fails the request.
  std::deque<std::exception_ptr> outcomes;
  bool holdNext = false;
  std::optional<varnok::engine::Promise<>> held;
  std::vector<std::string> scenes;
  std::vector<SentRequest> requests;
};

}  // namespace VarnokGames::Orbisk::testing
