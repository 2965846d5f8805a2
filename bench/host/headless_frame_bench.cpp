// One frame of the game on the headless host, set up as a headless run of the game sets it up
// (platform services on a scratch data folder, the shipped content, the UI system, the game's
// scenes), once the new game has reached its first, still empty tower. The autosave and the
// transaction log run as they do in the game, on the virtual clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/host/headless_host.h"
#include "engine/linux/linux_platform.h"
#include "engine/ui/ui_system.h"
#include "flow/game_scenes.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "game/balancing/balancing_loader.h"
#include "support/scratch_directory.h"

namespace {

using namespace varnok;

// The A/B group as a server answers it: the benchmark measures frames, not the network.
class AnsweredAbGroup final : public VarnokGames::Orbisk::IConfigService {
 public:
  engine::Future<std::optional<std::string>> GetABGroup() override {
    return engine::FromResult(std::optional<std::string>("A"));
  }
};

class EmptyTowerGame {
 public:
  EmptyTowerGame()
      : platform(engine::LinuxPlatformOptions{data.Path().string(), true, "bench", {}}),
        services(platform.Services()),
        ui(host.GetEngine()) {
    services.balancing = balancing::LoadBalancing(VARNOK_CONTENT_DIR);
    services.config = std::make_unique<AnsweredAbGroup>();
    host.GetEngine().SetSurfaceSize(display.width, display.height);
    auto& scenes = host.GetWorld().Scenes();
    game::RegisterGameScenes(scenes, services);
    scenes.Load(game::FirstScene);
    reached = host.RunUntil(
        [] {
          const auto* lifecycle = game::Lifecycle::Instance();
          return lifecycle != nullptr && lifecycle->State() == game::LifecycleState::Tower;
        },
        60);
  }
  ~EmptyTowerGame() { host.Quit(); }

  engine::HeadlessHost& Host() { return host; }
  bool Reached() const { return reached; }

 private:
  testing::ScratchDirectory data;
  engine::DisplayValues display;
  engine::LinuxPlatform platform;
  game::GameServices services;
  engine::HeadlessHost host;
  engine::UiSystem ui;
  bool reached = false;
};

void BM_HeadlessFrame_EmptyTower(benchmark::State& state) {
  engine::EngineLog::SetConsoleOutput(false);
  EmptyTowerGame game;
  if (!game.Reached()) state.SkipWithError("the game did not reach its tower");
  // Each frame's wall time too: the median frame against the slowest (an autosave's frame).
  std::vector<double> frameMicros;
  frameMicros.reserve(1 << 20);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    game.Host().RunFrames(1);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    if (frameMicros.size() < frameMicros.capacity()) frameMicros.push_back(took.count());
  }
  std::sort(frameMicros.begin(), frameMicros.end());
  if (!frameMicros.empty()) {
    state.counters["median_frame_us"] = frameMicros[frameMicros.size() / 2];
    state.counters["max_frame_us"] = frameMicros.back();
  }
  state.counters["simulated_s"] =
      static_cast<double>(state.iterations()) * game.Host().FrameStep();
}
BENCHMARK(BM_HeadlessFrame_EmptyTower)->Unit(benchmark::kMicrosecond);

// One simulated minute of frames, six autosaves among them: the slowest frame against the median
// shows whether an autosave still stalls the main thread.
void BM_HeadlessFrame_EmptyTowerMinuteWithAutosaves(benchmark::State& state) {
  engine::EngineLog::SetConsoleOutput(false);
  EmptyTowerGame game;
  if (!game.Reached()) state.SkipWithError("the game did not reach its tower");
  const auto frames = static_cast<size_t>(60.0 / game.Host().FrameStep() + 0.5);
  std::vector<double> frameMicros;
  frameMicros.reserve(frames);
  for (auto _ : state) {
    frameMicros.clear();
    for (size_t frame = 0; frame < frames; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      game.Host().RunFrames(1);
      const std::chrono::duration<double, std::micro> took =
          std::chrono::steady_clock::now() - start;
      frameMicros.push_back(took.count());
    }
  }
  std::sort(frameMicros.begin(), frameMicros.end());
  const double median = frameMicros[frameMicros.size() / 2];
  state.counters["median_frame_us"] = median;
  state.counters["max_frame_us"] = frameMicros.back();
  state.counters["max_over_median"] = frameMicros.back() / median;
  // The few slowest frames of a shared machine are the scheduler's; the autosave's would be six.
  state.counters["p99_9_frame_us"] = frameMicros[frameMicros.size() * 999 / 1000];
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_HeadlessFrame_EmptyTowerMinuteWithAutosaves)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
