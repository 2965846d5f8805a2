// Uploads the transaction log to the server in the background: every 5 seconds, up to 10 of the
// oldest entries whose changes the partition files already hold, deleting them once the server
// confirms them by hash. When the server holds a newer state it stops and raises
// ServerSyncRequested; the sync-down takes over from there.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/client/orbisk_client_context.h"
#include "backend/timeout_helper.h"
#include "backend/client_services.h"
#include "backend/game_db_messages.h"
#include "core/category_logger.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "gamedb/game_db_context.h"
#include "util/date_time.h"

namespace VarnokGames::Orbisk {

class GameDBSyncService final : public IGameDBSyncService {
 public:
  static constexpr double SyncPeriodSeconds = 5.0;
  static constexpr int BatchSize = 10;
  // After a failed attempt the back-off grows from 1 s, doubling up to this, and the next
  // attempt waits it (at least the regular period); a success resets it.
  static constexpr varnok::TimeSpan MaxRetryWait = varnok::TimeSpan::FromSeconds(300);
  // Backlog warnings go out at most this often.
  static constexpr varnok::TimeSpan BacklogWarningInterval = varnok::TimeSpan::FromSeconds(15 * 60);

  // The database of the moment (null while there is none) and the telemetry's event entry point.
  using DatabaseSource = std::function<varnok::gamedb::GameDBContext*()>;
  using EventTracker = std::function<void(const std::string& name, float value)>;

  // Sends one batch and returns the server's confirmation; by default through the client's
  // connection.
  using Uploader = std::function<varnok::engine::Task<Messages::GameDBApplyTransactionsResponse>(
      std::vector<std::shared_ptr<const varnok::gamedb::GameDBTransaction>> batch, std::string token)>;

  // The token comes from the client context at every attempt.
  GameDBSyncService(OrbiskClientContext& client, DatabaseSource database, EventTracker trackEvent,
                    Uploader uploader = {});
  ~GameDBSyncService() override;

  void Initialize() override;
  void ShutDownService() override;
  bool IsServerSyncRequested() const override { return serverSyncRequested; }

 private:
  void onPauseStateChanged(bool paused);
  varnok::engine::Task<> syncLoop(varnok::engine::CancellationToken cancel);
  // Whether another attempt should follow at once.
  varnok::engine::Task<bool> syncAttempt();
  void checkBacklog();

  static const Logging::Logger log;

  OrbiskClientContext& client;
  DatabaseSource database;
  EventTracker trackEvent;
  Uploader uploader;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool serverSyncRequested = false;
  bool initialized = false;
  int pauseConnection = 0;
  std::optional<varnok::engine::CancellationSource> syncLoopCancellationToken;
  varnok::DateTime lastTransactionCountWarningSend;
};

}  // namespace VarnokGames::Orbisk
