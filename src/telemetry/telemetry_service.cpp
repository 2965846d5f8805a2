/*
 * Gathers events from the game, the measuring services and the screen timings into timestamped
 * batches and passes them to the client. The recording calls all end in queueBatch, which fills a
 * locked queue and then gets a sender started on the main thread. One sender works at a time and
 * empties the queue from the front; further starts return at once. A resume begins a session and a
 * reporting loop, and a pause ends both after queueing a closing report.
 */
#include "telemetry/telemetry_service.h"

#include <exception>

#include "backend/orbisk_api_exception.h"
#include "backend/timeout_helper.h"
#include "core/time_manager.h"
#include "engine/async/delay.h"
#include "engine/core/exception_text.h"
#include "engine/platform/crypto.h"
#include "ui/screen_events.h"

namespace VarnokGames::Orbisk {
namespace {

namespace engine = varnok::engine;
using namespace Tracker;

// A refusal of the request itself: sending the same batch again cannot succeed.
bool refusedAsMalformed(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const OrbiskAPIException& refused) {
    // A 400 drops the batch, while a 500, like an error of another type, leads to a retry.
    return refused.StatusCode() >= 400 && refused.StatusCode() < 500;
  } catch (...) {
    return false;
  }
}

varnok::ui::ScreenControllerEvents& serviceScreens() {
  return varnok::ui::ScreenControllerEvents::Instance(varnok::ui::ScreenSystem::Service);
}

}  // namespace

TelemetryService::TelemetryService(ITelemetryClient& client)
    : client(client),
      mainThread(std::this_thread::get_id()),
      log(Logging::LogFactory::GetLogger("OB-Telemetry")) {}

TelemetryService::~TelemetryService() {
  unsubscribe();
  cancelLoop();
  if (sendEventsCancelToken) sendEventsCancelToken->Cancel();
}

void TelemetryService::Initialize() {
  if (initialized) return;
  // Until this is set, events from other threads are only queued, with no sender started for them.
  executor = &engine::MainExecutor::Current();
  // These three stay connected through ShutDownService, so a later Initialize returns early in
  // each and scene times carry on.
  fps.Initialize(client);
  session.Initialize(client);
  scenes.Initialize(client);
  unsubscribe();
  // A closed scene is reported here because regularSend covers only those still open.
  sceneClosedConnection = scenes.SceneClosed.Connect(
      [this](const std::string& name, const std::optional<std::string>& instanceId, float duration) {
        auto event = std::make_shared<SceneDurationV2>();
        event->scene = name;
        event->instanceId = instanceId;
        event->duration = duration;
        queueEvent(std::move(event));
      });
  screenTimingConnection = serviceScreens().ScreenTiming.Connect(
      [this](const std::string& name, const std::string& instanceId, float duration) {
        auto event = std::make_shared<ScreenDurationV2>();
        event->screen = name;
        event->instanceId = instanceId;
        event->duration = duration;
        queueEvent(std::move(event));
      });
  pauseConnection =
      client.OnPauseStateChanged.Connect([this](bool paused) { onPauseStateChanged(paused); });
  // Must follow the session service's Initialize, since onResumed starts a session only when that
  // service is initialized.
  onResumed();
  initialized = true;
}

void TelemetryService::ShutDownService() {
  log->Info("Shutting down service...");
  cancelLoop();
  if (sendEventsCancelToken) sendEventsCancelToken->Cancel();
  // Dropping the canceled source lets startSender create a fresh one; with the old one, each new
  // sender would stop before its first batch.
  sendEventsCancelToken.reset();
  unsubscribe();
  {
    std::lock_guard lock(queueMutex);
    if (!sendQueue.empty()) {
      log->Warn("Discarding " + std::to_string(sendQueue.size()) + " queued tracking events.");
      sendQueue.clear();
    }
  }
  initialized = false;
  // A loop started with generation 0 that wakes after this sees 1 and leaves without a report.
  ++generation;
  log->Info("Service shut down successfully.");
}

// A connection number of 0 means not connected, so this can be called repeatedly.
void TelemetryService::unsubscribe() {
  if (sceneClosedConnection != 0) scenes.SceneClosed.Disconnect(sceneClosedConnection);
  if (screenTimingConnection != 0) serviceScreens().ScreenTiming.Disconnect(screenTimingConnection);
  if (pauseConnection != 0) client.OnPauseStateChanged.Disconnect(pauseConnection);
  sceneClosedConnection = screenTimingConnection = pauseConnection = 0;
}

