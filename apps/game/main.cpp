// varnok-tower: the game. In a window when a display is available, otherwise (or with
// --headless) headless on the virtual clock; both can write screenshots.
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "backend/client/orbisk_server_config.h"
#include "core/time_manager.h"
#include "engine/core/logger.h"
#include "engine/host/headless_host.h"
#include "engine/linux/linux_platform.h"
#include "engine/render/renderer.h"
#include "engine/sdl/desktop_display.h"
#include "engine/sdl/desktop_host.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/software_renderer.h"
#include "engine/ui/ui_system.h"
#include "flow/game_scenes.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "flow/player_level_context.h"
#include "flow/tower_context.h"
#include "game/balancing/balancing_loader.h"
#include "game/balancing/content_reader.h"
#include "game/balancing/validation.h"
#include "savegame/inventory.h"
#include "tutorial/interface_id_listing.h"
#include "game_host.h"
#include "localization/language_content.h"
#include "ui/game_sounds.h"
#include "game_options.h"
#include "game_run.h"
#include "game_script.h"
#include "run_report.h"
#include "window_game_host.h"

namespace {

using namespace varnok;

std::atomic<bool> quitSignal = false;

void onQuitSignal(int) { quitSignal = true; }

std::string readFile(const std::string& path) {
  // A folder opens as a stream on Linux and reads as an empty script.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    throw app::ScriptError("cannot read the script " + path + ": it is a folder");
  }
  std::ifstream in(path);
  if (!in) throw app::ScriptError("cannot read the script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// While a request waits for the server, a headless frame takes at least its step divided by this
// in real time: the virtual clock may not run away from a reply that takes real time, yet a server
// that is down costs a 30 s request time-out only 3 s.
constexpr double ServerWaitSpeedup = 10.0;

struct Plan {
  // The clock of a headless run starts here; the options were checked against it.
  int64_t startUtcTicks;
  const app::GameOptions& options;
  const app::GameScript& script;
  std::vector<app::ScriptLine> lines;
  balancing::BalancingContent content;
  com::varnokgames::loca::LanguageContent languages;
  VarnokGames::Orbisk::OrbiskServerConfigManager server;
};

// The built-in "OrbiskServerConfig" asset beside the content, or the --server address.
VarnokGames::Orbisk::OrbiskServerConfigManager serverConfig(const app::GameOptions& options,
                                                            const std::filesystem::path& contentDir) {
  auto manager = VarnokGames::Orbisk::OrbiskServerConfigManager(
      VarnokGames::Orbisk::LoadOrbiskServerConfig(contentDir), options.serverUrl);
  Logger("Engine").Info("The server: " + manager.LiveEnvironmentURL());
  return manager;
}

std::filesystem::path contentDirectory(const app::GameOptions& options) {
  if (!options.contentDir.empty()) return options.contentDir;
  return balancing::DefaultContentDirectory();
}

// The game cannot run without its balancing or its texts, so content that does not load ends the
// start with the loader's error. Violated rules are logged one by one, and the game runs on: each rule names
// content that plays oddly, not content that cannot be read.
balancing::BalancingContent loadContent(const app::GameOptions& options) {
  const Logger log("Content");
  const auto directory = contentDirectory(options);
  balancing::BalancingContent content;
  try {
    content = balancing::LoadBalancing(directory);
  } catch (const balancing::ContentError& e) {
    log.Error("Cannot load the content from " + directory.string() + ": " + e.what());
    throw;
  }
  const auto violations = balancing::Validate(content);
  for (const auto& violation : violations) {
    log.Warn("Content rule violated by " + violation.record + ": " + violation.message);
  }
  log.Info("Loaded the content from " + directory.string() + " with " +
           std::to_string(violations.size()) +
           (violations.size() == 1 ? " rule violation" : " rule violations"));
  return content;
}

com::varnokgames::loca::LanguageContent loadLanguages(const app::GameOptions& options) {
  const auto directory = contentDirectory(options);
  try {
    return com::varnokgames::loca::LoadLanguages(directory);
  } catch (const balancing::ContentError& e) {
    Logger("Content").Error("Cannot load the texts from " + directory.string() + ": " + e.what());
    throw;
  }
}

bool drawsScreenshots(const Plan& plan) {
  if (!plan.options.screenshots.empty()) return true;
  for (const auto& line : plan.lines) {
    if (line.verb == "screenshot") return true;
  }
  return false;
}

engine::LinuxPlatformOptions platformOptions(const app::GameOptions& options, bool headless,
                                             const engine::DisplayValues& display) {
  return {options.dataDir, headless, VARNOK_VERSION, display, VARNOK_BUILD_HASH};
}

app::DeviceReport deviceReport(const game::GameServices& services, const engine::LinuxPlatform& platform) {
  return {services.ads.userConsent,
          services.ads.doNotSell,
          services.ads.ageRestricted,
          services.mixer.GetParameter(settings::AudioManager::MusicParameter).value_or(0),
          services.mixer.GetParameter(settings::AudioManager::SfxParameter).value_or(0),
          services.platform.appInfo.TargetFrameRate(),
          platform.RecordedNotifications().Scheduled()};
}

// The tower's figures as of the last frame in which a tower ran: a run that quits has left its
// tower by the time the report is taken.
struct TowerFigures {
  double incomePerSecond = 0;
  int32_t playerLevel = 0;
};

// What the report tells of a run, read when the engine starts quitting (after the game went to
// the background), before the scenes and the lifecycle are taken down.
app::RunReport reportNow(app::GameHost& host, const game::GameServices& services,
                         const engine::LinuxPlatform& platform, const TowerFigures& tower) {
  const auto* lifecycle = game::Lifecycle::Instance();
  int32_t energy = 0;
  int32_t microchips = 0;
  if (services.saveGame && services.saveGame->IsInitialized()) {
    const auto& currencies = services.saveGame->Get<Tamsel::SaveGame::DB::Inventory>().currencies;
    energy = currencies.GetEnergy(game::TimeManager::UtcNow());
    microchips = currencies.MicroChips();
  }
  return {
      host.GetEngine().GetWorld().Scenes().Active().name,
      lifecycle != nullptr ? game::LifecycleStateName(lifecycle->State()) : "None",
      host.GetEngine().Time().frameCount,
      std::round(host.Seconds() * 1e6) / 1e6,
      services.currency.Credits(),
      deviceReport(services, platform),
      tower.incomePerSecond,
      tower.playerLevel,
      energy,
      microchips,
  };
}

// The part every host shares: the scenes, the script or the timed run, the screenshots, the
// report and the quit through the normal path, which every way of ending a run takes (the end of
// --seconds, the script's quit or a command of it that fails, SIGINT, SIGTERM, a closed window, a
// start that gives up). `idle` runs one frame of an endless run.
int play(const Plan& plan, game::GameServices& services, engine::LinuxPlatform& platform,
         app::GameHost& host, const std::function<void(app::GameRun&)>& idle) {
  services.scripted = !plan.options.scriptFile.empty();
  services.miniGameSeed = plan.options.seed;
  services.ads.fakeVideos = plan.options.fakeVideos;
  const Logger log("Engine");
  auto& engine = host.GetEngine();
  auto& scenes = engine.GetWorld().Scenes();
  game::RegisterGameScenes(scenes, services);
  bool reachedTower = false;
  scenes.loaded.Connect([&](const engine::SceneInfo& scene) {
    if (scene.name == "tower") reachedTower = true;
  });
  TowerFigures towerFigures;
  engine.frameTick.Connect([&towerFigures] {
    const auto* tower = game::TowerContext::Instance();
    const auto* level = game::PlayerLevelContext::Instance();
    towerFigures.incomePerSecond = tower != nullptr ? tower->GetTowerIncomePerSecond() : 0;
    towerFigures.playerLevel = level != nullptr ? level->Level() : 0;
  });
  // Quitting goes to the background first, which sends telemetry's last batch: the process waits
  // for that request, within the engine's quit deadline.
  engine.AddQuitWork([&services] { return services.telemetry->IsSending(); });
  std::optional<app::RunReport> report;
  bool idsWritten = true;
  engine.quitting.Connect([&] {
    report = reportNow(host, services, platform, towerFigures);
    if (plan.options.listIdsFile.empty()) return;
    try {
      tutorial::WriteInterfaceIds(plan.options.listIdsFile);
    } catch (const std::runtime_error& e) {
      log.Error(e.what());
      idsWritten = false;
    }
  });
  scenes.Load(game::FirstScene);

  std::signal(SIGINT, onQuitSignal);
  std::signal(SIGTERM, onQuitSignal);
  app::GameRun run(host, plan.options.screenshots, [] { return quitSignal.load(); });
  std::exception_ptr scriptFailure;
  try {
    plan.script.Run(run, plan.lines);
    if (plan.options.seconds) {
      run.RunFor(*plan.options.seconds);
    } else if (plan.options.scriptFile.empty()) {
      while (!run.Stopped()) idle(run);
    }
    run.Finish();
  } catch (const app::ScriptError&) {
    scriptFailure = std::current_exception();
  }
  host.Quit();
  // Preferences that cannot be stored fail the run, yet the report is still written. A data
  // folder held by another game process keeps that process's preferences.
  bool preferencesSaved = true;
  const auto* database = services.saveGame->Database();
  if (database == nullptr || !database->FolderInUseElsewhere()) {
    try {
      platform.Services().preferences.Save();
    } catch (const std::runtime_error& e) {
      log.Error(std::string("Cannot store the preferences: ") + e.what());
      preferencesSaved = false;
    }
  }

  bool reportWritten = true;
  if (!plan.options.reportFile.empty()) {
    try {
      app::WriteRunReport(plan.options.reportFile, *report);
    } catch (const std::runtime_error& e) {
      log.Error(e.what());
      reportWritten = false;
    }
  }
  if (scriptFailure) std::rethrow_exception(scriptFailure);
  if (services.fatalError) {
    std::cerr << "varnok-tower: " << *services.fatalError << '\n';
    return 1;
  }
  if (!reachedTower) {
    std::cerr << "varnok-tower: the run ended before the first tower was shown\n";
    return 1;
  }
  return run.FailedScreenshots() > 0 || !reportWritten || !idsWritten || !preferencesSaved ? 1 : 0;
}

int runHeadless(Plan& plan) {
  if (!plan.options.frameTimesFile.empty()) {
    Logger("Engine").Warn("--frame-times measures window frames; a headless run writes none");
  }
  const engine::DisplayValues display;
  engine::LinuxPlatform platform(platformOptions(plan.options, true, display));
  game::GameServices services(platform.Services(), /*interactive=*/false, plan.server);
  services.balancing = std::move(plan.content);
  services.languages.SetContent(std::move(plan.languages));

  // Frames are recorded and painted offscreen only when a screenshot is taken: the picture is
  // the same, and runs without screenshots need neither fonts nor SDL. The offscreen renderer is
  // made first so that text lays out with the font it draws.
  std::unique_ptr<engine::SoftwareRenderer> offscreen;
  std::optional<engine::RecordingRenderer> frames;
  if (drawsScreenshots(plan)) {
    offscreen = std::make_unique<engine::SoftwareRenderer>();
    frames.emplace();
  }
  engine::HeadlessHost host(engine::HeadlessOptions{.frameStep = 1.0 / plan.options.fps,
                                                   .startUtcTicks = plan.startUtcTicks});
  host.GetEngine().SetSurfaceSize(display.width, display.height);
  if (frames) host.GetEngine().SetRenderer(&*frames);
  engine::UiSystem ui(host.GetEngine());

  app::HeadlessGameHost::Screenshotter screenshot;
  if (offscreen) {
    screenshot = [&](const std::string& path) {
      if (frames->Last().width <= 0) {
        throw std::runtime_error("Cannot write the PNG file " + path + ": nothing has been drawn yet");
      }
      offscreen->Submit(frames->Last());
      offscreen->SavePng(path);
    };
  }
  app::HeadlessGameHost gameHost(host, screenshot);
  const auto waitingStep = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(host.FrameStep() / ServerWaitSpeedup));
  auto lastFrame = std::chrono::steady_clock::now();
  auto& workers = host.GetEngine().Workers();
  gameHost.SetFramePacer([&services, &lastFrame, &workers, waitingStep] {
    if (services.serverConnection.InFlightMessageCount() > 0) {
      std::this_thread::sleep_until(lastFrame + waitingStep);
    }
    // The log's disk writes finish before the clock moves on, as they would long before the next
    // frame in real time; otherwise the autosave, which waits for them, could fall behind for
    // good and nothing would reach the partition files or the server.
    const auto workerDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!workers.IsIdle() && std::chrono::steady_clock::now() < workerDeadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    lastFrame = std::chrono::steady_clock::now();
  });
  // An endless headless run goes at wall-clock pace.
  const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(host.FrameStep()));
  auto next = std::chrono::steady_clock::now();
  return play(plan, services, platform, gameHost, [&](app::GameRun& run) {
    run.Step();
    next += step;
    std::this_thread::sleep_until(next);
  });
}

