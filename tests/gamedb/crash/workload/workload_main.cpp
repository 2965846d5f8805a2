// The crash test's child: opens the database in DIR and records transactions numbered on from the
// last one it finds, with autosaves and removals of confirmed entries in between, until it is
// killed. On the report descriptor it writes "S n" before submitting transaction n and "A n" once
// its append has completed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "../crash_types.h"
#include "engine/linux/linux_file_system.h"
#include "gamedb/game_db_context.h"
#include "support/host_waits.h"

namespace {

using namespace varnok;
using namespace varnok::gamedb;

void report(int fd, char kind, int64_t number) {
  const std::string line = std::string(1, kind) + " " + std::to_string(number) + "\n";
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
}

// Removes the log entries whose changes the partition files already hold, as the server's
// confirmation does.
void confirmSaved(engine::HeadlessHost& host, GameDBContext& context) {
  const VersionState persisted = context.PersistedState();
  if (!persisted.contains("Journal")) return;
  const auto pending = testing::AwaitOnHost(host, context.GetPendingTransactions(50));
  std::optional<std::string> lastSaved;
  for (const auto& transaction : pending) {
    if (transaction->condition.MatchesState(persisted) != ComparisonResult::Outdated) break;
    lastSaved = transaction->condition.Hash();
  }
  if (lastSaved) testing::AwaitOnHost(host, context.DeleteAppliedTransactions(*lastSaved));
}

int run(const std::filesystem::path& directory, int reportFd) {
  // Half a second per frame: an autosave every 20 transactions.
  engine::HeadlessHost host(engine::HeadlessOptions{.frameStep = 0.5});
  engine::LinuxFileSystem files;
  GameDBContext context(files, directory);
  testing::AwaitOnHost(host, context.Initialize(crash::CrashTypes()));
  const auto& sequence = context.Get<crash::Journal>().sequence;
  int64_t number = sequence.empty() ? 0 : sequence.back();
  for (int step = 1;; ++step) {
    ++number;
    report(reportFd, 'S', number);
    auto transaction = std::make_shared<crash::RecordTransaction>();
    transaction->number = number;
    context.ApplyTransaction(transaction);
    testing::SettleOnHost(host);
    report(reportFd, 'A', number);
    host.RunFrames(1);
    if (step % 7 == 0) confirmSaved(host, context);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gamedb_crash_workload DIR REPORT_FD\n");
    return 2;
  }
  try {
    return run(argv[1], std::atoi(argv[2]));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gamedb_crash_workload: %s\n", error.what());
    return 1;
  }
}
