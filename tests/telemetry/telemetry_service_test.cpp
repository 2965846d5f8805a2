// The telemetry service on the virtual clock with a fake client: the order of batches, the back-off
// of a failing batch, refused batches, the main thread, the regular batch and the session markers,
// and shutting down.
#include "telemetry/telemetry_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backend/orbisk_api_exception.h"
#include "engine/async/main_executor.h"
#include "engine/core/clock.h"
#include "category_log_capture.h"
#include "fake_telemetry_client.h"
#include "messaging/message_task.h"
#include "support/log_capture.h"
#include "telemetry/tracker/tracker_helper.h"
#include "ui/screen_events.h"

namespace VarnokGames::Orbisk {
namespace {

using namespace Tracker;
using testing::FakeTelemetryClient;
using testing::SentRequest;

// The LL suffix keeps the product in 64 bits.
constexpr int64_t StartTicks = varnok::UnixEpochTicks + 1'800'000'000LL * varnok::TicksPerSecond;

// A main thread of its own: frames of a fixed step on a virtual clock, each raising the client's
// frame tick and then draining the executor, as the engine's frame does, without real waits.
class TelemetryServiceTest : public ::testing::Test {
 protected:
  // A quarter is exact in binary, so sums of steps carry no rounding error and four of them make
  // exactly one second. The tests compare times on that ground.
  static constexpr double Step = 0.25;

  TelemetryServiceTest() {
    // The members, the service among them, are built before this body runs, so the virtual clock
    // is current only from here on.
    varnok::engine::SetCurrentClock(&clock);
    // The screen events are a shared instance, so screens left over from an earlier test are
    // cleared.
    varnok::ui::ScreenControllerEvents::Instance(varnok::ui::ScreenSystem::Service).Reset();
  }
  ~TelemetryServiceTest() override {
    // The service goes first, while the client, the executor and the clock it works with still
    // exist; the clock is taken away last.
    service.reset();
    executor.Shutdown();
    varnok::engine::SetCurrentClock(nullptr);
  }

  // Rounds up to whole frames: Run(5) makes 20, and Run(0.3) makes two and moves the clock by 0.5.
  // The clock moves before the tick and the drain, so both see the new time.
  void Run(double seconds) {
    for (double done = 0; done < seconds - 1e-9; done += Step) {
      clock.Advance(Step);
      client.OnUpdate.Emit(Step);
      executor.DrainDue(clock.Monotonic());
    }
  }
  void Drain() { executor.DrainDue(clock.Monotonic()); }
  double Now() const { return clock.Monotonic(); }

  template <class T>
  static const T& Event(const SentRequest& request, size_t index) {
    // A wrong event type throws std::bad_cast and a missing index std::out_of_range, so either
    // fails the test.
    return dynamic_cast<const T&>(*request.events.at(index));
  }
  static std::vector<std::string> Names(const SentRequest& request) {
    std::vector<std::string> names;
    for (const auto& event : request.events) {
      // An unnamed record type becomes "?" and keeps its place, so the lists still line up in a
      // failure message.
      names.push_back(TrackerHelper::Instance().NameOf(event->GetRecordType()).value_or("?"));
    }
    return names;
  }