// The game's sounds on the default audio device; silence (logged) when there is none.
std::unique_ptr<engine::IAudioBackend> windowSound() {
  try {
    return std::make_unique<engine::SdlAudio>(ui::sounds::Generate(engine::SdlAudio::SampleRate));
  } catch (const std::runtime_error& e) {
    Logger("Engine").Warn(std::string("No sound: ") + e.what());
    return nullptr;
  }
}

int runWindow(Plan& plan, const engine::DisplayValues& display) {
  engine::LinuxPlatform platform(platformOptions(plan.options, false, display));
  game::GameServices services(platform.Services(), /*interactive=*/true, plan.server, windowSound());
  services.balancing = std::move(plan.content);
  services.languages.SetContent(std::move(plan.languages));
  engine::DesktopHost host(engine::DesktopOptions{.display = display}, platform.Services().appInfo);
  engine::UiSystem ui(host.GetEngine());
  app::WindowGameHost gameHost(host);
  if (!plan.options.frameTimesFile.empty()) gameHost.KeepFrameTimes();
  const int code = play(plan, services, platform, gameHost, [](app::GameRun& run) { run.Step(); });
  if (plan.options.frameTimesFile.empty()) return code;
  std::ofstream out(plan.options.frameTimesFile, std::ios::trunc);
  for (const double milliseconds : gameHost.FrameTimes()) out << milliseconds << '\n';
  out.flush();
  if (out) return code;
  std::cerr << "varnok-tower: cannot write the frame times to " << plan.options.frameTimesFile << '\n';
  return 1;
}