void TelemetryService::cancelLoop() {
  if (telemetryLoopCancelToken) telemetryLoopCancelToken->Cancel();
  telemetryLoopCancelToken.reset();
}

void TelemetryService::onPauseStateChanged(bool paused) {
  if (paused) {
    onPaused();
  } else {
    onResumed();
  }
}

void TelemetryService::onResumed() {
  if (session.IsInitialized()) {
    session.StartSession();
    auto marker = std::make_shared<SessionDurationV2>();
    marker->sessionId = session.SessionId();
    // A fixed duration of 1 announces the new session id now, ahead of the loop's first report 30
    // seconds later.
    marker->duration = 1.0f;
    queueEvent(std::move(marker));
  }
  // After two resumes in a row only the newer loop keeps running; the older one ends after its
  // pending report.
  cancelLoop();
  telemetryLoopCancelToken.emplace();
  engine::Spawn(telemetryLoop(telemetryLoopCancelToken->Token(), generation), "TelemetryLoop");
}

void TelemetryService::onPaused() {
  TrackerEvents extra;
  // Ending the session first gives its final time to `extra` and clears the id, so regularSend
  // adds no second session event.
  if (const auto finished = session.EndSession()) {
    auto event = std::make_shared<SessionDurationV2>();
    event->sessionId = finished->sessionId;
    event->duration = finished->duration;
    extra.push_back(std::move(event));
  }
  regularSend(std::move(extra));
  cancelLoop();
}

engine::Task<> TelemetryService::telemetryLoop(engine::CancellationToken token, int cycle) {
  log->Info("Starting telemetry loop.");
  while (!token.IsCancellationRequested()) {
    // The wait itself is not cut short: a loop canceled by a pause still reports once more.
    co_await engine::Delay(LoopSeconds);
    // A pause leaves the generation unchanged, so its canceled loop passes this test and stops at
    // the loop condition afterwards.
    if (cycle != generation) break;
    regularSend({});
  }
  log->Info("Stopping telemetry loop.");
}

// Durations are totals since the start, not increments: a scene opened as the loop starts is
// reported with about 30 seconds, then about 60, under the same instance id.
void TelemetryService::regularSend(TrackerEvents extra) {
  TrackerEvents batch = std::move(extra);
  if (fps.IsInitialized()) {
    const float average = fps.Average();
    // NaN is the one float value that differs from itself, so this leaves it out. The 0 that
    // stands for no samples yet is still reported.
    if (average == average) {
      auto event = std::make_shared<FpsV2>();
      event->fps = average;
      batch.push_back(std::move(event));
    }
  }
  if (session.SessionId()) {
    auto event = std::make_shared<SessionDurationV2>();
    event->sessionId = session.SessionId();
    event->duration = session.SessionDuration();
    batch.push_back(std::move(event));
  }
  for (const auto& screen : serviceScreens().GetAllScreenTimings()) {
    auto event = std::make_shared<ScreenDurationV2>();
    event->screen = screen.name;
    event->instanceId = screen.instanceId;
    event->duration = screen.duration;
    batch.push_back(std::move(event));
  }
  if (scenes.IsInitialized()) {
    for (const auto& scene : scenes.GetDurationData()) {
      auto event = std::make_shared<SceneDurationV2>();
      event->scene = scene.name;
      event->instanceId = scene.instanceId;
      event->duration = scene.duration;
      batch.push_back(std::move(event));
    }
  }
  queueBatch(std::move(batch));
}

void TelemetryService::TrackEvent(const std::string& name, float value) {
  queueEvent(std::make_shared<EventV2>(name, value));
}

void TelemetryService::TrackCurrencySpend(const std::string& currency, float amount,
                                          const std::string& context) {
  trackCurrency(currency, amount, context, SpendType::Spend);
}

void TelemetryService::TrackCurrencyGiven(const std::string& currency, float amount,
                                          const std::string& context) {
  trackCurrency(currency, amount, context, SpendType::Given);
}

void TelemetryService::trackCurrency(const std::string& currency, float amount,
                                     const std::string& context, SpendType type) {
  auto event = std::make_shared<Currency>();
  // Made once per call, so a resend after a failure carries the same id, while two equal spends
  // get different ones.
  event->transactionId = engine::NewGuidText();
  event->currency = currency;
  event->spendType = type;
  event->amount = amount;
  event->context = context;
  queueEvent(std::move(event));
}

