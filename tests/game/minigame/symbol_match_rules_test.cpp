// The round's rules, driven by taps on the dealt board with a seeded source, against the
// example balancing: taps, timers, streaks, the round's end and the scripted round.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/minigame/symbol_match_game.h"
#include "minigame_fixture.h"
#include "support/log_capture.h"
#include "util/random_source.h"

namespace varnok::minigame {
namespace {

using testing::ExampleBalancing;
using testing::RecordingPresenter;
using testing::SymbolSet;

// A round with its views recorded and its finishes counted.
struct Round {
  // The game is built on the symbols, the random source and the views, so those members are
  // declared before it: they exist when it is constructed and go after it. The fixed seed makes
  // each run deal the same board.
  Round() : random(11), game(symbols.config, random, views) {
    // The handlers capture this, so a Round has to stay where it was built; a copy or a move would
    // leave them counting into the old object.
    game.RoundFinished.Connect([this] { ++finished; });
    game.ScoreChanged.Connect([this] { ++scoreChanges; });
  }

  // Works only while a code is open. After a solve the index is 4, one past the last symbol, and
  // at() throws; cases that tap during that wait use BoardLayout()[0] instead.
  const balancing::SymbolMatchSymbolConfig& expected() const {
    return *game.CodeList().at(static_cast<size_t>(game.CodeIdx()));
  }
  // A board symbol that is not the one the code asks for next.
  const balancing::SymbolMatchSymbolConfig& wrong() const {
    // Board symbols are distinct, so at most one is skipped and the first or second entry is
    // returned.
    for (const auto* symbol : game.BoardLayout())
      if (symbol->id != expected().id) return *symbol;
    throw std::logic_error("no wrong symbol");
  }
  void tapCorrect() { game.OnBoardClicked(expected()); }
  void solve() {
    // Looks up the expected symbol anew for each of the four taps. No time passes between them, so
    // only the waits before and after a solve count for the timers.
    for (int i = 0; i < 4; ++i) tapCorrect();
  }
  void wait(float seconds) {
    // Feeds the time in frames of 0.1 s, as a running game would. The small margin keeps a rounded
    // sum just below the target from adding one more frame. Tests wait 61 s for a round of 60 s,
    // so a frame more or less does not matter there.
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) game.Update(0.1f);
  }

