/*
 * Computes what the ships of one tower earned during an absence and how far each got.
 * SetTimeSetting has to run before Simulate, since without segments no time is spent and no
 * credits are earned. Simulate passes the remaining seconds and the ship progress from one segment
 * to the next, adding up credits, while calcShipProgress does the arithmetic for a single ship.
 * Results stay in the object until the next Simulate replaces them, and the stored towers are only
 * read.
 */
#include "game/tower/economy/tower_offline_simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/logger.h"
#include "game/ships/ship_helper.h"
#include "util/number_format.h"

namespace varnok::game {
namespace {

const Logger log("TowerOfflineSimulator");

std::string amount(double value) { return NumberFormatUtil::DoubleToFormatedString(value); }

template <class T>
std::string plain(T value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string twoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

TowerOfflineSimulator::TowerOfflineSimulator(const balancing::TowerBalancing& tower,
                                             const Tamsel::SaveGame::DB::Towers& towers,
                                             EarningModifiers modifiers)
    : tower(tower), towers(towers), modifiers(std::move(modifiers)) {}

// Turns lengths into running end offsets: spans of 2 and 3 hours become entries ending at 2 and 5
// hours. A second call replaces the earlier table.
void TowerOfflineSimulator::SetTimeSetting(const TimeList& table) {
  settings.clear();
  TimeSpan end;
  for (const TimeListEntry& entry : table.Entries()) {
    end = end + entry.span;
    settings.push_back(SettingEntry{end, entry.value});
  }
}

// Callers build their text before this check, so the per-ship loop tests the flag itself to avoid
// formatting numbers nobody reads.
void TowerOfflineSimulator::trace(const std::string& line) {
  if (!tracing) return;
  logText += line;
  logText += '\n';
}

void TowerOfflineSimulator::Simulate(
    DateTime now, const Tamsel::SaveGame::DB::TowersTowerSuspendState& suspendState) {
  tracing = log.IsEnabled(LogSeverity::Debug);
  logText.clear();
  offlineCredits = 0;
  offlineTime = now - suspendState.LeaveTime();
  trace("Calcualting OfflineProgress for Tower: " + tower.id +
        "  Time: " + NumberFormatUtil::TimespanToShortFormatedString(offlineTime));
  Progress state;
  for (int32_t f = 1; f <= tower.FloorCount(); ++f) {
    // A floor missing from the suspend state gets an empty list, which later reads as progress 0
    // for each of its ships.
    const auto found = suspendState.FloorLookup().find(f);
    state[f] = found != suspendState.FloorLookup().end() ? found->second.GetProgress()
                                                         : std::vector<float>{};
  }
  // Emptied on each run, because the stored towers may have changed since the last one and the
  // cached rounds would be stale.
  rounds.assign(static_cast<size_t>(std::max(tower.FloorCount(), 0)), {});
  double remaining = offlineTime.TotalSeconds();
  // Time left over after the last segment is dropped: it earns nothing and moves no ship.
  for (const SettingEntry& entry : settings) {
    remaining = processWithSettings(state, remaining, entry.timespan, entry.factor);
  }
  progress = std::move(state);
  trace("Final crdits: " + amount(offlineCredits));
  if (tracing) log.Debug(logText);
}

// A ship's round is the same in every segment: its figures are read once per settlement.
ShipProductionData TowerOfflineSimulator::roundOf(int32_t floorId, int32_t shipIdx,
                                                  const Tamsel::SaveGame::DB::TowersTowerFloor& stored) {
  auto& floorRounds = rounds[static_cast<size_t>(floorId - 1)];
  if (floorRounds.empty()) {
    const int32_t ships = std::max(tower.GetFloor(floorId)->MaxShipCount(), 0);
    floorRounds.reserve(static_cast<size_t>(ships));
    // Ships not bought are included too, so that a position in the list equals the ship index.
    for (int32_t i = 0; i < ships; ++i) {
      ShipProductionData round;
      round.duration = ShipHelper::GetShipDuration(tower, towers, floorId, i, modifiers);
      round.autoUnload = stored.HasAssignedCrewMember(i);
      round.creditsPerRound = ShipHelper::GetOfflineShipIncome(tower, towers, floorId, i, modifiers);
      floorRounds.push_back(round);
    }
  }
  // Returned by value: the caller writes the progress into its copy, and the cached round stays
  // usable for the next segment.
  return floorRounds[static_cast<size_t>(shipIdx)];
}

double TowerOfflineSimulator::processWithSettings(Progress& state, double seconds, TimeSpan cap,
                                                  float factor) {
  // A negative absence, as after a clock set back, is used up whole by the first segment;
  // calcShipProgress then neither moves nor pays any ship.
  const double used = std::min(seconds, cap.TotalSeconds());
  trace("Processing OfflineProgress with timecap: " +
        NumberFormatUtil::TimespanToShortFormatedString(cap) + " with Factor: " + plain(factor));
  trace("Time capped to: " + plain(used));
  double sum = 0;
  // Collected apart from the old state. Floors skipped below get no entry, so after a segment only
  // claimed floors remain in the progress.
  Progress next;
  for (int32_t f = 1; f <= tower.FloorCount(); ++f) {
    const auto* floor = tower.GetFloor(f);
    const auto& stored = ShipHelper::StoredFloor(towers, tower.id, f);
    if (floor == nullptr || !stored.IsClaimed()) continue;
    trace("# Calculating Floor " + plain(f));
    const std::vector<float>& before = state[f];
    std::vector<float> after(static_cast<size_t>(std::max(floor->MaxShipCount(), 0)), 0.0f);
    for (int32_t i = 0; i < floor->MaxShipCount(); ++i) {
      if (!stored.HasBoughtShip(i)) continue;
      ShipProductionData ship = roundOf(f, i, stored);
      // The saved list can be shorter than the ship count, for example when it is empty; such
      // ships start at 0.
      ship.progress = static_cast<size_t>(i) < before.size() ? before[i] : 0.0f;
      const ShipProductionResult result = calcShipProgress(ship, used);
      after[i] = result.progress;
      sum += result.creditsEarned;
      if (tracing) {
        trace("  - Ship " + plain(i));
        trace("    - Duration: " + twoDecimals(ship.duration) +
              "  Income: " + amount(ship.creditsPerRound));
        trace("    - Start Progress: " + plain(ship.progress) +
              "  Completions: " + plain(result.completions) +
              "  Reward: " + amount(result.creditsEarned) + "  new Progress: " +
              plain(result.progress));
      }
    }
    next[f] = std::move(after);
  }
  // The factor scales credits only, not time. With 0.5, a sum of 100 pays 50, and the ships end up
  // where they would with factor 1.
  const double earned = sum * static_cast<double>(factor);
  offlineCredits += earned;
  trace("Result:  credits: " + amount(sum) + "  factor: " + plain(factor) +
        "  final credits: " + amount(earned));
  state = std::move(next);
  return seconds - used;
}

// Example with a 10-second round at progress 0.5 and 27 seconds: the first 5 finish the round, the
// other 22 hold two full rounds and leave progress 0.2, so a crewed ship is paid for 3 rounds.
// Without crew it is paid for 1 and waits at 0. A ship without crew that starts at 0 does not set
// out at all.
ShipProductionResult TowerOfflineSimulator::calcShipProgress(const ShipProductionData& ship,
                                                             double secondsLeft) {
  ShipProductionResult result{ship.progress, 0, 0};
  // Stored progress comes from files and the server; a round without length never completes.
  const float start = std::isnan(ship.progress) ? 0.0f : std::clamp(ship.progress, 0.0f, 1.0f);
  result.progress = start;
  // Written as a negated comparison so that a NaN duration is caught along with 0 and negative
  // ones, before anything divides by it.
  if (!(ship.duration > 0)) return result;
  if (secondsLeft > 0 && start > 0) {
    const double rest = ship.duration * static_cast<double>(1.0f - start);
    // Too little time to finish the current round: the ship only advances and earns nothing.
    if (secondsLeft < rest) {
      result.progress = static_cast<float>(start + secondsLeft / ship.duration);
      return result;
    }
    result.completions = 1;
    secondsLeft -= rest;
    result.progress = 0;
  }
  if (secondsLeft > 0 && ship.autoUnload) {
    const double rounds = std::floor(secondsLeft / ship.duration);
    // An absence of centuries in a round of a second stays countable.
    const double counted = std::min(rounds, 2147483646.0 - result.completions);
    result.completions += static_cast<int32_t>(counted);
    // Uses the uncapped number of rounds, so the remainder stays below one round even when the
    // counted completions were limited.
    result.progress = static_cast<float>((secondsLeft - ship.duration * rounds) / ship.duration);
  }
  result.creditsEarned = ship.creditsPerRound * result.completions;
  return result;
}

// Builds a fresh state from the last result on every call, so changing the returned object does
// not affect the simulator.
Tamsel::SaveGame::DB::TowersTowerSuspendState TowerOfflineSimulator::State() const {
  Tamsel::SaveGame::DB::TowersTowerSuspendState state;
  for (const auto& [floorId, values] : progress) state.GetFloor(floorId).SetProgress(values);
  return state;
}

}  // namespace varnok::game