void TelemetryService::TrackRewardedAd(const std::string& placement, bool watched) {
  auto event = std::make_shared<AdImpressionV3>();
  event->placement = placement;
  event->adType = AdImpressionV3::Rewarded;
  event->result = watched ? AdImpressionV3::Watched : AdImpressionV3::NotWatched;
  queueEvent(std::move(event));
}

void TelemetryService::TrackInterstitialAd(const std::string& placement, bool watched) {
  auto event = std::make_shared<AdImpressionV3>();
  event->placement = placement;
  event->adType = AdImpressionV3::Interstitial;
  event->result = watched ? AdImpressionV3::Watched : AdImpressionV3::NotWatched;
  queueEvent(std::move(event));
}

void TelemetryService::queueEvent(std::shared_ptr<TrackerEvent> event) {
  queueBatch({std::move(event)});
}

void TelemetryService::queueBatch(TrackerEvents events) {
  {
    // The lock ends with this block, before a sender starts, because takeBatch locks the same
    // non-recursive mutex.
    std::lock_guard lock(queueMutex);
    // The time is taken at queueing, so a batch that is retried for minutes still carries the
    // moment it was recorded.
    sendQueue.push_back({varnok::game::TimeManager::UtcNow(), std::move(events)});
  }
  // `isSending` and the cancel source have no lock, so other threads post the start to the main
  // thread. Before Initialize there is no executor, and such a batch waits for the next start.
  if (std::this_thread::get_id() == mainThread) {
    startSender();
  } else if (auto* mainExecutor = executor.load()) {
    mainExecutor->Post([this] { startSender(); });
  }
}

size_t TelemetryService::QueuedBatches() const {
  std::lock_guard lock(queueMutex);
  return sendQueue.size();
}

void TelemetryService::startSender() {
  if (!sendEventsCancelToken) sendEventsCancelToken.emplace();
  engine::Spawn(sendEvents(sendEventsCancelToken->Token()), "TelemetrySender");
}

std::optional<SendQueueEntry> TelemetryService::takeBatch() {
  std::lock_guard lock(queueMutex);
  if (sendQueue.empty()) return std::nullopt;
  // From here the sender holds the batch, and QueuedBatches no longer counts it.
  SendQueueEntry entry = std::move(sendQueue.front());
  sendQueue.pop_front();
  return entry;
}

engine::Task<> TelemetryService::sendEvents(engine::CancellationToken token) {
  const std::optional<std::string> vkid = client.StoredVkid();
  // Without an identifier the queue stays untouched for a later start. No await separates this
  // test from setting the flag, so two senders on the main thread cannot both get through.
  if (!vkid || isSending) co_return;
  isSending = true;
  TimeoutHelper backOff(MaxBackOff);
  size_t sent = 0;
  while (!token.IsCancellationRequested()) {
    // Batches queued during the run are picked up here too, which is why the extra senders may
    // simply return.
    std::optional<SendQueueEntry> batch = takeBatch();
    if (!batch) break;
    bool done = false;
    // The same batch stays in hand until it is accepted or refused, which keeps the order; later
    // batches wait behind it.
    while (!done && !token.IsCancellationRequested()) {
      const double wait = backOff.CurrentTimeout().TotalSeconds();
      if (wait > 0) {
        bool canceled = false;
        try {
          co_await engine::Delay(wait, token);
        } catch (const engine::OperationCanceled&) {
          canceled = true;
        }
        // Leaves the retry loop only; the outer condition then ends the run, so the flag below is
        // still cleared.
        if (canceled) break;
      }
      std::exception_ptr failure;
      try {
        // Passes a copy of the event list: a move would leave nothing to resend or count.
        co_await client.TrackEvents(*vkid, batch->timestamp, batch->events);
      } catch (...) {
        failure = std::current_exception();
      }
      if (!failure) {
        sent += batch->events.size();
        backOff.ResetErrorCount();
        done = true;
      } else if (refusedAsMalformed(failure)) {
        log->Error("Dropped a batch of " + std::to_string(batch->events.size()) +
                   " events that the server refused: " + engine::ExceptionText(failure));
        // A refused batch counts as finished but not as sent, and the next one goes out without a
        // wait.
        backOff.ResetErrorCount();
        done = true;
      } else {
        log->Error("Exception while sending Events: " + engine::ExceptionText(failure));
        // Three failures in a row mean waits of 1, 2 and 4 seconds before the following attempts.
        backOff.IncErrorCount();
      }
    }
  }
  // Must be reached on cancellation too, or no later sender would pass the test at the top.
  isSending = false;
  log->Info("Sent " + std::to_string(sent) + " Events.");
}

}  // namespace VarnokGames::Orbisk