  SymbolSet symbols;
  SeededRandomSource random;
  RecordingPresenter views;
  SymbolMatchGame game;
  balancing::GlobalMiniGameBalancing balancing = ExampleBalancing();
  int finished = 0;
  int scoreChanges = 0;
};

TEST(SymbolMatchRules, TapsAndTimersPlayOutAsTheRulesSay) {
  struct Case {
    const char* what;
    std::function<void(Round&)> play;
    int32_t matches;
    // Lengths of the streaks already closed, in order; the one still running is counted in
    // curStreak alone until something ends it.
    std::vector<int32_t> streaks;
    int32_t curStreak;
    bool active;
    int finished;
  };
  const Case cases[] = {
      {"the first code symbol tapped twice: the second tap is wrong and deals a new code",
       [](Round& r) {
         // Refers to the symbol itself, which the set owns, and not to a place in the code, so it
         // still names the same symbol after a new code is dealt.
         const auto& first = r.expected();
         r.game.OnBoardClicked(first);
         // A copy, because the wrong tap replaces the list inside the game.
         const auto oldCode = r.game.CodeList();
         r.game.OnBoardClicked(first);
         EXPECT_NE(r.game.CodeList(), oldCode);
         EXPECT_EQ(r.game.CodeIdx(), 0);
         EXPECT_EQ(r.views.calls.back(), "reset");
       },
       0, {}, 0, true, 0},
      {"four solved codes within the streak time, then a wrong tap: one streak of four",
       [](Round& r) {
         for (int i = 0; i < 4; ++i) {
           r.solve();
           // Just past the 2 s minimum match time, so the next code is open for the next pass, and
           // well under the 3 s streak time, so the streak goes on.
           r.wait(2.1f);
         }
         r.game.OnBoardClicked(r.wrong());
         // A streak pays 20 for each match after its first and 50 once: four matches give 3 * 20 +
         // 50 = 110.
         EXPECT_EQ(r.game.BonusScore(), 3 * 20 + 50);
       },
       4, {4}, 0, true, 0},
      {"a code open past the streak time ends the streak but can still be solved",
       [](Round& r) {
         r.solve();
         r.wait(2.1f);
         // The first wait brings the next code; this one leaves it open longer than the streak
         // time of 3 s. The streak of one is closed, and the solve that follows starts a new one.
         r.wait(3.1f);
         EXPECT_EQ(r.game.StreakList(), std::vector<int32_t>{1});
         r.solve();
       },
       2, {1}, 1, true, 0},
      {"a solve after 0.5 s waits 1.5 s for the next enemy; taps in between do nothing",
       [](Round& r) {
         r.wait(0.5f);
         r.solve();
         const auto solvedCode = r.game.CodeList();
         // Now 1.9 s since the code was dealt, still short of the 2 s minimum; the 0.2 s further
         // down carry it past.
         r.wait(1.4f);
         EXPECT_TRUE(r.game.IsSolved());
         r.game.OnBoardClicked(*r.game.BoardLayout()[0]);
         // An index of 4 with the code unchanged shows that the tap neither counted as wrong nor
         // dealt a new code.
         EXPECT_EQ(r.game.CodeIdx(), 4);
         EXPECT_EQ(r.game.CodeList(), solvedCode);
         r.wait(0.2f);
         EXPECT_FALSE(r.game.IsSolved());
         EXPECT_EQ(r.game.CodeIdx(), 0);
       },
       1, {}, 1, true, 0},
      {"time up while idle: the round goes on, a correct tap that does not complete the code "
       "keeps it going, a wrong tap ends it",
       [](Round& r) {
         r.wait(61.0f);
         EXPECT_TRUE(r.game.IsGameActive());
         EXPECT_EQ(r.game.TimeLeft(), TimeSpan{});
         // Running out of time does not end the round by itself; it waits for a tap that completes
         // a code or misses. One correct tap of four does neither.
         r.tapCorrect();
         EXPECT_TRUE(r.game.IsGameActive());
         r.game.OnBoardClicked(r.wrong());
       },
       0, {}, 0, false, 1},
      {"time up: the tap that completes a code still counts, then ends the round",
       [](Round& r) {
         r.wait(61.0f);
         // The first three taps keep the round going and the fourth completes the code. The match
         // is counted and its streak closed before the round finishes, hence one match and a
         // streak list of {1}.
         r.solve();
       },
       1, {1}, 0, false, 1},
      {"time up while a solved code waits: that tap does nothing, the next wrong one ends it",
       [](Round& r) {
         r.wait(59.0f);
         // Dealing again restarts the minimum match time. The old code had been open for 59 s, so
         // solving it would bring the next enemy at once; the fresh one, solved at 59 s, holds the
         // wait until 61 s, beyond the end of the round.
         r.game.OnBoardClicked(r.wrong());  // a fresh code, one second before the end
         r.solve();
         r.wait(1.2f);
         EXPECT_EQ(r.game.TimeLeft(), TimeSpan{});
         r.game.OnBoardClicked(*r.game.BoardLayout()[0]);
         EXPECT_TRUE(r.game.IsGameActive());
         // At about 61.2 s the wait is over and a new code is open, so a wrong tap counts again
         // and ends the round.
         r.wait(1.0f);
         r.game.OnBoardClicked(r.wrong());
       },
       1, {1}, 0, false, 1},
      {"every kind of tap after the round ended changes nothing and finishes nothing again",
       [](Round& r) {
         r.wait(61.0f);
         r.game.OnBoardClicked(r.wrong());
         // Tapping the whole board covers right and wrong symbols alike, whatever the code asks
         // for.
         for (const auto* symbol : r.game.BoardLayout()) r.game.OnBoardClicked(*symbol);
         r.wait(5.0f);
         for (const auto* symbol : r.game.BoardLayout()) r.game.OnBoardClicked(*symbol);
       },
       0, {}, 0, false, 1},
      {"abandoning ends the round without a result; later taps finish nothing",
       [](Round& r) {
         r.solve();
         // The solved match stays counted, but the running streak is dropped without entering the
         // list, and RoundFinished is not raised.
         r.game.Abandon();
         r.wait(61.0f);
         for (const auto* symbol : r.game.BoardLayout()) r.game.OnBoardClicked(*symbol);
         EXPECT_EQ(r.game.TimeLeft(), TimeSpan{});
       },
       1, {}, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Round r;
    r.game.StartGame(r.balancing);
    c.play(r);
    EXPECT_EQ(r.game.Matches(), c.matches);
    EXPECT_EQ(r.game.StreakList(), c.streaks);
    EXPECT_EQ(r.game.CurStreakCount(), c.curStreak);
    EXPECT_EQ(r.game.IsGameActive(), c.active);
    // Counted rather than flagged, so a round that finishes twice fails as well.
    EXPECT_EQ(r.finished, c.finished);
  }
}

TEST(SymbolMatchRules, TapsBeforeTheFirstRoundAreIgnored) {
  Round r;
  // No board is dealt yet, so the taps come from the full symbol list. The second loop repeats
  // them on a dealt board, since DealBoard lays out symbols without starting a round.
  for (const auto* symbol : r.symbols.config.symbols) r.game.OnBoardClicked(*symbol);
  r.game.DealBoard();
  for (const auto* symbol : r.game.BoardLayout()) r.game.OnBoardClicked(*symbol);
  EXPECT_EQ(r.finished, 0);
  EXPECT_EQ(r.game.Score(), 0);
  EXPECT_EQ(r.game.BonusScore(), 0);
  EXPECT_EQ(r.game.TimeLeft(), TimeSpan{});
}

// Counts every draw and hands it on, so the order of the draws shows.
class CountingSource final : public IRandomSource {
 public:
  explicit CountingSource(IRandomSource& inner) : inner(inner) {}
  float Value() override { return inner.Value(); }
  // Index draws alone are recorded; Value passes through unseen. Results come from the inner
  // source unchanged, so counting does not alter what is dealt.
  int32_t Index(int32_t count) override {
    counts.push_back(count);
    return inner.Index(count);
  }
  std::vector<int32_t> counts;

 private:
  IRandomSource& inner;
};

TEST(SymbolMatchRules, TheBoardIsDrawnFirstThenTheEnemyThenTheCode) {
  SymbolSet symbols(10);
  SeededRandomSource seeded(3);
  CountingSource random(seeded);
  RecordingPresenter views;
  SymbolMatchGame game(symbols.config, random, views);
  const auto balancing = ExampleBalancing();
  game.StartGame(balancing);

  // Eight draws without repetition from ten symbols count down from 10 to 3, then four from the
  // eight on the board from 8 to 5. Moving a draw would change each seeded round, not just this
  // list.
  EXPECT_EQ(random.counts, (std::vector<int32_t>{10, 9, 8, 7, 6, 5, 4, 3, 8, 7, 6, 5}));
  ASSERT_EQ(views.calls.size(), 3u);
  // rfind with position 0 matches only at the start of the text, so this checks the kind of call
  // and leaves the symbols open.
  EXPECT_EQ(views.calls[0].rfind("board", 0), 0u);
  EXPECT_EQ(views.calls[1], "flyIn");
  EXPECT_EQ(views.calls[2].rfind("code", 0), 0u);
  std::vector<std::string> boardIds, codeIds;
  for (const auto* s : game.BoardLayout()) boardIds.push_back(s->id);
  for (const auto* s : game.CodeList()) codeIds.push_back(s->id);
  // Sorting puts equal ids side by side for adjacent_find and is also what binary_search needs
  // below.
  std::sort(boardIds.begin(), boardIds.end());
  EXPECT_EQ(std::adjacent_find(boardIds.begin(), boardIds.end()), boardIds.end());
  EXPECT_EQ(boardIds.size(), 8u);
  for (const auto& id : codeIds)
    EXPECT_TRUE(std::binary_search(boardIds.begin(), boardIds.end(), id)) << id;
  std::sort(codeIds.begin(), codeIds.end());
  EXPECT_EQ(std::adjacent_find(codeIds.begin(), codeIds.end()), codeIds.end());

  // A wrong tap draws a new code (four draws) and replays the old one.
  random.counts.clear();
  views.calls.clear();
  const auto oldCode = game.CodeList();
  const auto& expected = *game.CodeList()[0];
  // Takes the first board symbol unless it is the expected one; as the board has no duplicates,
  // the second is then certainly wrong.
  const auto* wrong = game.BoardLayout()[0]->id == expected.id ? game.BoardLayout()[1]
                                                                : game.BoardLayout()[0];
  game.OnBoardClicked(*wrong);
  // No draws starting from 10: the board stays and only the code is dealt anew.
  EXPECT_EQ(random.counts, (std::vector<int32_t>{8, 7, 6, 5}));
  std::string resolve = "resolve";
  for (const auto* s : oldCode) resolve += " " + s->id;
  ASSERT_EQ(views.calls.size(), 4u);
  EXPECT_EQ(views.calls[0], "sound alarm");
  EXPECT_EQ(views.calls[1], resolve);
  EXPECT_EQ(views.calls[2].rfind("code", 0), 0u);
  EXPECT_EQ(views.calls[3], "reset");
}

TEST(SymbolMatchRules, ASolvedCodeShootsAndCombosAndTheVictoryComesOnce) {
  Round r;
  r.game.StartGame(r.balancing);
  r.views.calls.clear();
  r.wait(0.5f);
  // Each correct tap advances the preview. The first three also charge the ship, while the fourth
  // goes on to the explosion, the shot and the combo.
  r.solve();
  EXPECT_EQ(r.views.calls,
            (std::vector<std::string>{"preview", "charge", "preview", "charge", "preview", "charge",
                                      "preview", "sound explosion", "shoot", "combo fast"}));
  // Long enough to use up the round and to open a new code, which wrong() needs. The first wrong
  // tap ends the round with the victory sound; the second comes after the end and must not repeat
  // it.
  r.wait(61.0f);
  r.views.calls.clear();
  r.game.OnBoardClicked(r.wrong());
  r.game.OnBoardClicked(r.wrong());
  EXPECT_EQ(std::count(r.views.calls.begin(), r.views.calls.end(), "sound victory"), 1);
}

TEST(SymbolMatchRules, AScriptedRoundTakesOnlyEightDistinctSymbolsAndACodeFromThem) {
  SymbolSet symbols(10);
  const auto& all = symbols.config.symbols;
  const Symbols board(all.begin(), all.begin() + 8);
  // Picked out of board order, so a game that sorted the code or took it in board order would
  // fail.
  const Symbols code{all[3], all[0], all[7], all[5]};
  struct Case {
    const char* what;
    Symbols board;
    Symbols code;
    bool taken;
  };
  const Case cases[] = {
      {"eight distinct symbols and four of them", board, code, true},
      {"empty lists, as a first-version blob reads", {}, {}, false},
      {"a short code", board, {all[3], all[0]}, false},
      {"a code symbol twice", board, {all[3], all[3], all[7], all[5]}, false},
      {"a code symbol off the board", board, {all[3], all[0], all[9], all[5]}, false},
      {"a board symbol twice", {all[0], all[0], all[1], all[2], all[3], all[4], all[5], all[6]},
       {all[1], all[2], all[3], all[4]}, false},
      {"seven board symbols", Symbols(all.begin(), all.begin() + 7), code, false},
      {"nine board symbols", Symbols(all.begin(), all.begin() + 9), code, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    varnok::testing::LogCapture log;
    SeededRandomSource random(5);
    RecordingPresenter views;
    SymbolMatchGame game(symbols.config, random, views);
    const auto balancing = ExampleBalancing();
    game.StartTutorial(c.board, c.code, balancing);
    // Holds for refused lists too: the round starts anyway, on a dealt board and code, with its
    // timer paused.
    EXPECT_TRUE(game.IsGameActive());
    EXPECT_TRUE(game.IsTimerPaused());
    EXPECT_EQ(game.BoardLayout().size(), 8u);
    EXPECT_EQ(game.CodeList().size(), 4u);
    if (c.taken) {
      EXPECT_EQ(game.BoardLayout(), c.board);
      EXPECT_EQ(game.CodeList(), c.code);
      EXPECT_TRUE(log.Errors().empty());
    } else {
      // Where the board is at fault, the code would be valid on its own, so this relies on the
      // deal from seed 5 differing from it. Changing the seed can touch these cases.
      EXPECT_NE(game.CodeList(), c.code);
      EXPECT_EQ(log.Count("Scripted round keeps the dealt board and code"), 1);
    }
  }
}

TEST(SymbolMatchRules, AScriptedRoundIsFrozenUntilResumedAndItsFirstSolveBringsTheNextEnemyAtOnce) {
  Round r;
  const auto& all = r.symbols.config.symbols;
  const Symbols board(all.begin(), all.begin() + 8);
  r.game.StartTutorial(board, {all[1], all[2], all[3], all[4]}, r.balancing);
  r.wait(10.0f);
  EXPECT_EQ(r.game.TimeLeft(), TimeSpan::FromSeconds(60));
  r.solve();
  EXPECT_TRUE(r.game.IsSolved());
  // A frame of no length is enough here, while an ordinary quick solve waits out the rest of the 2
  // s. With the timer paused, that wait could not be relied on to end.
  r.game.Update(0.0f);
  EXPECT_FALSE(r.game.IsSolved());
  r.game.SetTimerPaused(false);
  r.wait(1.0f);
  // The 10 s before the resume cost nothing; ten frames of 0.1 s after it take one second off,
  // with a tolerance for the float steps.
  EXPECT_NEAR(r.game.TimeLeft().TotalSeconds(), 59.0, 1e-3);
}

}  // namespace
}  // namespace varnok::minigame
