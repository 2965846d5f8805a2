#include <gtest/gtest.h>

#include "engine/fakes/fake_platform.h"
#include "flow/game_scenes.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "game_options.h"
#include "game_script.h"
#include "run_report.h"
#include "support/log_capture.h"

namespace varnok::app {
namespace {

TEST(GameOptions, ParsesTheHeadlessRunOptions) {
  const auto o = ParseGameOptions({"--headless", "--seconds", "5", "--fps", "30", "--data-dir", "/d",
                                   "--report", "r.json", "--script", "s.txt"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.seconds, 5.0);
  EXPECT_EQ(o.fps, 30);
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.reportFile, "r.json");
  EXPECT_EQ(o.scriptFile, "s.txt");
}

TEST(GameOptions, RejectsBadArguments) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--seconds"}, "--seconds needs a value"},
      {{"--seconds", "abc"}, "--seconds needs a non-negative number, got \"abc\""},
      {{"--seconds", "-1"}, "--seconds needs a non-negative number, got \"-1\""},
      {{"--fps", "0"}, "--fps needs a whole number from 1 to 1000"},
      {{"--fps", "2.5"}, "--fps needs a whole number from 1 to 1000"},
      {{"--fast"}, "unknown argument --fast"},
  };
  for (const auto& [args, message] : cases) {
    try {
      ParseGameOptions(args);
      ADD_FAILURE() << "accepted " << args[0];
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
}

TEST(GameScript, RejectsUnknownCommandsAndBadArgumentsNamingTheLine) {
  const GameScript script;
  const std::vector<std::pair<std::string, std::string>> cases{
      {"wait 1\njump 3\n", "script line 2: unknown command \"jump\""},
      {"wait\n", "script line 1: wait takes 1 argument(s), got 0"},
      {"# comment\npause now\n", "script line 2: pause takes 0 argument(s), got 1"},
      {"warp soon\n", "script line 1: warp needs a non-negative number of seconds, got \"soon\""},
      {"wait -2\n", "script line 1: wait needs a non-negative number of seconds, got \"-2\""},
  };
  for (const auto& [text, message] : cases) {
    try {
      script.Parse(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  EXPECT_EQ(script.Parse("\n  # only comments\n\n").size(), 0u);
}

// The game on fake platform services, driven by scripts.
struct ScriptedGame {
  ScriptedGame() : services(fakes.Services()) {
    game::RegisterGameScenes(host.GetWorld().Scenes(), services);
    host.GetWorld().Scenes().Load(game::FirstScene);
  }
  void Play(const std::string& text) { script.Run(host, script.Parse(text)); }
  int Count(const std::string& text) const { return log.Count(text); }

  testing::LogCapture log;
  engine::FakePlatform fakes;
  game::GameServices services;
  engine::HeadlessHost host;
  GameScript script;
};

TEST(GameScript, PauseWaitResumeWritesOneSessionEndAndOneSessionStart) {
  ScriptedGame g;
  g.Play("wait 5\npause\nwait 1\nresume\nwait 1\n");
  EXPECT_EQ(g.Count("[INF] [GameDB] Applied SessionEndTransaction"), 1);
  EXPECT_EQ(g.Count("[INF] [GameDB] Applied SessionStartTransaction"), 2) << "boot plus resume";
  g.log.Clear();
  g.Play("pause\npause\nwait 1\nresume\nresume\nwait 1\n");
  EXPECT_EQ(g.Count("Applied SessionEndTransaction"), 1);
  EXPECT_EQ(g.Count("Applied SessionStartTransaction"), 1);
}

TEST(GameScript, WarpMovesTheClockWithoutFramesAndQuitEndsTheRun) {
  ScriptedGame g;
  g.Play("wait 5\n");
  const auto frames = g.host.GetEngine().Time().frameCount;
  const auto utc = g.host.GetEngine().UtcNowTicks();
  g.Play("warp 3600\n");
  EXPECT_EQ(g.host.GetEngine().Time().frameCount, frames);
  // Within one tick: sub-tick remainders of the 1/60 s frames carry over.
  EXPECT_NEAR(static_cast<double>(g.host.GetEngine().UtcNowTicks() - utc), 3600e7, 1);
  g.Play("quit\nwait 10\n");
  EXPECT_TRUE(g.host.GetEngine().HasQuit());
  EXPECT_EQ(g.host.GetEngine().Time().frameCount, frames + 1) << "nothing runs after quit";
}

TEST(RunReport, HoldsSceneStateFramesSecondsAndCredits) {
  const std::string json = RunReportJson(RunReport{"tower", "Tower", 300, 5.0, 12.5});
  EXPECT_EQ(json,
            "{\n  \"credits\": 12.5,\n  \"frames\": 300,\n  \"lifecycleState\": \"Tower\",\n"
            "  \"scene\": \"tower\",\n  \"simulatedSeconds\": 5.0\n}");
}

}  // namespace
}  // namespace varnok::app
