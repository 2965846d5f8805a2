// Score and bonus with their caps, the balancing's derived values and the microchip rewards.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/minigame/mini_game_rewards.h"
#include "game/minigame/symbol_match_game.h"
#include "minigame_fixture.h"
#include "util/random_source.h"

namespace varnok::minigame {
namespace {

using testing::ExampleBalancing;
using testing::SymbolSet;

// Plays `streaks` (each a run of solved codes, broken by a wrong tap) and ends the round with a
// wrong tap after the time is up.
struct Played {
  int32_t score;
  int32_t bonus;
};

// Runs a whole round through taps alone, so the score and bonus come from the same path as in
// play. A streak stays together because each match takes about the 2 s minimum, below the streak
// time of 3 s.
Played play(const balancing::GlobalMiniGameBalancing& balancing, const std::vector<int>& streaks) {
  SymbolSet symbols;
  SeededRandomSource random(21);
  NoSymbolMatchPresenter views;
  SymbolMatchGame game(symbols.config, random, views);
  game.StartGame(balancing);
  const auto tap = [&](bool correct) {
    // A completing tap after the time is up ends the round in the middle of the list; the taps
    // still to come are then skipped.
    if (!game.IsGameActive()) return;
    const auto& expected = *game.CodeList().at(static_cast<size_t>(game.CodeIdx()));
    for (const auto* symbol : game.BoardLayout()) {
      // One loop serves both kinds of tap: it takes the first board symbol whose match with the
      // expected one equals what was asked for.
      if ((symbol->id == expected.id) == correct) {
        game.OnBoardClicked(*symbol);
        return;
      }
    }
  };
  const auto nextEnemy = [&] {
    while (game.IsGameActive() && game.IsSolved()) game.Update(0.05f);
  };
  for (size_t s = 0; s < streaks.size(); ++s) {
    for (int m = 0; m < streaks[s]; ++m) {
      for (int i = 0; i < 4; ++i) tap(true);
      // Has to follow each solve, since tap() reads the code at the current index and that is past
      // its end while a solved code waits.
      nextEnemy();
    }
    // The last run is not broken here; it closes when its successor stays open too long or when
    // the round ends.
    if (s + 1 < streaks.size()) tap(false);
  }
  while (game.TimeLeft() > TimeSpan{}) game.Update(0.5f);
  // An idle round outlives its time, so a wrong tap has to end it, unless a completing tap already
  // did.
  if (game.IsGameActive()) tap(false);
  EXPECT_FALSE(game.IsGameActive());
  return {game.Score(), game.BonusScore()};
}

TEST(SymbolMatchScoring, TheExampleAndItsCaps) {
  const auto example = ExampleBalancing();
  // 60 s at 2 s a match give 30 matches, worth 30 * 100 = 3000. The best bonus is a single streak
  // of all of them: 29 * 20 + 50 = 630.
  EXPECT_EQ(example.MaxMatchesPerGame(), 30);
  EXPECT_EQ(example.MaxScore(), 3000);
  EXPECT_EQ(example.MaxBonusScore(), 630);

  auto shortRound = ExampleBalancing();  // two matches at most, a bonus of 70 at most
  shortRound.symbolMatchDuration.seconds = 4;
  auto noMatch = ExampleBalancing();
  noMatch.minimumMatchTime = 0;
  auto zeroLength = ExampleBalancing();
  zeroLength.symbolMatchDuration.seconds = 0;
  struct Case {
    const char* what;
    balancing::GlobalMiniGameBalancing balancing;
    std::vector<int> streaks;
    int32_t score;
    int32_t bonus;
  };
  // The first case scores 4 * 100 for its matches. In the short round three matches would bring
  // 300 and 2 * 20 + 50 = 90, cut to the 200 and 70 that two matches allow. The last two cases
  // allow no matches, so their caps are 0.
  const std::vector<Case> cases = {
      {"streaks of 3 and 1", example, {3, 1}, 400, 20 * 2 + 20 * 0 + 2 * 50},
      {"no match", example, {}, 0, 0},
      {"three matches in a round made for two: both capped", shortRound, {3}, 200, 70},
      {"a zero minimum match time: nothing can be scored", noMatch, {2}, 0, 0},
      {"a round of no length: nothing can be scored", zeroLength, {1}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Played played = play(c.balancing, c.streaks);
    EXPECT_EQ(played.score, c.score);
    EXPECT_EQ(played.bonus, c.bonus);
  }
}

TEST(SymbolMatchScoring, DerivedValuesStayCountsForEveryBalancing) {
  struct Case {
    int32_t seconds;
    float minimumMatchTime;
    int32_t matches;
    int32_t maxBonus;
  };
  // 59 / 2 = 29.5 counts as 29 matches, and 28 * 20 + 50 = 610. With no matches the bonus has to
  // be 0 by its own rule, as the formula would give -20 + 50 = 30. A tiny match time yields a
  // quotient far beyond int32_t, which is held at the maximum.
  const Case cases[] = {
      {60, 2.0f, 30, 630},
      {59, 2.0f, 29, 610},  // truncated
      {60, 0.0f, 0, 0},
      {60, -2.0f, 0, 0},
      {60, std::numeric_limits<float>::quiet_NaN(), 0, 0},
      {0, 2.0f, 0, 0},
      {1, 2.0f, 0, 0},
      {60, 1e-30f, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) {
    auto b = ExampleBalancing();
    b.symbolMatchDuration.seconds = c.seconds;
    b.minimumMatchTime = c.minimumMatchTime;
    EXPECT_EQ(b.MaxMatchesPerGame(), c.matches) << c.seconds << " / " << c.minimumMatchTime;
    EXPECT_EQ(b.MaxBonusScore(), c.maxBonus) << c.seconds << " / " << c.minimumMatchTime;
    // Checked for its sign only: the maximum match count times 100 would overflow 32 bits and
    // could turn negative.
    EXPECT_GE(b.MaxScore(), 0);
  }
}

TEST(SymbolMatchScoring, RewardsAreWholeMicrochipsAndNeverNegative) {
  struct Case {
    int32_t score;
    int32_t bonus;
    int32_t scoreForMicrochip;
    int32_t reward;
  };
  // Score and bonus are added before dividing, and a started microchip counts as whole: 430 / 100
  // gives 5, (400 + 140) / 100 gives 6, and 400 exactly 4. A price of zero or less and a negative
  // score give 0. Two maximum values need a sum wider than 32 bits and end at the maximum.
  const Case cases[] = {
      {430, 0, 100, 5}, {0, 0, 100, 0},  {400, 140, 100, 6}, {400, 0, 100, 4}, {1, 0, 100, 1},
      {430, 0, 0, 0},   {430, 0, -5, 0}, {-50, 0, 100, 0},
      {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), 1,
       std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) {
    auto b = ExampleBalancing();
    b.scoreForMicrochip = c.scoreForMicrochip;
    EXPECT_EQ(MicrochipReward(c.score, c.bonus, b), c.reward)
        << c.score << " + " << c.bonus << " / " << c.scoreForMicrochip;
  }

  struct VideoCase {
    int32_t total;
    float factor;
    int32_t extra;
  };
  // 7 * 0.5 = 3.5 gives 4 whole microchips. Negative and NaN factors give nothing, and an infinite
  // one stops at the largest int32_t, since converting such a float to an integer directly is
  // undefined.
  const VideoCase videos[] = {
      {8, 0.5f, 4}, {5 + 3, 0.5f, 4}, {7, 0.5f, 4}, {0, 0.5f, 0}, {8, 0.0f, 0},
      {8, -1.0f, 0}, {8, std::numeric_limits<float>::quiet_NaN(), 0},
      {8, std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
  };
  for (const VideoCase& v : videos) {
    auto b = ExampleBalancing();
    b.microchipVideoRewardFactor = v.factor;
    EXPECT_EQ(VideoExtraReward(v.total, b), v.extra) << v.total << " x " << v.factor;
  }
}

}  // namespace
}  // namespace varnok::minigame
