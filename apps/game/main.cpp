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

#include "engine/core/logger.h"
#include "engine/host/headless_host.h"
#include "engine/linux/linux_platform.h"
#include "engine/render/renderer.h"
#include "engine/sdl/desktop_display.h"
#include "engine/sdl/desktop_host.h"
#include "engine/sdl/software_renderer.h"
#include "engine/ui/ui_system.h"
#include "flow/game_scenes.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "game/balancing/balancing_loader.h"
#include "game/balancing/content_reader.h"
#include "game/balancing/validation.h"
#include "game_host.h"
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
  std::ifstream in(path);
  if (!in) throw app::ScriptError("cannot read the script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Plan {
  const app::GameOptions& options;
  const app::GameScript& script;
  std::vector<app::ScriptLine> lines;
  balancing::BalancingContent content;
};

std::filesystem::path contentDirectory(const app::GameOptions& options) {
  if (!options.contentDir.empty()) return options.contentDir;
  return balancing::DefaultContentDirectory();
}

// The game cannot run without its balancing, so content that does not load ends the start with
// the loader's error. Violated rules are logged one by one, and the game runs on: each rule names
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

bool drawsScreenshots(const Plan& plan) {
  if (!plan.options.screenshots.empty()) return true;
  for (const auto& line : plan.lines) {
    if (line.verb == "screenshot") return true;
  }
  return false;
}

engine::LinuxPlatformOptions platformOptions(const app::GameOptions& options, bool headless,
                                             const engine::DisplayValues& display) {
  return {options.dataDir, headless, VARNOK_VERSION, display};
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

// The part every host shares: the scenes, the script or the timed run, the screenshots, the
// report and the quit through the normal path. `idle` runs one frame of an endless run.
int play(const Plan& plan, game::GameServices& services, engine::LinuxPlatform& platform,
         app::GameHost& host, const std::function<void(app::GameRun&)>& idle) {
  services.scripted = !plan.options.scriptFile.empty();
  auto& scenes = host.GetEngine().GetWorld().Scenes();
  game::RegisterGameScenes(scenes, services);
  scenes.Load(game::FirstScene);

  std::signal(SIGINT, onQuitSignal);
  std::signal(SIGTERM, onQuitSignal);
  app::GameRun run(host, plan.options.screenshots, [] { return quitSignal.load(); });
  plan.script.Run(run, plan.lines);
  if (plan.options.seconds) {
    run.RunFor(*plan.options.seconds);
  } else if (plan.options.scriptFile.empty()) {
    while (!run.Stopped()) idle(run);
  }
  run.Finish();

  const auto* lifecycle = game::Lifecycle::Instance();
  const app::RunReport report{
      scenes.Active().name,
      lifecycle != nullptr ? game::LifecycleStateName(lifecycle->State()) : "None",
      host.GetEngine().Time().frameCount,
      std::round(host.Seconds() * 1e6) / 1e6,
      services.currency.Credits(),
      deviceReport(services, platform),
  };
  host.Quit();
  platform.Services().preferences.Save();
  if (!plan.options.reportFile.empty()) app::WriteRunReport(plan.options.reportFile, report);
  return run.FailedScreenshots() > 0 || services.fatalError ? 1 : 0;
}

int runHeadless(Plan& plan) {
  const engine::DisplayValues display;
  engine::LinuxPlatform platform(platformOptions(plan.options, true, display));
  game::GameServices services(platform.Services());
  services.balancing = std::move(plan.content);

  // Frames are recorded and painted offscreen only when a screenshot is taken: the picture is
  // the same, and runs without screenshots need neither fonts nor SDL. The offscreen renderer is
  // made first so that text lays out with the font it draws.
  std::unique_ptr<engine::SoftwareRenderer> offscreen;
  std::optional<engine::RecordingRenderer> frames;
  if (drawsScreenshots(plan)) {
    offscreen = std::make_unique<engine::SoftwareRenderer>();
    frames.emplace();
  }
  engine::HeadlessHost host(engine::HeadlessOptions{.frameStep = 1.0 / plan.options.fps});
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

int runWindow(Plan& plan, const engine::DisplayValues& display) {
  engine::LinuxPlatform platform(platformOptions(plan.options, false, display));
  game::GameServices services(platform.Services(), /*interactive=*/true);
  services.balancing = std::move(plan.content);
  engine::DesktopHost host(engine::DesktopOptions{.display = display}, platform.Services().appInfo);
  engine::UiSystem ui(host.GetEngine());
  app::WindowGameHost gameHost(host);
  return play(plan, services, platform, gameHost, [](app::GameRun& run) { run.Step(); });
}

int run(const app::GameOptions& options) {
  const Logger log("Engine");
  const app::GameScript script;
  Plan plan{options, script,
            options.scriptFile.empty() ? std::vector<app::ScriptLine>{}
                                       : script.Parse(readFile(options.scriptFile)),
            loadContent(options)};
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
    const auto options = app::ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::cout << app::GameUsage;
      return 0;
    }
    return run(options);
  } catch (const std::invalid_argument& e) {
    std::cerr << "varnok-tower: " << e.what() << '\n' << app::GameUsage;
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
