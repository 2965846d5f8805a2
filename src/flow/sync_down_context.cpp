/*
 * Carries out the chosen sync-down in one routine: it takes the user's credentials, shuts the
 * services down, downloads and checks the server's partitions, writes them over the local database
 * and starts the boot scene again. The download leaves its result in serverPartitions, and the
 * restore runs only when that is filled. A failure on the way is logged and leads to the same
 * reboot.
 */
#include "flow/sync_down_context.h"

#include <stdexcept>

#include "engine/core/exception_text.h"
#include "engine/core/logger.h"
#include "engine/scene/world.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "game/save_schema/game_save_schema.h"
#include "gamedb/game_db_partition.h"
#include "serialization/serializer.h"

namespace varnok::game {
namespace {

const Logger log("SyncDownContext");

}  // namespace

SyncDownContextDataStore& SyncDownContextDataStore::Instance() {
  static SyncDownContextDataStore store;
  return store;
}

std::string SyncDownContext::RetryText(int failedAttempts) {
  return "Syncing DB (" + std::to_string(failedAttempts) + ")...";
}

// Deserializes each partition as a trial and throws the result away; what matters is whether it
// reads. A reading error is thrown again with the partition's name in front.
void CheckServerPartitions(const std::vector<std::string>& names, const gamedb::PartitionData& data) {
  for (const std::string& name : names) {
    const auto found = data.find(name);
    if (found == data.end()) throw std::runtime_error("The server sent no partition " + name + ".");
    const gamedb::GameDBType* type = nullptr;
    for (const auto* candidate : GameDBTypes()) {
      if (candidate->PartitionName() == name) type = candidate;
    }
    if (type == nullptr) throw std::runtime_error("No partition is registered as " + name + ".");
    try {
      (void)serialization::Serializer::Deserialize<gamedb::GameDBPartition>(type->Record(), found->second);
    } catch (const std::exception& e) {
      throw std::runtime_error("The server's partition " + name + " cannot be read: " + e.what());
    }
  }
}

void SyncDownContext::show(const std::string& text) {
  if (statusText != nullptr) statusText->text = text;
  log.Info(text);
}

// Nothing may write to the database or talk to the server while the state is switched.
void SyncDownContext::shutDownServices() {
  services.environments->ShutDownService();
  services.telemetry->ShutDownService();
  services.sync->ShutDownService();
  services.users->ShutDownService();
}

engine::Routine SyncDownContext::run() {
  auto& saveGame = *services.saveGame;
  try {
    show(InitializingText);
    // Read before the services go down, since the download runs afterwards and uses these copies.
    userId = services.users->UserId();
    authToken = services.users->AuthenticationToken();
    show(ShuttingDownText);
    shutDownServices();
    // In another mode nothing is downloaded, but the services are down already, so the routine
    // still goes on to the reboot.
    if (SyncDownContextDataStore::Instance().CurrentMode() == SyncDownMode::SyncDownLocalUser) {
      auto* db = saveGame.Database();
      if (db == nullptr || !db->IsInitialized()) throw std::runtime_error("The save game is not open.");
      show(SyncingText);
      co_await download(db->PartitionNames());
      if (serverPartitions) {
        show(RestoringText);
        // The purge of the log drops every append still queued: they belong to the state that
        // the server's replaces.
        db->RestorePartitions(*serverPartitions);
      }
    }
  } catch (const std::exception& e) {
    log.Error(std::string("The sync-down failed: ") + e.what());
  }
  // Also after a restore, which leaves the context in recovery mode until it is opened afresh.
  saveGame.Stop();
  // Without the reset, the next visit to this scene would take over the server's state again
  // without being asked.
  SyncDownContextDataStore::Instance().Reset();
  show(RebootingText);
  if (auto* lifecycle = Lifecycle::Instance()) {
    lifecycle->SwitchToBoot();
  } else {
    GetWorld().Scenes().Load("boot");
  }
}

// A failed request and an answer that is incomplete or unreadable count alike: the local state is
// changed only by a complete, readable answer.
engine::Routine SyncDownContext::download(std::vector<std::string> names) {
  errorCounter = 0;
  for (;;) {
    engine::Future<VarnokGames::Orbisk::Messages::GameDBGetResponse> answer;
    // A request that throws while being started is turned into a faulted future, so that it is
    // counted and retried like one that fails later.
    try {
      answer = engine::Start(services.partitionDownload(userId, names, authToken));
    } catch (...) {
      engine::Promise<VarnokGames::Orbisk::Messages::GameDBGetResponse> failed;
      failed.SetException(std::current_exception());
      answer = failed.GetFuture();
    }
    const auto answered = [answer] { return answer.IsDone(); };
    co_await engine::Until(answered);
    // The failure is carried out of the handler as text, because a coroutine cannot co_await
    // inside a catch block.
    std::string failure;
    if (answer.IsFaulted()) {
      failure = engine::ExceptionText(answer.Error());
    } else {
      gamedb::PartitionData data;
      for (const auto& [name, bytes] : answer.Get().partitions) {
        data[name] = std::vector<uint8_t>(bytes.begin(), bytes.end());
      }
      try {
        CheckServerPartitions(names, data);
        serverPartitions = std::move(data);
        co_return;
      } catch (const std::exception& e) {
        failure = e.what();
      }
    }
    ++errorCounter;
    log.Error("Downloading the server's save game failed (attempt " + std::to_string(errorCounter) +
              "): " + failure);
    // The sixth failure returns at once, without a wait; before that there are five waits of 5
    // seconds, 25 seconds in all besides the requests.
    if (errorCounter >= MaxAttempts) co_return;
    show(RetryText(errorCounter));
    co_await engine::Seconds(RetrySeconds);
  }
}

}  // namespace varnok::game
