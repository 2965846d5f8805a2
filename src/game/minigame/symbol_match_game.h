// The rules of one symbol-match round: the dealt board, the code to tap, the round and streak
// timers, matches, streaks, score and bonus. Taps count only while a round is active; a round
// ends once, by the first processed tap after the time is up, or by being abandoned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "game/balancing/mini_game_balancing.h"
#include "game/minigame/symbol_match_presenter.h"
#include "util/date_time.h"
#include "util/random_source.h"

namespace varnok::minigame {

class SymbolMatchGame {
 public:
  // `config` and the presenter outlive the game; `random` draws boards and codes.
  SymbolMatchGame(const balancing::SymbolMatchConfig& config, IRandomSource& random,
                  ISymbolMatchPresenter& presenter);

  // Deals a board outside a round, as the scene shows one before the first start.
  void DealBoard();
  void StartGame(const balancing::GlobalMiniGameBalancing& balancing);
  // A round on the given board and code, frozen until the timer is resumed. A board that is not
  // eight different symbols, or a code that is not four different symbols of it, is refused with
  // a log line: the round then keeps the dealt board and code.
  void StartTutorial(const Symbols& boardLayout, const Symbols& codeList,
                     const balancing::GlobalMiniGameBalancing& balancing);
  // Ends the running round without a result: no RoundFinished.
  void Abandon();

  void Update(float deltaSeconds);
  void OnBoardClicked(const balancing::SymbolMatchSymbolConfig& symbol);

  void SetTimerPaused(bool paused) { isTimerPaused = paused; }
  bool IsTimerPaused() const { return isTimerPaused; }
  bool IsGameActive() const { return isGameActive; }

  int32_t Score() const;
  int32_t BonusScore() const;
  // Never negative; zero outside a round.
  TimeSpan TimeLeft() const;

  const Symbols& BoardLayout() const { return boardLayout; }
  const Symbols& CodeList() const { return codeList; }
  int32_t CodeIdx() const { return codeIdx; }
  int32_t Matches() const { return matches; }
  const std::vector<int32_t>& StreakList() const { return streakList; }
  int32_t CurStreakCount() const { return curStreakCount; }
  bool IsSolved() const { return isSolved; }
  const balancing::GlobalMiniGameBalancing* Balancing() const { return miniGameBalancing; }

  engine::Signal<> ScoreChanged;
  engine::Signal<> RoundFinished;

 private:
  // `count` different symbols drawn from `from`, in drawing order.
  Symbols draw(const Symbols& from, int32_t count);
  void setCodeList(Symbols code);
  void spawnNextEnemy();
  void resetStreak();
  void finishRound();

  const balancing::SymbolMatchConfig& config;
  IRandomSource& random;
  ISymbolMatchPresenter& presenter;
  const balancing::GlobalMiniGameBalancing* miniGameBalancing = nullptr;
  Symbols boardLayout;
  Symbols codeList;
  int32_t codeIdx = 0;
  float timeLeft = 0;
  float unsolvedTimer = 0;
  int32_t matches = 0;
  int32_t curStreakCount = 0;
  std::vector<int32_t> streakList;
  bool isSolved = false;
  bool isGameActive = false;
  bool isTimerPaused = false;
};

// The board and code a scripted round may use: eight different symbols, and four different
// symbols of that board. Empty when they pass, otherwise what is wrong.
std::string CheckScriptedRound(const Symbols& boardLayout, const Symbols& codeList);

}  // namespace varnok::minigame