int run(const app::GameOptions& options, int64_t startUtcTicks) {
  const Logger log("Engine");
  const app::GameScript script;
  Plan plan{startUtcTicks, options, script,
            options.scriptFile.empty() ? std::vector<app::ScriptLine>{}
                                       : script.Parse(readFile(options.scriptFile)),
            loadContent(options), loadLanguages(options), serverConfig(options, contentDirectory(options))};
  if (options.headless) return runHeadless(plan);
  if (!engine::DisplayAvailable()) {
    log.Info("No display available; running headless.");
    return runHeadless(plan);
  }
  std::optional<engine::DisplayValues> display;
  try {
    display = engine::DesktopDisplayValues(engine::DisplayValues{});
  } catch (const std::runtime_error& e) {
    log.Warn(std::string("The display cannot be used (") + e.what() + "); running headless.");
  }
  return display ? runWindow(plan, *display) : runHeadless(plan);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int64_t start = engine::SystemClock().UtcTicks();
    const auto options =
        app::ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc), start);
    if (options.help) {
      std::cout << app::GameUsage;
      return 0;
    }
    return run(options, start);
  } catch (const std::invalid_argument& e) {
    std::cerr << "varnok-tower: " << e.what() << "\nvarnok-tower --help lists the options.\n";
    return 2;
  } catch (const app::ScriptError& e) {
    std::cerr << "varnok-tower: " << e.what() << '\n';
    return 2;
  } catch (const balancing::ContentError& e) {
    std::cerr << "varnok-tower: the content cannot be loaded: " << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "varnok-tower: " << e.what() << '\n';
    return 1;
  }
}
