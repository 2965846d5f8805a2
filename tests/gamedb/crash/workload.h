// The crash tests' workload, one transaction at a time or three in a burst: recorded over one,
// two or all three partitions and in merge windows, the log's worker drained at every one-second frame as a
// wall-clock pace would (an autosave every 10 transactions), and every seventh step the entries
// the partition files hold removed, as the server's confirmation does.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "crash_types.h"
#include "engine/host/headless_host.h"
#include "gamedb/game_db_context.h"
#include "support/host_waits.h"

namespace varnok::gamedb::crash {

inline constexpr double WorkloadFrameSeconds = 1.0;

inline void ConfirmSaved(engine::HeadlessHost& host, GameDBContext& context) {
  const VersionState persisted = context.PersistedState();
  if (persisted.size() < 3) return;
  const auto pending = varnok::testing::AwaitOnHost(host, context.GetPendingTransactions(50));
  std::optional<std::string> lastSaved;
  for (const auto& transaction : pending) {
    if (transaction->condition.MatchesState(persisted) != ComparisonResult::Outdated) break;
    lastSaved = transaction->condition.Hash();
  }
  if (lastSaved) {
    varnok::testing::AwaitOnHost(host, context.DeleteAppliedTransactions(*lastSaved));
  }
}

// The last number the partitions hold.
inline int64_t LastRecorded(GameDBContext& context) {
  int64_t last = 0;
  for (const auto* sequence :
       {&context.Get<Statistics>().sequence, &context.Get<Towers>().sequence,
        &context.Get<Inventory>().sequence}) {
    if (!sequence->empty()) last = std::max(last, sequence->back());
  }
  return last;
}

// How many numbers from `first` on one step records: three back to back, whose appends meet in
// the log's queue and are written together, where `first` is one past a multiple of ten and none
// of the three merges; else one.
inline int64_t StepLength(int64_t first) {
  if (first % 10 != 1) return 1;
  for (int64_t number = first; number < first + 3; ++number) {
    if (Merges(number)) return 1;
  }
  return 3;
}

// Records the step from `first` and runs one frame. Answers whether the step's numbers and
// everything before them are in the log now (a mergeable one reaches it only when its window
// closes).
inline bool RecordStep(engine::HeadlessHost& host, GameDBContext& context, int64_t first) {
  const int64_t last = first + StepLength(first) - 1;
  for (int64_t number = first; number <= last; ++number) {
    context.ApplyTransaction(RecordTransaction::Numbered(number));
  }
  varnok::testing::SettleOnHost(host);
  host.RunFrames(1);
  varnok::testing::SettleOnHost(host);
  for (int64_t number = first; number <= last; ++number) {
    if (number % 7 != 0) continue;
    ConfirmSaved(host, context);
    break;
  }
  return !Merges(last);
}

}  // namespace varnok::gamedb::crash
