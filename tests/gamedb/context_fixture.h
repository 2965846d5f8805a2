// A database context on a headless engine, its files in a fresh temporary directory, with the
// "GameDB" log lines captured. Restart() replaces the context by a new one on the same files, as
// a new start of the game does.
#pragma once


#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/logger_hub.h"
#include "engine/async/main_executor.h"
#include "engine/async/task.h"
#include "engine/host/headless_host.h"
#include "engine/linux/linux_file_system.h"
#include "gamedb/game_db_context.h"
#include "support/host_waits.h"
#include "support/scratch_directory.h"
#include "model_test_types.h"

namespace varnok::gamedb::context_testing {

using varnok::testing::ScratchDirectory;


class GameDBLog {
 public:
  GameDBLog() {
    id = VarnokGames::Logging::LoggerHub::NewLog().Add(
        [this](std::string_view category, LogSeverity severity, DateTime, std::string_view text) {
          if (category != "GameDB") return;
          const std::lock_guard lock(mutex);
          lines.push_back(std::string(severityMark(severity)) + std::string(text));
        });
  }
  ~GameDBLog() { VarnokGames::Logging::LoggerHub::NewLog().Remove(id); }

  // Lines as "I text", "W text", "E text" (debug lines as "D text").
  std::vector<std::string> Lines() const {
    const std::lock_guard lock(mutex);
    return lines;
  }
  int Count(std::string_view part) const {
    int count = 0;
    for (const std::string& line : Lines()) count += line.find(part) != std::string::npos;
    return count;
  }
  void Clear() {
    const std::lock_guard lock(mutex);
    lines.clear();
  }

 private:
  static const char* severityMark(LogSeverity severity) {
    switch (severity) {
      case LogSeverity::Debug: return "D ";
      case LogSeverity::Info: return "I ";
      case LogSeverity::Warning: return "W ";
      case LogSeverity::Error: return "E ";
    }
    return "? ";
  }

  mutable std::mutex mutex;
  std::vector<std::string> lines;
  int id = 0;
};

struct ContextFixture {
  explicit ContextFixture(double frameStep = 0.1)
      : host(engine::HeadlessOptions{.frameStep = frameStep}),
        context(std::make_unique<GameDBContext>(files, directory.Path())) {}

  ~ContextFixture() {
    context.reset();
    Settle();
  }

  // Initializes the context with the test types and runs frames until that is done; a failure
  // is rethrown.
  void Initialize() { Await(context->Initialize(testing::TestTypes())); }

  template <class T>
  T Await(engine::Task<T> task) {
    return varnok::testing::AwaitOnHost(host, std::move(task));
  }

  // Lets queued log appends finish, in real time and without moving the engine clock: the
  // appends run on a worker thread, which virtual frames would simply outrun.
  void Settle() { varnok::testing::SettleOnHost(host); }

  // Moves the engine clock on, after the appends queued so far have finished, and lets the disk
  // work queued meanwhile (appends, an autosave's writing) finish too, as all of it would in real
  // time long before the next autosave.
  void Advance(double seconds) {
    Settle();
    host.RunFor(seconds);
    Settle();
  }

  // Moves the engine clock on in half-second steps, letting the appends finish at each, as a
  // game paced by the wall clock does.
  void AdvancePaced(double seconds) {
    for (double left = seconds; left > 1e-9; left -= 0.5) Advance(std::min(0.5, left));
    Settle();
  }

  // A new context on the same files, after the old one stopped without saving.
  void Restart() {
    Settle();
    context = std::make_unique<GameDBContext>(files, directory.Path());
    Initialize();
  }

  std::shared_ptr<testing::EarnTransaction> Earn(double amount) {
    auto earn = std::make_shared<testing::EarnTransaction>();
    earn->amount = amount;
    context->ApplyTransaction(earn);
    return earn;
  }
  std::shared_ptr<testing::UpgradeTransaction> Upgrade(int32_t floor, int32_t level,
                                                       double price) {
    auto upgrade = std::make_shared<testing::UpgradeTransaction>();
    upgrade->floor = floor;
    upgrade->level = level;
    upgrade->price = price;
    context->ApplyTransaction(upgrade);
    return upgrade;
  }

  std::vector<std::shared_ptr<GameDBTransaction>> Pending(int count = 1000) {
    return Await(context->GetPendingTransactions(count));
  }

  GameDBLog log;
  ScratchDirectory directory;
  engine::LinuxFileSystem files;
  engine::HeadlessHost host;
  std::unique_ptr<GameDBContext> context;
};

}  // namespace varnok::gamedb::context_testing
