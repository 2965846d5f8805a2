/*
 * Tests the game's command-line options, its script language, the runs that scripts drive and the
 * JSON run report. The parsers are checked by the values they return or by the exact text of their
 * errors. For runs, script text is parsed into commands that a GameRun carries out on a headless
 * host. One fixture puts the game on fake platform services and reads the captured log; the other
 * puts a single widget on a canvas and records its events, frames and screenshots. Within a
 * fixture the host and run carry over from one Play to the next, so frames and clock time add up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/fakes/fake_platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "flow/game_scenes.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "game_host.h"
#include "game_options.h"
#include "game_run.h"
#include "game_script.h"
#include "run_report.h"
#include "support/guarded_file_system.h"
#include "support/log_capture.h"

namespace varnok::app {
namespace {

// 2026-01-01 00:00 UTC.
constexpr int64_t Start = UnixEpochTicks + 1'767'225'600LL * TicksPerSecond;

TEST(GameOptions, ParsesTheHeadlessRunOptions) {
  // The start time is passed in because the limit on --seconds depends on it: the run must end
  // within the clock's range.
  const auto o = ParseGameOptions({"--headless", "--seconds", "5", "--fps", "30", "--data-dir", "/d",
                                   "--report", "r.json", "--script", "s.txt", "--server",
                                   "ws://127.0.0.1:8470/live"},
                                  Start);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.seconds, 5.0);
  EXPECT_EQ(o.fps, 30);
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.reportFile, "r.json");
  EXPECT_EQ(o.scriptFile, "s.txt");
  EXPECT_EQ(o.serverUrl, "ws://127.0.0.1:8470/live");
  EXPECT_FALSE(o.seed);
  EXPECT_FALSE(o.fakeVideos);
  // An IPv6 host stands in brackets, which keeps its colons apart from the one before the port;
  // the path may be left out.
  EXPECT_EQ(ParseGameOptions({"--server", "wss://[::1]:8470"}, Start).serverUrl, "wss://[::1]:8470");
  const auto seeded = ParseGameOptions({"--seed", "4294967295", "--fake-videos"}, Start);
  // The largest value that fits 32 unsigned bits; one more is refused in RejectsBadArguments.
  EXPECT_EQ(seeded.seed, 4294967295u);
  EXPECT_TRUE(seeded.fakeVideos);
  // Up to the clock's last day, about 2.516e11 s from 2026, is accepted.
  EXPECT_EQ(ParseGameOptions({"--seconds", "2.5e11"}, Start).seconds, 2.5e11);
}

TEST(GameOptions, ScreenshotsRepeatAndTakeAnOptionalTime) {
  // The text after the last @ is a time only if it reads as a number. In "odd@-1.png@0" the last @
  // is followed by 0, so the earlier @ stays in the name.
  const auto o = ParseGameOptions({"--screenshot", "end.png", "--screenshot", "shots/early.png@2.5",
                                   "--screenshot", "me@home.png", "--screenshot", "odd@-1.png@0"}, Start);
  ASSERT_EQ(o.screenshots.size(), 4u);
  EXPECT_EQ(o.screenshots[0].path, "end.png");
  EXPECT_FALSE(o.screenshots[0].atSeconds);
  EXPECT_EQ(o.screenshots[1].path, "shots/early.png");
  EXPECT_EQ(o.screenshots[1].atSeconds, 2.5);
  EXPECT_EQ(o.screenshots[2].path, "me@home.png") << "no number after the @: part of the name";
  EXPECT_FALSE(o.screenshots[2].atSeconds);
  EXPECT_EQ(o.screenshots[3].path, "odd@-1.png");
  // Time zero is a set time, unlike the empty one, which means the end of the run.
  EXPECT_EQ(o.screenshots[3].atSeconds, 0.0);
}

TEST(GameOptions, RejectsBadArguments) {
  // Each case pairs the arguments with the full error text. The last two straddle the integer
  // limit: 1.6e17 s is 1.6e24 ticks, more than 64 bits hold, while 2.6e11 s fits as a number but
  // ends past the last date. 2.5e11 s is accepted above.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--seconds"}, "--seconds needs a value"},
      {{"--seconds", "abc"}, "--seconds needs a non-negative number, got \"abc\""},
      {{"--seconds", "-1"}, "--seconds needs a non-negative number, got \"-1\""},
      {{"--fps", "0"}, "--fps needs a whole number from 1 to 1000"},
      {{"--fps", "2.5"}, "--fps needs a whole number from 1 to 1000"},
      {{"--fast"}, "unknown argument --fast"},
      {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295"},
      {{"--seed", "1.5"}, "--seed needs a whole number from 0 to 4294967295"},
      {{"--seed", "-3"}, "--seed needs a non-negative number, got \"-3\""},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--screenshot", "@3"}, "--screenshot needs a file name, got \"@3\""},
      {{"--data-dir", ""}, "--data-dir needs a folder, got \"\""},
      {{"--content-dir", ""}, "--content-dir needs a folder, got \"\""},
      {{"--report", ""}, "--report needs a file name, got \"\""},
      {{"--list-ids", ""}, "--list-ids needs a file name, got \"\""},
      {{"--server", "127.0.0.1:8470"},
       "--server needs a ws:// or wss:// address with a host and a port from 1 to 65535, got "
       "\"127.0.0.1:8470\""},
      {{"--server", "ws://127.0.0.1:99999/live"},
       "--server needs a ws:// or wss:// address with a host and a port from 1 to 65535, got "
       "\"ws://127.0.0.1:99999/live\""},
      {{"--server", "ws://"},
       "--server needs a ws:// or wss:// address with a host and a port from 1 to 65535, got "
       "\"ws://\""},
      {{"--server", "wss://[::1/live"},
       "--server needs a ws:// or wss:// address with a host and a port from 1 to 65535, got "
       "\"wss://[::1/live\""},
      {{"--server", "ws://host:0/live"},
       "--server needs a ws:// or wss:// address with a host and a port from 1 to 65535, got "
       "\"ws://host:0/live\""},
      {{"--seconds", "1.6e17"},
       "--seconds 1.6e17 would run the clock past 9999-12-31, the last date the clock holds"},
      {{"--seconds", "2.6e11"},
       "--seconds 2.6e11 would run the clock past 9999-12-31, the last date the clock holds"},
  };
  for (const auto& [args, message] : cases) {
    try {
      ParseGameOptions(args, Start);
      // Reached only if nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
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
      {"tap\n", "script line 1: tap takes 1 argument(s), got 0"},
      {"drag Button 10\n", "script line 1: drag takes 3 argument(s), got 2"},
      {"drag Button 10 down\n", "script line 1: drag needs a number of pixels, got \"down\""},
      {"back now\n", "script line 1: back takes 0 argument(s), got 1"},
      {"screenshot\n", "script line 1: screenshot takes 1 argument(s), got 0"},
      {"wait 1\nwarp 1e12\n",
       "script line 2: warp 1e12 would move the clock past 9999-12-31, the last date the clock holds"},
      {"wait 4e11\n",
       "script line 1: wait 4e11 would move the clock past 9999-12-31, the last date the clock holds"},
  };
  for (const auto& [text, message] : cases) {
    try {
      script.Parse(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  // Blank lines and comments, indented ones included, give no commands, so an empty script is
  // valid.
  EXPECT_EQ(script.Parse("\n  # only comments\n\n").size(), 0u);
}

// A server's answer to the A/B group request, so that a fresh install registers without one.
class AnsweredAbGroup final : public VarnokGames::Orbisk::IConfigService {
 public:
  // The future is already completed, so the answer needs no network and no waiting.
  engine::Future<std::optional<std::string>> GetABGroup() override {
    return engine::FromResult(std::optional<std::string>("A"));
  }
};

// The fakes' services, with the save game on `disk` where one is given.
engine::Platform platformOn(engine::FakePlatform& fakes, engine::FileSystem* disk) {
  const engine::Platform platform = fakes.Services();
  if (disk == nullptr) return platform;
  // The services are listed by position with only the file system swapped, so this list has to
  // follow the order in which Platform takes them.
  return {platform.display,     platform.appInfo,     *disk,
          platform.dataDirectory, platform.preferences, platform.urlOpener,
          platform.moviePlayer,  platform.vibration,   platform.notifications,
          platform.keyStore};
}

// The game on fake platform services, driven by scripts; no server answers but the A/B group.
struct ScriptedGame {
  // The platform refers to `disk` without owning it, so the disk must outlive the game. `fakes` is
  // declared before `services` because the services are built from it.
  explicit ScriptedGame(engine::FileSystem* disk = nullptr) : services(platformOn(fakes, disk)) {
    // Set before the first scene loads, so that the boot already finds the answering service.
    services.config = std::make_unique<AnsweredAbGroup>();
    game::RegisterGameScenes(host.GetWorld().Scenes(), services);
    host.GetWorld().Scenes().Load(game::FirstScene);
  }
  // The whole text is parsed before its first command runs, so a syntax error leaves the game
  // untouched. Line numbers start again at 1 in each call.
  void Play(const std::string& text) { script.Run(run, script.Parse(text)); }
  int Count(const std::string& text) const { return log.Count(text); }

  // Declared first, so it captures from the start of construction and is destroyed last.
  testing::LogCapture log;
  engine::FakePlatform fakes;
  game::GameServices services;
  engine::HeadlessHost host;
  HeadlessGameHost gameHost{host};
  GameRun run{gameHost};
  GameScript script;
};

TEST(GameScript, PauseWaitResumeWritesOneSessionEndAndOneSessionStart) {
  ScriptedGame g;
  g.Play("wait 5\npause\nwait 1\nresume\nwait 1\n");
  EXPECT_EQ(g.Count("[INF] [GameDB] Applied SessionEndTransaction"), 1);
  EXPECT_EQ(g.Count("[INF] [GameDB] Applied SessionStartTransaction"), 2) << "boot plus resume";
  // Forgets the boot and the first round, so the counts below cover the second script alone.
  g.log.Clear();
  // A repeated pause or resume must not write a second session end or start.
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
  // The clock jumps without a frame being run for the hour skipped.
  EXPECT_EQ(g.host.GetEngine().Time().frameCount, frames);
  // Within one tick: sub-tick remainders of the 1/60 s frames carry over.
  EXPECT_NEAR(static_cast<double>(g.host.GetEngine().UtcNowTicks() - utc), 3600e7, 1);
  // Within the clock's range as a number, past its last date from now.
  const auto beforeRefusedWarp = g.host.GetEngine().UtcNowTicks();
  try {
    g.Play("# far\nwarp 2.6e11\n");
    ADD_FAILURE() << "warped past the clock's last date";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()),
              "script line 2: warp 2.6e11 would move the clock past 9999-12-31, the last date the "
              "clock holds");
  }
  // The refused warp left the clock where it was instead of moving it part of the way.
  EXPECT_EQ(g.host.GetEngine().UtcNowTicks(), beforeRefusedWarp);
  // A warp alone does not end the session; the end counted below comes from the quit.
  EXPECT_EQ(g.Count("Applied SessionEndTransaction"), 0);
  g.Play("quit\nwait 10\n");
  EXPECT_TRUE(g.host.GetEngine().HasQuit());
  EXPECT_EQ(g.host.GetEngine().Time().frameCount, frames) << "nothing runs after quit";
  EXPECT_EQ(g.Count("Applied SessionEndTransaction"), 1) << "quitting closes the session";
}

// A disk that was full while the session ended and has room again when the player quits, sooner
// than the append's next attempt: the quit writes what waited, the session's end with it.
TEST(GameScript, AQuitWritesTheLogAppendsThatFailedWhileTheDiskWasFull) {
  // Declared before the game so that it is destroyed after it.
  testing::GuardedFileSystem disk;
  ScriptedGame g(&disk);
  g.Play("wait 5\n");
  const auto logFile = g.fakes.dataDirectory.Path() / "transaction_v6.dat";
  // Refuses this one file only, so the rest of the save can still be written.
  disk.refused.insert(logFile);
  g.Play("pause\nwait 0.1\n");
  // The transaction is applied in memory even though its append to the log fails.
  ASSERT_EQ(g.Count("Applied SessionEndTransaction"), 1);
  // The append runs on a worker thread.
  for (int i = 0; i < 1000 && !g.services.saveGame->IsSaveFailing(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The failure has to be seen before the disk gets room again. Otherwise the append might simply
  // succeed, and the test would say nothing about the quit.
  ASSERT_TRUE(g.services.saveGame->IsSaveFailing());
  disk.refused.clear();
  // Called on the engine directly, with no frame in between in which the append could be tried
  // again.
  g.host.GetEngine().Quit();
  // Reads the stored bytes and looks for the name as plain text. One session end was applied in
  // this run, so a match can only be that one.
  const auto bytes = disk.files.ReadAll(logFile);
  const std::string sessionEnd = "SessionEnd";
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), sessionEnd.begin(), sessionEnd.end()), bytes.end())
      << "the session's end was dropped with the process";
}

// Records what a widget hears.
class Probe final : public engine::PointerTarget {
 public:
  void OnTap(const engine::PointerEvent&) override { events.push_back("tap"); }
  // Without this a moved press would not be delivered as a drag; a press that stays put still
  // arrives as a tap.
  bool TakesDrag() const override { return true; }
  void OnBeginDrag(const engine::PointerEvent&) override { events.push_back("begin"); }
  // Adds up the moves, so a test can compare the total without knowing how many frames the drag
  // was spread over.
  void OnDrag(const engine::PointerEvent& e) override { dragged = dragged + e.delta; }
  void OnEndDrag(const engine::PointerEvent&) override { events.push_back("end"); }

  std::vector<std::string> events;
  engine::Vec2 dragged;
};

// One canvas holding the widget "Canvas/Knob" with interface id "knob", on a drawn headless run
// whose screenshots are recorded with the frame they were taken after; "bad.png" cannot be written.
struct WidgetRun {
  // The last argument is the run's interruption check. Zero in interruptAfterFrame turns it off;
  // otherwise the run stops once the frame count reaches it. The field is declared before `run`,
  // so it is set by the time the check can be called.
  explicit WidgetRun(std::vector<ScreenshotRequest> requests = {})
      : run(gameHost, std::move(requests),
            [this] { return interruptAfterFrame > 0 && frame() >= interruptAfterFrame; }) {
    host.GetEngine().SetRenderer(&renderer);
    host.GetEngine().SetSurfaceSize(400, 800);
    auto& canvas = host.GetWorld().Create("Canvas");
    canvas.Add<engine::Canvas>();
    auto& knob = host.GetWorld().Create("Knob", &canvas);
    knob.Add<engine::UiRect>().SetAnchored({0, 0}, {100, 200}, {80, 40});
    knob.Get<engine::UiRect>()->interfaceId = "knob";
    probe = &knob.Add<Probe>();
    ui.backPressed.Connect([this] { ++backs; });
    host.RunFrames(1);  // hits use the rectangles of the last layout
  }
  uint64_t frame() { return host.GetEngine().Time().frameCount; }
  void Play(const std::string& text) { script.Run(run, script.Parse(text)); }

  testing::LogCapture log;
  engine::HeadlessHost host;
  engine::RecordingRenderer renderer;
  engine::UiSystem ui{host.GetEngine()};
  std::vector<std::pair<std::string, uint64_t>> shots;
  // Stands in for writing a PNG: it notes the path and the current frame, and throws for "bad.png"
  // as a failed write would.
  HeadlessGameHost gameHost{host, [this](const std::string& path) {
    if (path == "bad.png") throw std::runtime_error("Cannot write the PNG file bad.png: denied");
    EXPECT_EQ(renderer.Last().width, 400) << "a frame was drawn";
    shots.emplace_back(path, frame());
  }};
  uint64_t interruptAfterFrame = 0;
  GameRun run;
  GameScript script;
  Probe* probe = nullptr;
  int backs = 0;
};

TEST(GameScript, TapDragAndBackReachTheWidgetByInterfaceIdOrPath) {
  WidgetRun w;
  w.Play("tap knob\ntap Canvas/Knob\n");
  EXPECT_EQ(w.probe->events, (std::vector<std::string>{"tap", "tap"}));
  // The fixture's own frame plus one for each of the two taps.
  EXPECT_EQ(w.frame(), 3u) << "one frame per tap";
  w.probe->events.clear();
  w.Play("drag knob 0 -80\n");
  EXPECT_EQ(w.probe->events, (std::vector<std::string>{"begin", "end"})) << "a drag is no tap";
  // The distance is split over several moves, whose rounded parts need not add up exactly.
  EXPECT_NEAR(w.probe->dragged.x, 0, 1e-3);
  EXPECT_NEAR(w.probe->dragged.y, -80, 1e-3);
  EXPECT_EQ(w.frame(), 3u + 2 + DragFrames) << "press, the moves, release";
  w.Play("back\n");
  EXPECT_EQ(w.backs, 1);
}

TEST(GameScript, WidgetCommandsNameTheLineWhenTheyCannotRun) {
  {
    // This fixture creates no UiSystem, so widget commands have nothing to act on.
    ScriptedGame withoutUi;
    try {
      withoutUi.Play("tap knob\n");
      ADD_FAILURE() << "tapped without a user interface";
    } catch (const ScriptError& e) {
      EXPECT_STREQ(e.what(), "script line 1: tap needs a user interface, and this run has none");
    }
  }
  WidgetRun w;
  const std::vector<std::pair<std::string, std::string>> cases{
      {"wait 0.1\ntap nowhere\n", "script line 2: no active widget \"nowhere\" to tap"},
      {"drag Canvas/Knob/Nothing 5 5\n", "script line 1: no active widget \"Canvas/Knob/Nothing\" to drag"},
      {"screenshot bad.png\n", "script line 1: Cannot write the PNG file bad.png: denied"},
  };
  for (const auto& [text, message] : cases) {
    try {
      w.Play(text);
      ADD_FAILURE() << "ran " << text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
}

TEST(GameRun, ScreenshotsAreTakenAfterTheFrameThatReachesTheirTimeOrAtTheEnd) {
  // The timed requests are out of order on purpose: the expected list has them by time, 0.5 s at
  // frame 30 and 1 s at frame 60.
  WidgetRun w({{"end.png", std::nullopt}, {"one.png", 1.0}, {"half.png", 0.5}, {"late.png", 10.0},
               {"bad.png", std::nullopt}});
  w.Play("wait 2\nscreenshot now.png\n");
  // Takes the screenshots that have no time and counts those whose time never came, so it has to
  // follow the last script.
  w.run.Finish();
  // Frame n ends n / 60 s after the host was made, the fixture's first frame included.
  const std::vector<std::pair<std::string, uint64_t>> expected{
      {"half.png", 30}, {"one.png", 60}, {"now.png", 121}, {"end.png", 121}};
  // One fixture frame plus 2 s at 60 frames a second makes 121. The script's screenshot runs no
  // frame of its own, so it shares that number with end.png.
  EXPECT_EQ(w.shots, expected);
  EXPECT_EQ(w.run.FailedScreenshots(), 2) << "the one the run ended before and the unwritable one";
  EXPECT_EQ(w.log.Count("Screenshot late.png at 10 s not taken: the run ended after 2"), 1);
  EXPECT_EQ(w.log.Count("[ERR] [Engine] Cannot write the PNG file bad.png: denied"), 1);
  EXPECT_EQ(w.log.Count("Screenshot saved: now.png"), 1);
}

TEST(GameRun, AnInterruptionStopsFramesAndTheScript) {
  WidgetRun w;
  // The fixture has used frame 1, so the interruption falls after 10 of the 60 frames of the first
  // wait; the tap and second wait never run.
  w.interruptAfterFrame = 11;
  w.Play("wait 1\ntap knob\nwait 1\n");
  EXPECT_EQ(w.frame(), 11u);
  EXPECT_TRUE(w.run.Stopped());
  EXPECT_TRUE(w.probe->events.empty());
  // Stopping is final: a direct step adds no frame either.
  w.run.Step();
  EXPECT_EQ(w.frame(), 11u);
}

TEST(RunReport, HoldsSceneStateFramesSecondsCreditsIncomeLevelCurrenciesAndTheDevicesServices) {
  // The notification's time is 90 s after the Unix epoch, which the report writes as 00:01:30 on
  // 1970-01-01 with seven decimals, one for each digit of a tick.
  const DeviceReport device{false, true, false, -144, 0, 60,
                            {{3, "daily", "Varnok Tower", "Come back", UnixEpochTicks + 90 * TicksPerSecond}}};
  const std::string json = RunReportJson(RunReport{"tower", "Tower", 300, 5.0, 12.5, device, 2.5, 3, 4, 6});
  // Compares the whole text, so key order, indentation and number format are fixed too: keys are
  // sorted by name at each level, and a whole-valued double keeps its ".0".
  EXPECT_EQ(json,
            "{\n  \"credits\": 12.5,\n"
            "  \"device\": {\n"
            "    \"ads\": {\n      \"ageRestricted\": false,\n      \"doNotSell\": true,\n"
            "      \"userConsent\": false\n    },\n"
            "    \"musicVolumeDb\": -144.0,\n"
            "    \"notifications\": [\n      {\n        \"channel\": \"daily\",\n"
            "        \"fireUtc\": \"1970-01-01 00:01:30.0000000\",\n        \"id\": 3,\n"
            "        \"text\": \"Come back\",\n        \"title\": \"Varnok Tower\"\n      }\n    ],\n"
            "    \"sfxVolumeDb\": 0.0,\n    \"targetFrameRate\": 60\n  },\n"
            "  \"energy\": 4,\n"
            "  \"frames\": 300,\n  \"incomePerSecond\": 2.5,\n  \"lifecycleState\": \"Tower\",\n"
            "  \"microchips\": 6,\n"
            "  \"playerLevel\": 3,\n  \"scene\": \"tower\",\n  \"simulatedSeconds\": 5.0\n}");
}

}  // namespace
}  // namespace varnok::app
