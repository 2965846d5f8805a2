/*
 * Runs a round in which the player taps the symbols of a code in order on a board, driven by frame
 * updates and taps. Starting a round resets its state, deals a board and draws the first code from
 * it. Update moves the clocks, while OnBoardClicked judges taps and moves codeIdx. A completed
 * code stays in place until Update brings in the next one; a wrong tap replaces it at once.
 * unsolvedTimer, which restarts with each new code, governs both that wait and the end of a
 * streak.
 */
#include "game/minigame/symbol_match_game.h"

#include <algorithm>
#include <limits>
#include <set>

#include "engine/core/logger.h"

namespace varnok::minigame {
namespace {

const Logger log("SymbolMatch");

constexpr int32_t boardSize = 8;
constexpr int32_t codeSize = 4;

// The value arrives in 64 bits so that an oversized total is cut to the cap before it is narrowed.
// The cap must not be negative, since std::clamp needs ordered bounds.
int32_t clampScore(int64_t value, int32_t cap) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, cap));
}

}  // namespace

// Nulls are left out of the sets and duplicates collapse in them, so either makes a set too small.
// The list sizes are checked as well, because nine entries with one duplicate would still give
// eight ids.
std::string CheckScriptedRound(const Symbols& boardLayout, const Symbols& codeList) {
  std::set<std::string> board;
  for (const auto* symbol : boardLayout) {
    if (symbol != nullptr) board.insert(symbol->id);
  }
  if (boardLayout.size() != boardSize || board.size() != boardSize)
    return "the board is not " + std::to_string(boardSize) + " different symbols";
  std::set<std::string> code;
  for (const auto* symbol : codeList) {
    if (symbol != nullptr && board.count(symbol->id) != 0) code.insert(symbol->id);
  }
  if (codeList.size() != codeSize || code.size() != codeSize)
    return "the code is not " + std::to_string(codeSize) + " different symbols of the board";
  return {};
}

SymbolMatchGame::SymbolMatchGame(const balancing::SymbolMatchConfig& config, IRandomSource& random,
                                 ISymbolMatchPresenter& presenter)
    : config(config), random(random), presenter(presenter) {}

Symbols SymbolMatchGame::draw(const Symbols& from, int32_t count) {
  // Picks are removed from a copy, so no entry is drawn twice and the source stays whole. A source
  // shorter than `count` yields all it has.
  Symbols remaining = from;
  Symbols drawn;
  while (static_cast<int32_t>(drawn.size()) < count && !remaining.empty()) {
    const int32_t pick = random.Index(static_cast<int32_t>(remaining.size()));
    drawn.push_back(remaining[static_cast<size_t>(pick)]);
    remaining.erase(remaining.begin() + pick);
  }
  return drawn;
}

void SymbolMatchGame::DealBoard() {
  boardLayout = draw(config.symbols, boardSize);
  presenter.ShowBoard(boardLayout);
}

void SymbolMatchGame::setCodeList(Symbols code) {
  unsolvedTimer = 0;
  isSolved = false;
  // The old code is shown as the answer before it is overwritten; an empty one, as before the
  // first round, has nothing to resolve.
  if (!codeList.empty()) presenter.PlayResolve(codeList);
  codeList = std::move(code);
  codeIdx = 0;
  presenter.ShowCode(codeList);
}

void SymbolMatchGame::spawnNextEnemy() {
  presenter.FlyInEnemy();
  setCodeList(draw(boardLayout, codeSize));
}

// The balancing is kept by pointer and must outlive its use here, which includes reading the
// scores after the round. The board is dealt before spawnNextEnemy, which draws the code from it.
void SymbolMatchGame::StartGame(const balancing::GlobalMiniGameBalancing& balancing) {
  miniGameBalancing = &balancing;
  DealBoard();
  unsolvedTimer = 0;
  isSolved = false;
  isGameActive = true;
  isTimerPaused = false;
  timeLeft = balancing.RoundSeconds();
  matches = 0;
  ScoreChanged.Emit();
  curStreakCount = 0;
  streakList.clear();
  spawnNextEnemy();
}

