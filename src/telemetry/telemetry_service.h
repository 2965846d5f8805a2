// TelemetryService: records the game's telemetry events into batches and sends the batches to the
// server strictly in order, one request at a time. A failed request waits the back-off (1, 2, 4 …
// 32, then 60 seconds) before the same batch is sent again; a batch the server refuses as
// malformed is dropped. Every 30 seconds while in the foreground, and when the application goes to
// the background or quits, a regular batch reports the frame rate, the session so far and the open
// screens and scenes. Events may be recorded from any thread and at any time, also before
// Initialize; the sender itself runs on the main thread only.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/category_logger.h"
#include "engine/async/cancellation.h"
#include "engine/async/main_executor.h"
#include "telemetry/measuring_services.h"
#include "telemetry/telemetry_client.h"
#include "util/date_time.h"

namespace VarnokGames::Orbisk {

// The telemetry entry points the game calls.
class ITelemetryService {
 public:
  virtual ~ITelemetryService() = default;
  virtual void Initialize() = 0;
  virtual void ShutDownService() = 0;
  virtual void TrackEvent(const std::string& name, float value) = 0;
  virtual void TrackCurrencySpend(const std::string& currency, float amount,
                                  const std::string& context) = 0;
  virtual void TrackCurrencyGiven(const std::string& currency, float amount,
                                  const std::string& context) = 0;
  virtual void TrackRewardedAd(const std::string& placement, bool watched) = 0;
  virtual void TrackInterstitialAd(const std::string& placement, bool watched) = 0;
  // A sender run is under way: quitting waits for it, so the last batches still go out.
  virtual bool IsSending() const = 0;
};

struct SendQueueEntry {
  varnok::DateTime timestamp;  // UTC, when the batch was queued
  TrackerEvents events;
};

class TelemetryService final : public ITelemetryService {
 public:
  static constexpr double LoopSeconds = 30;
  static constexpr varnok::TimeSpan MaxBackOff = varnok::TimeSpan::FromSeconds(60);

  // Created on the main thread; the sender runs there, on the executor running at Initialize.
  explicit TelemetryService(ITelemetryClient& client);
  ~TelemetryService() override;
  TelemetryService(const TelemetryService&) = delete;
  TelemetryService& operator=(const TelemetryService&) = delete;

  void Initialize() override;
  void ShutDownService() override;

  void TrackEvent(const std::string& name, float value) override;
  void TrackCurrencySpend(const std::string& currency, float amount,
                          const std::string& context) override;
  void TrackCurrencyGiven(const std::string& currency, float amount,
                          const std::string& context) override;
  void TrackRewardedAd(const std::string& placement, bool watched) override;
  void TrackInterstitialAd(const std::string& placement, bool watched) override;

  bool IsInitialized() const { return initialized; }
  size_t QueuedBatches() const;
  bool IsSending() const override { return isSending; }

 private:
  void onPauseStateChanged(bool paused);
  void onResumed();
  void onPaused();
  void regularSend(TrackerEvents extra);
  void queueEvent(std::shared_ptr<Tracker::TrackerEvent> event);
  void queueBatch(TrackerEvents events);
  void trackCurrency(const std::string& currency, float amount, const std::string& context,
                     Tracker::SpendType type);
  void startSender();
  std::optional<SendQueueEntry> takeBatch();
  varnok::engine::Task<> sendEvents(varnok::engine::CancellationToken token);
  varnok::engine::Task<> telemetryLoop(varnok::engine::CancellationToken token, int generation);
  void cancelLoop();
  void unsubscribe();

  ITelemetryClient& client;
  const std::thread::id mainThread;
  // Set on the main thread, read by the threads that record events.
  std::atomic<varnok::engine::MainExecutor*> executor = nullptr;
  std::unique_ptr<Logging::ILogger> log;

  bool initialized = false;
  // Counts the Initialize/ShutDownService cycles: a loop of an earlier cycle sends nothing more.
  int generation = 0;
  std::optional<varnok::engine::CancellationSource> telemetryLoopCancelToken;
  std::optional<varnok::engine::CancellationSource> sendEventsCancelToken;
  mutable std::mutex queueMutex;
  std::deque<SendQueueEntry> sendQueue;
  bool isSending = false;

  FPSTelemetryService fps;
  SessionTelemetryService session;
  SceneTelemetryService scenes;
  int sceneClosedConnection = 0;
  int screenTimingConnection = 0;
  int pauseConnection = 0;
};

}  // namespace VarnokGames::Orbisk
