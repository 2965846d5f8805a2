// Settles the time a tower was left alone: replays its ships over the absence in closed form,
// segment by segment of the settlement's time table, and yields the credits earned and where
// every ship is on its round at the moment of return. The work per settlement grows with floors,
// ships and segments, never with the length of the absence.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/balancing/tower_balancing.h"
#include "game/ships/earning_modifiers.h"
#include "savegame/towers.h"
#include "util/date_time.h"
#include "util/time_list.h"

namespace varnok::game {

// One ship over one segment.
struct ShipProductionData {
  double duration = 0;  // seconds of a round
  bool autoUnload = false;
  double creditsPerRound = 0;
  float progress = 0;
};

struct ShipProductionResult {
  float progress = 0;
  int32_t completions = 0;
  double creditsEarned = 0;
};

class TowerOfflineSimulator {
 public:
  // One segment of the time table: its end measured from the moment of leaving, and its factor.
  struct SettingEntry {
    TimeSpan timespan;
    float factor = 0;
  };
  // Floor number to the progress of ship i at position i.
  using Progress = std::map<int32_t, std::vector<float>>;

  // The stored towers and the modifiers are read during Simulate; both must outlive the call.
  TowerOfflineSimulator(const balancing::TowerBalancing& tower,
                        const Tamsel::SaveGame::DB::Towers& towers, EarningModifiers modifiers);

  void SetTimeSetting(const TimeList& table);
  const std::vector<SettingEntry>& Settings() const { return settings; }

  void Simulate(DateTime now, const Tamsel::SaveGame::DB::TowersTowerSuspendState& suspendState);

  double OfflineCredits() const { return offlineCredits; }
  TimeSpan OfflineTime() const { return offlineTime; }
  // The resulting progress per floor, as a suspend state that nothing stores by itself.
  Tamsel::SaveGame::DB::TowersTowerSuspendState State() const;
  const Progress& ResultProgress() const { return progress; }

  // One ship: finishes the round it is on, then, with crew, as many rounds as fit.
  static ShipProductionResult calcShipProgress(const ShipProductionData& ship, double secondsLeft);

 private:
  // Takes up to `cap` (the segment's end offset, not its length) of what is left.
  double processWithSettings(Progress& state, double seconds, TimeSpan cap, float factor);
  ShipProductionData roundOf(int32_t floorId, int32_t shipIdx,
                             const Tamsel::SaveGame::DB::TowersTowerFloor& stored);
  void trace(const std::string& line);

  const balancing::TowerBalancing& tower;
  const Tamsel::SaveGame::DB::Towers& towers;
  EarningModifiers modifiers;
  std::vector<SettingEntry> settings;
  Progress progress;
  // Per floor (index floor - 1), the round of every ship index, filled when first needed.
  std::vector<std::vector<ShipProductionData>> rounds;
  TimeSpan offlineTime;
  double offlineCredits = 0;
  // Built only while debug lines of the simulator's tag are written.
  bool tracing = false;
  std::string logText;
};

}  // namespace varnok::game
