/*
 * Runs one background coroutine, syncLoop, which alternates between waiting and calling
 * syncAttempt. Initialize and every return to the foreground start a fresh loop through
 * onPauseStateChanged, and a pause or ShutDownService cancels it. syncAttempt reads the database
 * and token anew, uploads a batch and tells the loop whether to skip the next wait; its exceptions
 * become back-off in the loop. Coroutines can outlast the service, so they hold the shared alive
 * flag and test it after a wait before using members again.
 */
#include "backend/client/game_db_sync_service.h"

#include <algorithm>

#include "backend/request_wrappers.h"
#include "engine/async/delay.h"
#include "engine/core/clock.h"
#include "engine/core/exception_text.h"

namespace VarnokGames::Orbisk {

namespace engine = varnok::engine;
using varnok::gamedb::ComparisonResult;
using varnok::gamedb::GameDBTransaction;

const Logging::Logger GameDBSyncService::log("OB-GameDBSync");

namespace {

varnok::DateTime utcNow() { return varnok::DateTime{engine::CurrentClock().UtcTicks()}; }

struct BacklogLevel {
  int transactions;
  const char* event;
};
// Ascending order matters: checkBacklog takes the first entry as the threshold below which nothing
// is reported.
constexpr BacklogLevel BacklogLevels[] = {{100, "NotSyncedTransactions/100"},
                                          {300, "NotSyncedTransactions/300"},
                                          {500, "NotSyncedTransactions/500"}};

// A coroutine of its own, so that the request wrapper lives as long as the request.
engine::Task<Messages::GameDBApplyTransactionsResponse> upload(
    ServerConnection& connection, std::vector<std::shared_ptr<const GameDBTransaction>> batch,
    std::string token) {
  GameDBAPI api(connection);
  co_return co_await api.ApplyTransactions(std::move(batch), std::move(token));
}

}  // namespace

GameDBSyncService::GameDBSyncService(OrbiskClientContext& client, DatabaseSource database,
                                     EventTracker trackEvent, Uploader uploader)
    : client(client),
      database(std::move(database)),
      trackEvent(std::move(trackEvent)),
      uploader(std::move(uploader)) {
  // The bare name would mean the parameter, which has already been moved from.
  if (!this->uploader) {
    // Captures the context itself, not the constructor's parameter, so the lambda stays valid as
    // long as the context does.
    this->uploader = [&client](std::vector<std::shared_ptr<const GameDBTransaction>> batch,
                               std::string token) {
      return upload(client.Connection().Connection(), std::move(batch), std::move(token));
    };
  }
}

// The flag goes down before the cancel, so a loop that resumes from it finds the service gone and
// returns without touching members.
GameDBSyncService::~GameDBSyncService() {
  *alive = false;
  if (pauseConnection != 0) client.OnPauseStateChanged.Disconnect(pauseConnection);
  if (syncLoopCancellationToken) syncLoopCancellationToken->Cancel();
}

void GameDBSyncService::Initialize() {
  if (initialized) return;
  log.Info("Initializing service...");
  if (pauseConnection != 0) client.OnPauseStateChanged.Disconnect(pauseConnection);
  pauseConnection = client.OnPauseStateChanged.Connect([this](bool paused) { onPauseStateChanged(paused); });
  // Nothing is signalled at start, so the foreground case is applied by hand to start the first
  // loop.
  onPauseStateChanged(false);
  initialized = true;
  log.Info("Service initialized successfully.");
}

void GameDBSyncService::ShutDownService() {
  log.Info("Shutting down service...");
  if (pauseConnection != 0) client.OnPauseStateChanged.Disconnect(pauseConnection);
  pauseConnection = 0;
  if (syncLoopCancellationToken) syncLoopCancellationToken->Cancel();
  syncLoopCancellationToken.reset();
  // This is the one place that clears the request; after it, a new Initialize uploads again.
  serverSyncRequested = false;
  initialized = false;
  lastTransactionCountWarningSend = {};
  log.Info("Service shut down successfully.");
}

void GameDBSyncService::onPauseStateChanged(bool paused) {
  // The old loop is cancelled on either change, so a repeated "resumed" signal replaces the loop
  // instead of adding a second. syncAttempt takes no token: an upload under way finishes, and the
  // loop notices the cancel afterwards.
  if (syncLoopCancellationToken) syncLoopCancellationToken->Cancel();
  syncLoopCancellationToken.reset();
  if (paused) return;
  syncLoopCancellationToken.emplace();
  engine::Spawn(syncLoop(syncLoopCancellationToken->Token()), "OB-GameDBSync loop");
}

// A failed attempt (an error reply, a time-out, no connection) does not end the loop: a desktop
// game may never go to the background to restart it. The next attempt waits the back-off (at
// least the regular period) instead, and the log keeps every entry until the server confirms it.
engine::Task<> GameDBSyncService::syncLoop(engine::CancellationToken cancel) {
  // A copy in the coroutine's own frame, readable after the service and its member are destroyed.
  const std::shared_ptr<bool> living = alive;
  log.Info("Starting loop task");
  TimeoutHelper backOff(MaxRetryWait);
  bool more = false;
  try {
    for (;;) {
      // The first pass waits a period too, as do passes after an attempt that had nothing more to
      // send.
      if (!more) co_await engine::Delay(SyncPeriodSeconds, cancel);
      if (!*living) co_return;
      // When the wait was skipped, no Delay has had the chance to throw for the cancel, so it is
      // tested here.
      if (cancel.IsCancellationRequested()) break;
      checkBacklog();
      // C++ forbids co_await inside a catch handler, so the exception is kept and the back-off
      // wait happens after the handler.
      std::exception_ptr failure;
      try {
        more = co_await syncAttempt();
        if (!*living) co_return;
        backOff.ResetErrorCount();
      } catch (...) {
        failure = std::current_exception();
      }
      if (!*living) co_return;
      if (failure) {
        backOff.IncErrorCount();
        // Back-offs of 1, 2 and 4 s are raised to the 5 s period; 8 s stays 8 s.
        const double wait = std::max(SyncPeriodSeconds, backOff.CurrentTimeout().TotalSeconds());
        log.Error("Sync failed: " + engine::ExceptionText(failure) + "; next attempt in " +
                  varnok::FormatTimeSpan(varnok::TimeSpan::FromSeconds(wait)) + ".");
        co_await engine::Delay(wait, cancel);
        if (!*living) co_return;
        // The back-off wait has replaced the regular one, so the next pass goes straight to its
        // attempt.
        more = true;
      }
    }
  } catch (const engine::OperationCanceled&) {
  }
  if (*living) log.Info("Stopping loop task due to cancellation request.");
}

// Reports each level reached, not just the highest: 350 queued entries send the 100 and the 300
// event. The interval is shared by the levels, so reaching 500 a minute later is reported only
// once the interval has passed.
void GameDBSyncService::checkBacklog() {
  auto* db = database();
  if (db == nullptr || !db->IsInitialized()) return;
  const int queued = db->QueuedTransactions();
  if (queued < BacklogLevels[0].transactions) return;
  const varnok::DateTime now = utcNow();
  if (now - lastTransactionCountWarningSend <= BacklogWarningInterval) return;
  for (const BacklogLevel& level : BacklogLevels) {
    if (queued >= level.transactions && trackEvent) trackEvent(level.event, 1.0f);
  }
  lastTransactionCountWarningSend = now;
}

// Exceptions from the database or the upload pass through to syncLoop, which counts them as
// failures. The early returns with false are not failures: they reset the back-off and wait the
// regular period.
engine::Task<bool> GameDBSyncService::syncAttempt() {
  const std::shared_ptr<bool> living = alive;
  // The loop goes on running and watching the backlog, but uploads nothing more until
  // ShutDownService clears the flag.
  if (serverSyncRequested) co_return false;
  auto* db = database();
  if (db == nullptr || !db->IsInitialized()) {
    log.Debug("Skiping Sync since GameDB is not initialized.");
    co_return false;
  }
  const std::string token = client.AuthenticationToken();
  if (token.empty()) {
    log.Debug("Skipping sync since no auth token...");
    co_return false;
  }
  // Copied before the wait below: a save that completes meanwhile goes unnoticed, which merely
  // leaves its entries for a later attempt.
  const varnok::gamedb::VersionState persisted = db->PersistedState();
  const std::vector<std::shared_ptr<GameDBTransaction>> pending =
      co_await db->GetPendingTransactions(BatchSize);
  if (!*living) co_return false;
  // Counts the entries read, not those selected. With 10 read and 4 sent and deleted, another
  // attempt follows at once; if it selects none, it returns false and the regular wait resumes.
  const bool fullBatch = static_cast<int>(pending.size()) >= BatchSize;
  log.Info("Try syncing " + std::to_string(pending.size()) + "/" +
           std::to_string(db->QueuedTransactions()) + " transactions...");
  // Only entries whose changes are in the files: the server must never be ahead of what the
  // device would find again after a crash.
  std::vector<std::shared_ptr<const GameDBTransaction>> selected;
  for (const auto& transaction : pending) {
    // Stops at the first entry not yet covered instead of skipping it, so what is sent is an
    // unbroken run from the oldest entry.
    if (transaction->condition.MatchesState(persisted) != ComparisonResult::Outdated) break;
    selected.push_back(transaction);
  }
  log.Info("Try syncing persisted " + std::to_string(selected.size()) + "/" +
           std::to_string(db->QueuedTransactions()) + " transactions...");
  if (selected.empty()) co_return false;
  const Messages::GameDBApplyTransactionsResponse reply = co_await uploader(selected, token);
  if (!*living) co_return false;
  if (reply.shouldSyncDB) {
    log.Error("Server requested server sync.");
    // Set before the signal, so handlers that ask IsServerSyncRequested already see true.
    serverSyncRequested = true;
    ServerSyncRequested.Emit();
    if (trackEvent) trackEvent("ServerSyncRequested", 1.0f);
    co_return false;
  }
  // The database may have been stopped or replaced while the upload ran.
  db = database();
  if (db == nullptr || !db->IsInitialized()) co_return false;
  // Counted after the upload, since entries queued while it ran could otherwise outweigh the
  // deleted ones and hide the progress.
  const int before = db->QueuedTransactions();
  co_await db->DeleteAppliedTransactions(reply.lastApplied.value_or(""));
  if (!*living) co_return false;
  db = database();
  // A confirmation that deleted nothing would upload the same batch again at once, without end;
  // it waits for the next period instead.
  const bool shrank = db != nullptr && db->IsInitialized() && db->QueuedTransactions() < before;
  co_return fullBatch && shrank;
}

}  // namespace VarnokGames::Orbisk