  varnok::testing::LogCapture engineLog;
  testing::CategoryLogCapture log{"OB-Telemetry"};
  varnok::engine::VirtualClock clock{StartTicks};
  varnok::engine::MainExecutor executor;
  FakeTelemetryClient client;
  // Declared last because it is built from client, which must exist by then.
  std::unique_ptr<TelemetryService> service = std::make_unique<TelemetryService>(client);
};

TEST_F(TelemetryServiceTest, BatchesGoOutOneRequestAtATimeInTheOrderTheyWereQueued) {
  // Recorded before any account is stored: kept, and later sent with the time of its queueing.
  client.vkid.reset();
  service->TrackEvent("early", 1);
  Run(5);
  EXPECT_TRUE(client.requests.empty());
  client.vkid = "VK_device";

  service->TrackEvent("second", 2);
  service->TrackCurrencySpend("Cash", 30, "Shop");
  // No frame has run since the account was stored. Queueing "second" also sends the batch that was
  // waiting, so all three requests are there at once.
  ASSERT_EQ(client.requests.size(), 3u);
  // The first request went out five seconds in, yet carries the time at which its event was
  // queued.
  EXPECT_EQ(client.requests[0].time.ticks, StartTicks);
  EXPECT_EQ(client.requests[1].time.ticks, StartTicks + 5 * varnok::TicksPerSecond);
  EXPECT_EQ(Event<EventV2>(client.requests[0], 0).name, "early");
  EXPECT_EQ(Event<EventV2>(client.requests[1], 0).name, "second");
  const auto& spent = Event<Currency>(client.requests[2], 0);
  EXPECT_EQ(spent.spendType, SpendType::Spend);
  EXPECT_EQ(spent.context, "Shop");
  EXPECT_FALSE(spent.transactionId.value_or("").empty());
  for (const auto& request : client.requests) EXPECT_EQ(request.vkid, "VK_device");

  // While one request is under way the next batches wait for it, and then go in order.
  client.holdNext = true;
  service->TrackEvent("held", 1);
  service->TrackRewardedAd("CrewMember", false);
  service->TrackCurrencyGiven("Honey_1h", 1, "Shop");
  Run(2);
  // Three earlier requests and the held one; the two batches behind it have not gone out after two
  // seconds of frames.
  ASSERT_EQ(client.requests.size(), 4u);
  EXPECT_TRUE(service->IsSending());
  client.Release();
  // One frame after the release is enough for both waiting batches, which makes 4 + 2 = 6
  // requests.
  Run(Step);
  ASSERT_EQ(client.requests.size(), 6u);
  const auto& ad = Event<AdImpressionV3>(client.requests[4], 0);
  EXPECT_EQ(ad.placement, "CrewMember");
  EXPECT_EQ(ad.result, AdImpressionV3::NotWatched);
  EXPECT_EQ(Event<Currency>(client.requests[5], 0).spendType, SpendType::Given);
  EXPECT_FALSE(service->IsSending());
  EXPECT_EQ(service->QueuedBatches(), 0u);
}

TEST_F(TelemetryServiceTest, AFailingBatchWaitsTheGrowingBackOffBeforeEachResend) {
  // The fake succeeds once its outcomes run out, so eight failures give nine attempts. The 300
  // seconds reach well past the last one, so a tenth would show.
  for (int i = 0; i < 8; ++i) {
    client.outcomes.push_back(std::make_exception_ptr(std::runtime_error("connection refused")));
  }
  service->TrackEvent("kept", 1);
  Run(300);
  // Waits of 1, 2, 4 … 32 seconds, then the cap of 60.
  const std::vector<double> attempts = {0, 1, 3, 7, 15, 31, 63, 123, 183};
  // Each time is the sum of the waits before it: 1 + 2 + 4 + 8 + 16 + 32 = 63, then 63 + 60 = 123
  // and 123 + 60 = 183.
  ASSERT_EQ(client.requests.size(), attempts.size());
  for (size_t i = 0; i < attempts.size(); ++i) {
    EXPECT_DOUBLE_EQ(client.requests[i].at, attempts[i]) << "attempt " << i;
    // This compares pointers, so a resend must carry the same event object and not a rebuilt one.
    EXPECT_EQ(client.requests[i].events.front(), client.requests[0].events.front());
  }
  EXPECT_EQ(log.Count("Exception while sending Events: "), 8);
  EXPECT_TRUE(log.Contains("connection refused"));

  // The success reset the back-off: the next batch goes at once.
  const double before = Now();
  service->TrackEvent("next", 1);
  ASSERT_EQ(client.requests.size(), attempts.size() + 1);
  EXPECT_DOUBLE_EQ(client.requests.back().at, before);
  // One line for "kept" on its ninth attempt and one for "next".
  EXPECT_EQ(log.Count("Sent 1 Events."), 2);
}

TEST_F(TelemetryServiceTest, ABatchRefusedAsMalformedIsDroppedWhileOtherFailuresAreRetried) {
  struct Case {
    const char* what;
    std::exception_ptr failure;
    bool dropped;
  };
  const std::vector<Case> cases = {
      {"bad request", std::make_exception_ptr(OrbiskAPIException(400, "(Telemetry:TrackEvents) bad")), true},
      {"not found", std::make_exception_ptr(OrbiskAPIException(404, "(Telemetry:TrackEvents) no")), true},
      {"server error", std::make_exception_ptr(OrbiskAPIException(500, "(Telemetry:TrackEvents) oops")), false},
      {"unknown reply", std::make_exception_ptr(OrbiskAPIException(0, "(Telemetry:TrackEvents) Unknown Error.")), false},
      {"time-out", std::make_exception_ptr(BinaryMessaging::MessageTimeoutException("no answer")), false},
  };
  // The cases share one service, so each starts from cleared records, and its five seconds leave
  // room for the one-second resend to empty the queue.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    client.requests.clear();
    log.Clear();
    client.outcomes = {c.failure};
    const double start = Now();
    // One batch of two events, then one more batch.
    client.holdNext = false;
    // Each call queues a batch of one event. The single queued failure meets "first", and "after"
    // finds no outcome left and succeeds.
    service->TrackEvent("first", 1);
    service->TrackEvent("after", 1);
    Run(5);
    ASSERT_GE(client.requests.size(), 2u);
    if (c.dropped) {
      EXPECT_EQ(Event<EventV2>(client.requests[1], 0).name, "after");
      // A dropped batch causes no wait: the next one goes at the same virtual time.
      EXPECT_DOUBLE_EQ(client.requests[1].at, start);
      EXPECT_TRUE(log.Contains("Dropped a batch of 1 events that the server refused: "));
      EXPECT_EQ(client.requests.size(), 2u);
    } else {
      EXPECT_EQ(Event<EventV2>(client.requests[1], 0).name, "first");
      // A retried batch keeps its place, so "after" waits behind it. The wait is one second in
      // each such case because the success before it reset the back-off.
      EXPECT_DOUBLE_EQ(client.requests[1].at, start + 1);
      EXPECT_EQ(Event<EventV2>(client.requests[2], 0).name, "after");
      EXPECT_FALSE(log.Contains("Dropped a batch"));
    }
  }
}

TEST_F(TelemetryServiceTest, EventsRecordedOnAWorkerThreadAreSentFromTheMainThread) {
  // Before Initialize no executor is known: the batch waits for the main thread's next one.
  std::thread([&] { service->TrackEvent("worker/before", 1); }).join();
  Run(1);
  EXPECT_TRUE(client.requests.empty());
  EXPECT_EQ(service->QueuedBatches(), 1u);

  service->Initialize();
  // The waiting batch and the session marker that Initialize queues behind it.
  ASSERT_GE(client.requests.size(), 2u);
  EXPECT_EQ(Event<EventV2>(client.requests[0], 0).name, "worker/before");
  client.requests.clear();

  std::thread([&] { service->TrackEvent("worker/after", 1); }).join();
  // The worker's call only queues the batch; draining the executor on this thread sends it,
  // without moving the clock.
  EXPECT_TRUE(client.requests.empty());
  Drain();
  ASSERT_EQ(client.requests.size(), 1u);
  EXPECT_EQ(Event<EventV2>(client.requests[0], 0).name, "worker/after");
  EXPECT_EQ(client.requests[0].thread, std::this_thread::get_id());
}

TEST_F(TelemetryServiceTest, SessionsScenesScreensAndFrameRatesReachTheServer) {
  client.scenes = {"boot"};
  service->Initialize();
  ASSERT_EQ(client.requests.size(), 1u);
  ASSERT_EQ(Names(client.requests[0]), std::vector<std::string>{"sessionDuration_v2"});
  const auto& marker = Event<SessionDurationV2>(client.requests[0], 0);
  // The marker that opens a session carries a fixed duration of 1, not a measured time.
  EXPECT_EQ(marker.duration, 1.0f);
  const std::string firstSession = marker.sessionId.value_or("");
  EXPECT_FALSE(firstSession.empty());

  auto& screens = varnok::ui::ScreenControllerEvents::Instance(varnok::ui::ScreenSystem::Service);
  screens.NotifyPush("syncDownOffer", "NewerSyncScreen");
  client.OnSceneUnloaded.Emit("boot");
  client.OnSceneLoaded.Emit("tower");
  // Unloading "boot" reports its duration at once, while loading "tower" sends nothing and only
  // starts its timer.
  ASSERT_EQ(client.requests.size(), 2u);
  EXPECT_EQ(Event<SceneDurationV2>(client.requests[1], 0).scene, "boot");

  // Four frames a second; the screen timer runs on the same frames.
  for (int i = 0; i < 30 * 4; ++i) {
    // The screen timer ticks before the frame, so it has counted the full 30 seconds when the
    // regular batch goes out in the last one.
    screens.Tick(Step);
    Run(Step);
  }
  ASSERT_EQ(client.requests.size(), 3u);
  const SentRequest& regular = client.requests[2];
  EXPECT_EQ(Names(regular), (std::vector<std::string>{"fps_v2", "sessionDuration_v2",
                                                       "screenDuration_v2", "sceneDuration_v2"}));
  // 120 frames in 30 seconds make 4 a second.
  EXPECT_FLOAT_EQ(Event<FpsV2>(regular, 0).fps, 4);
  EXPECT_EQ(Event<SessionDurationV2>(regular, 1).sessionId, firstSession);
  EXPECT_FLOAT_EQ(Event<SessionDurationV2>(regular, 1).duration, 30);
  EXPECT_EQ(Event<ScreenDurationV2>(regular, 2).screen, "NewerSyncScreen");
  EXPECT_FLOAT_EQ(Event<ScreenDurationV2>(regular, 2).duration, 30);
  EXPECT_EQ(Event<SceneDurationV2>(regular, 3).scene, "tower");
  EXPECT_FLOAT_EQ(Event<SceneDurationV2>(regular, 3).duration, 30);

  for (int i = 0; i < 10 * 4; ++i) {
    screens.Tick(Step);
    Run(Step);
  }
  client.OnPauseStateChanged.Emit(true);
  ASSERT_EQ(client.requests.size(), 4u);
  const SentRequest& paused = client.requests[3];
  // A pause reports the same four events as the regular batch, but with the session first.
  EXPECT_EQ(Names(paused), (std::vector<std::string>{"sessionDuration_v2", "fps_v2",
                                                      "screenDuration_v2", "sceneDuration_v2"}));
  EXPECT_EQ(Event<SessionDurationV2>(paused, 0).sessionId, firstSession);
  // The session's duration runs from its start and not from the last report: 30 + 10 = 40.
  EXPECT_FLOAT_EQ(Event<SessionDurationV2>(paused, 0).duration, 40);

  client.OnPauseStateChanged.Emit(false);
  // Resuming opens a new session, with its own marker and a new id.
  ASSERT_EQ(client.requests.size(), 5u);
  const auto& next = Event<SessionDurationV2>(client.requests[4], 0);
  EXPECT_EQ(next.duration, 1.0f);
  EXPECT_NE(next.sessionId, firstSession);
}

TEST_F(TelemetryServiceTest, APauseBeforeAnyFrameReportsAnAverageOfZero) {
  service->Initialize();
  client.OnPauseStateChanged.Emit(true);
  ASSERT_EQ(client.requests.size(), 2u);
  const SentRequest& paused = client.requests[1];
  // No scene was loaded and no screen was shown, so their events are absent. With no frames to
  // average, the rate must come out as 0, not as the result of a division by zero.
  ASSERT_EQ(Names(paused), (std::vector<std::string>{"sessionDuration_v2", "fps_v2"}));
  EXPECT_EQ(Event<FpsV2>(paused, 1).fps, 0);
}

TEST_F(TelemetryServiceTest, ShuttingDownDiscardsTheQueueAndStopsTheLoop) {
  client.vkid.reset();
  service->Initialize();
  service->TrackEvent("a", 1);
  service->TrackEvent("b", 1);
  // The session marker from Initialize and the two events; none can be sent without a stored
  // account.
  EXPECT_EQ(service->QueuedBatches(), 3u);
  service->ShutDownService();
  EXPECT_TRUE(log.Contains("Discarding 3 queued tracking events."));
  EXPECT_EQ(service->QueuedBatches(), 0u);
  EXPECT_FALSE(service->IsInitialized());
  // Neither the old loop nor a pause reaches the service any more.
  client.OnPauseStateChanged.Emit(true);
  // 61 seconds cover two of the regular 30-second batches, so a loop still running would have
  // queued something.
  Run(61);
  EXPECT_EQ(service->QueuedBatches(), 0u);

  // Initialized again it works as before.
  client.vkid = "VK_device";
  service->Initialize();
  ASSERT_EQ(client.requests.size(), 1u);
  EXPECT_EQ(Names(client.requests[0]), std::vector<std::string>{"sessionDuration_v2"});
}

TEST_F(TelemetryServiceTest, ShuttingDownDuringTheBackOffDropsTheBatchThatWaits) {
  client.outcomes = {std::make_exception_ptr(std::runtime_error("offline"))};
  service->TrackEvent("waiting", 1);
  // The first attempt fails at once, and the batch then waits one second for its resend.
  ASSERT_EQ(client.requests.size(), 1u);
  service->ShutDownService();
  // Runs well past that second, so a resend that survived the shutdown would appear as another
  // request.
  Run(5);
  EXPECT_EQ(client.requests.size(), 1u);
  EXPECT_FALSE(service->IsSending());
}

}  // namespace
}  // namespace VarnokGames::Orbisk