void SymbolMatchGame::StartTutorial(const Symbols& boardLayout, const Symbols& codeList,
                                    const balancing::GlobalMiniGameBalancing& balancing) {
  // Starting normally first means a refused script still leaves a playable round.
  StartGame(balancing);
  if (const std::string problem = CheckScriptedRound(boardLayout, codeList); !problem.empty()) {
    log.Error("Scripted round keeps the dealt board and code: " + problem + ".");
  } else {
    this->boardLayout = boardLayout;
    presenter.ShowBoard(this->boardLayout);
    setCodeList(codeList);
  }
  isTimerPaused = true;
  // This comes after setCodeList, which zeroes the timer. With the clock frozen, the timer would
  // otherwise never reach the minimum and a solved code would wait for its enemy until the clock
  // resumes.
  unsolvedTimer = balancing.minimumMatchTime;
}

void SymbolMatchGame::Abandon() {
  if (!isGameActive) return;
  curStreakCount = 0;
  isGameActive = false;
  isTimerPaused = false;
}

void SymbolMatchGame::resetStreak() {
  if (curStreakCount > 0) streakList.push_back(curStreakCount);
  curStreakCount = 0;
}

void SymbolMatchGame::finishRound() {
  presenter.PlaySound(SymbolMatchSound::Victory);
  // The running streak is closed and the round marked inactive before the signal, so a listener
  // reads the full bonus and a finished round.
  resetStreak();
  isGameActive = false;
  RoundFinished.Emit();
}

void SymbolMatchGame::Update(float deltaSeconds) {
  if (!isGameActive) return;
  if (!isTimerPaused) {
    if (timeLeft > 0) timeLeft -= deltaSeconds;
    unsolvedTimer += deltaSeconds;
  }
  // Spawning goes first because it zeroes unsolvedTimer. With a streakDuration of 5 and a minimum
  // of 1, a code solved at 4.9 is replaced in a frame that reaches 5.01, and the streak survives.
  if (isSolved && unsolvedTimer >= miniGameBalancing->minimumMatchTime) spawnNextEnemy();
  if (unsolvedTimer >= miniGameBalancing->streakDuration && curStreakCount > 0) resetStreak();
}

void SymbolMatchGame::OnBoardClicked(const balancing::SymbolMatchSymbolConfig& symbol) {
  // Before the first round, after the last one and while a solved code waits for its enemy,
  // a tap means nothing.
  if (!isGameActive) return;
  if (codeIdx >= static_cast<int32_t>(codeList.size())) return;
  if (symbol.id == codeList[static_cast<size_t>(codeIdx)]->id) {
    presenter.AdvancePreview();
    ++codeIdx;
    if (codeIdx < static_cast<int32_t>(codeList.size())) {
      presenter.IncreaseCharge();
      return;
    }
    presenter.PlaySound(SymbolMatchSound::Explosion);
    presenter.Shoot();
    ++matches;
    isSolved = true;
    ++curStreakCount;
    presenter.PlayCombo(unsolvedTimer > 0);
    ScoreChanged.Emit();
  } else {
    presenter.PlaySound(SymbolMatchSound::Alarm);
    setCodeList(draw(boardLayout, codeSize));
    resetStreak();
    presenter.ResetShip();
  }
  // A correct tap inside the code has already returned, so only a completed code or a miss gets
  // here. With the time up, a player can still finish the open code and score it before the round
  // ends.
  if (timeLeft <= 0) finishRound();
}

int32_t SymbolMatchGame::Score() const {
  if (miniGameBalancing == nullptr) return 0;
  return clampScore(int64_t{matches} * miniGameBalancing->scorePerMatch, miniGameBalancing->MaxScore());
}

int32_t SymbolMatchGame::BonusScore() const {
  if (miniGameBalancing == nullptr) return 0;
  int64_t bonus = 0;
  // A streak of one adds nothing here but still counts for scoreForTime: streaks of 4 and 1 give 3
  // times scoreForStreak plus 2 times scoreForTime. A streak still running is not in the list yet.
  for (const int32_t length : streakList)
    bonus += int64_t{miniGameBalancing->scoreForStreak} * (length - 1);
  bonus += static_cast<int64_t>(streakList.size()) * miniGameBalancing->scoreForTime;
  return clampScore(bonus, miniGameBalancing->MaxBonusScore());
}

TimeSpan SymbolMatchGame::TimeLeft() const {
  if (!isGameActive) return {};
  return TimeSpan::FromSeconds(std::max(0.0f, timeLeft));
}

}  // namespace varnok::minigame
