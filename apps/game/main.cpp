// varnok-tower: the game. Without a window backend it runs headless on the virtual clock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/core/logger.h"
#include "engine/host/headless_host.h"
#include "engine/linux/linux_platform.h"
#include "flow/game_scenes.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "game_options.h"
#include "game_script.h"
#include "run_report.h"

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

app::RunReport makeReport(engine::HeadlessHost& host, double startSeconds,
                          const game::GameServices& services, const std::string& scene) {
  const auto* lifecycle = game::Lifecycle::Instance();
  return app::RunReport{
      scene,
      lifecycle != nullptr ? game::LifecycleStateName(lifecycle->State()) : "None",
      host.GetEngine().Time().frameCount,
      std::round((host.Clock().Monotonic() - startSeconds) * 1e6) / 1e6,
      services.currency.Credits(),
  };
}

// Runs frames at wall-clock pace until quit is requested.
void runPaced(engine::HeadlessHost& host) {
  const auto step = std::chrono::duration<double>(host.FrameStep());
  auto next = std::chrono::steady_clock::now();
  while (!host.GetEngine().HasQuit() && !quitSignal) {
    host.RunFrames(1);
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
    std::this_thread::sleep_until(next);
  }
}

int run(const app::GameOptions& options) {
  const Logger log("Engine");
  if (!options.headless) {
    log.Info("No window backend in this build; running headless.");
  }
  const app::GameScript script;
  const auto lines = options.scriptFile.empty() ? std::vector<app::ScriptLine>{}
                                                : script.Parse(readFile(options.scriptFile));

  engine::LinuxPlatform platform(engine::LinuxPlatformOptions{
      options.dataDir, true, VARNOK_VERSION, engine::DisplayValues{}});
  game::GameServices services(platform.Services());
  engine::HeadlessHost host(engine::HeadlessOptions{.frameStep = 1.0 / options.fps});
  auto& scenes = host.GetWorld().Scenes();
  game::RegisterGameScenes(scenes, services);
  scenes.Load(game::FirstScene);
  const double start = host.Clock().Monotonic();

  std::signal(SIGINT, onQuitSignal);
  std::signal(SIGTERM, onQuitSignal);

  script.Run(host, lines);
  if (options.seconds) {
    // In slices, so that SIGINT and SIGTERM end a long run too.
    const long long frames = std::llround(*options.seconds * options.fps);
    while (!quitSignal && !host.GetEngine().HasQuit() &&
           static_cast<long long>(host.GetEngine().Time().frameCount) < frames) {
      host.RunFrames(static_cast<int>(
          std::min<long long>(options.fps, frames - host.GetEngine().Time().frameCount)));
    }
  } else if (options.scriptFile.empty()) {
    runPaced(host);
  }

  const std::string scene = scenes.Active().name;
  auto report = makeReport(host, start, services, scene);
  host.Quit();
  platform.Services().preferences.Save();
  if (!options.reportFile.empty()) app::WriteRunReport(options.reportFile, report);
  return 0;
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
  } catch (const std::exception& e) {
    std::cerr << "varnok-tower: " << e.what() << '\n';
    return 1;
  }
}
