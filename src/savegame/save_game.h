// The save game as the boot sequence and the session bookkeeping use it: initialisation, the
// statistics they read, and the transactions they apply. The database context and the real
// transaction records take this place; until then StandInSaveGame keeps the state in memory.
#pragma once

#include <cstdint>
#include <string>

#include "engine/async/future.h"
#include "util/date_time.h"

namespace Tamsel::SaveGame {

// What the boot and the sessions read of the statistics partition.
struct StatisticsView {
  int64_t version = 0;  // 0: never written (a fresh install)
  std::string vkid;
  varnok::DateTime sessionStart;
};

struct InitGame {
  std::string installVersion;
  varnok::DateTime firstStart;
  std::string platform;
  std::string abGroup;
};

class ISaveGame {
 public:
  virtual ~ISaveGame() = default;

  // Completes when the database is open; a failure also completes it (faulted).
  virtual varnok::engine::Future<> Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void Stop() = 0;

  virtual StatisticsView Statistics() const = 0;
  // The credits balance stored in the inventory.
  virtual double StoredCredits() const = 0;

  virtual void ApplyInitGame(const InitGame& record) = 0;
  virtual void ApplyVarnokId(const std::string& vkid) = 0;
  virtual void ApplySessionStart(varnok::DateTime time) = 0;
  virtual void ApplySessionEnd(varnok::DateTime time, varnok::TimeSpan playTime,
                               double creditsBalance) = 0;
};

// A fresh install whose database opens at once; every applied transaction is logged under the
// tag "GameDB" and moves the statistics version on.
class StandInSaveGame final : public ISaveGame {
 public:
  varnok::engine::Future<> Initialize() override;
  bool IsInitialized() const override { return initialized; }
  void Stop() override { initialized = false; }

  StatisticsView Statistics() const override { return statistics; }
  double StoredCredits() const override { return credits; }

  void ApplyInitGame(const InitGame& record) override;
  void ApplyVarnokId(const std::string& vkid) override;
  void ApplySessionStart(varnok::DateTime time) override;
  void ApplySessionEnd(varnok::DateTime time, varnok::TimeSpan playTime,
                       double creditsBalance) override;

  // Test set-up: a returning player's statistics.
  void SetStatistics(StatisticsView view) { statistics = std::move(view); }

 private:
  bool initialized = false;
  StatisticsView statistics;
  double credits = 0;
};

}  // namespace Tamsel::SaveGame
