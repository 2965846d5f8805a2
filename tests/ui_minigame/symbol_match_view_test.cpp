// The round view driven by a real round: the board's ids and taps, the preview, the charge, the
// solution strip, the enemy, the combo words, the score text and the round-finished effect.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio.h"
#include "engine/host/headless_host.h"
#include "engine/ui/ui_system.h"
#include "game/minigame/minigame_fixture.h"
#include "game/minigame/symbol_match_game.h"
#include "ui/fx/fx_layer_manager.h"
#include "ui/fx/fx_looks.h"
#include "ui/game_sounds.h"
#include "ui/menu_sound.h"
#include "ui/minigame/symbol_match_view.h"
#include "ui/pooled_object_manager.h"
#include "util/random_source.h"

namespace varnok::ui {
namespace {

struct ViewFixture {
  ViewFixture() : ui(host.GetEngine()) {
    host.GetEngine().SetSurfaceSize(540, 960);
    mixer.AddGroup("SFX", "SFX_Volume");
    auto& sounds = host.GetWorld().Create("Sounds");
    sounds.Add<engine::AudioSource>(&mixer, "SFX");
    sounds.Add<MenuSoundSource>();
    host.GetWorld().Create("Pools").Add<PooledObjectManager>();
    host.GetWorld().Create("FXLayer").Add<FXLayerManager>(std::make_unique<SeededRandomSource>(3));
    view = &host.GetWorld().Create("View").Add<SymbolMatchView>(std::make_unique<SeededRandomSource>(2));
    game = std::make_unique<minigame::SymbolMatchGame>(symbols.config, random, *view);
    view->Bind(*game, [this] { ++closes; });
    host.RunFrames(1);
  }
  void Tap(const std::string& id) {
    ASSERT_TRUE(ui.QueueTap(id)) << id;
    Run(1);
  }
  // Frames of 0.1 s, the game's timers moving with them as its session controller moves them.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      game->Update(0.1f);
      host.RunFrames(1);
    }
  }
  // The board id of the symbol the code asks for next, or of any other.
  std::string BoardIdOf(bool expected) const {
    const auto& next = *game->CodeList().at(static_cast<size_t>(game->CodeIdx()));
    for (size_t i = 0; i < game->BoardLayout().size(); ++i)
      if ((game->BoardLayout()[i]->id == next.id) == expected) return SymbolMatchView::BoardButtonId(static_cast<int>(i));
    return "";
  }

  // The effects the round plays, in order (taps on the board buttons sound too).
  std::vector<std::string> Effects() const {
    std::vector<std::string> played;
    for (const auto& entry : audio.History())
      if (entry.request.clip != sounds::Tap) played.push_back(entry.request.clip);
    return played;
  }

  engine::NullAudio audio;
  engine::AudioMixer mixer{audio};
  engine::HeadlessHost host{engine::HeadlessOptions{.frameStep = 0.1}};
  engine::UiSystem ui;
  minigame::testing::SymbolSet symbols;
  SeededRandomSource random{4};
  SymbolMatchView* view = nullptr;
  std::unique_ptr<minigame::SymbolMatchGame> game;
  balancing::GlobalMiniGameBalancing balancing = minigame::testing::ExampleBalancing();
  int closes = 0;
};

TEST(SymbolMatchView, BoardTapsPlayTheRoundThroughTheViews) {
  ViewFixture f;
  f.game->StartGame(f.balancing);
  f.host.RunFrames(1);
  EXPECT_TRUE(f.view->EnemyShown());
  EXPECT_EQ(f.view->TimerText(), "01:00");
  EXPECT_EQ(f.view->ScoreText(), "0");

  // Three correct taps, then a wrong one.
  for (int i = 0; i < 3; ++i) f.Tap(f.BoardIdOf(true));
  EXPECT_EQ(f.view->PreviewState(), 3);
  EXPECT_EQ(f.view->ChargeShown(), 3);
  const auto oldCode = f.game->CodeList();
  f.Tap(f.BoardIdOf(false));
  EXPECT_NE(f.game->CodeList(), oldCode);
  EXPECT_EQ(f.view->PreviewState(), 0) << "the new code starts the preview again";
  EXPECT_EQ(f.view->ChargeShown(), 0) << "the danger warning resets the ship";

  // A solved code: the ship shoots, the enemy is gone until the next, the score follows.
  for (int i = 0; i < 4; ++i) f.Tap(f.BoardIdOf(true));
  EXPECT_FALSE(f.view->EnemyShown());
  EXPECT_EQ(f.view->ScoreText(), "100");
  f.Run(25);
  EXPECT_TRUE(f.view->EnemyShown());
  for (int i = 0; i < 4; ++i) f.Tap(f.BoardIdOf(true));
  ASSERT_EQ(f.view->ComboTextsShown().size(), 2u);
  for (const auto& text : f.view->ComboTextsShown()) {
    const auto& fast = fx_looks::FastComboWords();
    EXPECT_NE(std::find(fast.begin(), fast.end(), text), fast.end()) << text;
  }

  ASSERT_TRUE(f.ui.QueueTap(SymbolMatchView::CloseButtonId));
  f.host.RunFrames(1);
  EXPECT_EQ(f.closes, 1);
  EXPECT_EQ(f.Effects(), (std::vector<std::string>{sounds::Alarm, sounds::Explosion, sounds::Explosion}));
}

TEST(SymbolMatchView, TheScoreTextNeverPassesTheCapAndAShortBoardLeavesTheOtherButtonsAlone) {
  ViewFixture f;
  f.balancing.symbolMatchDuration.seconds = 4;  // two matches at most: 200
  f.game->StartGame(f.balancing);
  for (int code = 0; code < 3 && f.game->IsGameActive(); ++code) {
    for (int i = 0; i < 4; ++i) f.Tap(f.BoardIdOf(true));
    while (f.game->IsSolved() && f.game->IsGameActive()) f.Run(1);
  }
  EXPECT_EQ(f.game->Matches(), 3);
  EXPECT_EQ(f.view->ScoreText(), "200");
  EXPECT_EQ(f.Effects().back(), sounds::Victory);
  EXPECT_EQ(f.view->TimerText(), "00:00");

  // A board of two symbols fills the first two places; the other six keep what they showed.
  const auto before = f.game->BoardLayout();
  f.view->ShowBoard({before[7], before[6]});
  EXPECT_EQ(f.view->BoardSymbol(0), before[7]);
  EXPECT_EQ(f.view->BoardSymbol(1), before[6]);
  for (int place = 2; place < 8; ++place) EXPECT_EQ(f.view->BoardSymbol(place), before[static_cast<size_t>(place)]);
}

TEST(SymbolMatchView, TheRoundFinishedEffectCallsBackOnceWhenItHasPlayed) {
  ViewFixture f;
  int finished = 0;
  f.view->PlayMissionFinished([&] { ++finished; });
  f.host.RunFrames(5);
  EXPECT_EQ(finished, 0);
  f.host.RunFrames(15);
  EXPECT_EQ(finished, 1);
  f.host.RunFrames(20);
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace varnok::ui
