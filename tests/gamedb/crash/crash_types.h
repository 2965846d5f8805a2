// The crash test's save game: one partition that records the sequence number of every applied
// transaction, so that a state shows exactly which transactions it contains, and the helpers that
// drive a context on a headless engine in real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/async/main_executor.h"
#include "engine/async/task.h"
#include "engine/host/headless_host.h"
#include "gamedb/game_db_partition.h"
#include "gamedb/game_db_transaction.h"

namespace varnok::gamedb::crash {

class Journal : public GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Journal";
  std::vector<int64_t> sequence;
  VK_RECORD_DERIVED(Journal, GameDBPartition, sequence)
};

class RecordTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Record";
  int64_t number = 0;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext&) const override {
    return PartitionTypes<Journal>();
  }
  void Apply(const ITransactionContext&, IGameDB& db) const override {
    db.Get<Journal>().sequence.push_back(number);
  }
  VK_RECORD_DERIVED(RecordTransaction, GameDBTransaction, number)
};

inline std::vector<const GameDBType*> CrashTypes() {
  return {&GameDBType::Of<Journal>(), &GameDBType::Of<RecordTransaction>()};
}

// Runs the executor until the task is done, waiting in real time while worker threads are busy
// and moving the clock on only when nothing else can make progress.
template <class T>
T Await(engine::HeadlessHost& host, engine::Task<T> task) {
  auto future = engine::Start(std::move(task));
  auto& executor = engine::MainExecutor::Current();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!future.IsDone() && std::chrono::steady_clock::now() < deadline) {
    executor.DrainDue(executor.Now());
    if (future.IsDone()) break;
    if (host.GetEngine().Workers().IsIdle() && executor.IsIdle()) {
      host.RunFrames(1);
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  if (!future.IsDone()) throw std::runtime_error("the task did not finish");
  if constexpr (std::is_void_v<T>) {
    future.Get();
  } else {
    return future.Get();
  }
}

// Lets queued log appends finish without moving the clock.
inline void Settle(engine::HeadlessHost& host) {
  auto& executor = engine::MainExecutor::Current();
  for (;;) {
    executor.DrainDue(executor.Now());
    if (host.GetEngine().Workers().IsIdle() && executor.IsIdle()) return;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace varnok::gamedb::crash
