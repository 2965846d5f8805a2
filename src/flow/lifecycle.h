// The lifecycle: the one component that survives every scene change. It switches scenes through
// the serial routine runner, keeps the play session in step with pause and resume, guards the idle
// reward against the pause a rewarded advertisement causes, and offers a newer server save game.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "engine/scene/scene_manager.h"
#include "game/balancing/global_balancing.h"
#include "ui/screen.h"
#include "util/date_time.h"

namespace varnok::game {

struct GameServices;
class FrameRateCounter;

enum class LifecycleState : int32_t {
  Boot = 0,
  Tower = 1,
  SyncDown = 2,
  ClearScene = 3,
  SymbolMatch = 4,
};

const char* LifecycleStateName(LifecycleState state);

class Lifecycle final : public engine::Component, public engine::InstanceSlot<Lifecycle> {
 public:
  // The tower the game starts in and falls back to.
  static constexpr const char* FirstTowerId = "Tower_01";
  // How long a blocked idle reward stays blocked.
  static constexpr double IdleRewardBlockMinutes = 1.0;

  explicit Lifecycle(GameServices& services);

  void SwitchToTower(std::string id);
  void SwitchToLastTower();
  void SwitchToClearScene();
  void SwitchToSymbolMatch();
  void SwitchToBoot();
  void SwitchToSyncDown();

  // Closes the session and schedules the local notifications.
  void HandleSuspend();

  void BlockIdleReward();
  bool IsIdleRewardBlocked();

  LifecycleState State() const { return state; }
  // The developer's frame-rate display, kept with the lifecycle across scenes.
  FrameRateCounter* FPSDebugCounter() const { return fpsCounter; }
  // The global balancing the notification schedule reads.
  const balancing::GlobalBalancing& GlobalBalancing() const { return globalBalancing; }
  engine::AudioMixer& Mixer() const;
  const std::string& LastTowerId() const { return lastTowerId; }
  // The closeable screen of the service system that offers to bring a newer save game down.
  const ui::ScreenTemplate& SyncDownScreen() const { return syncDownScreen; }

  void OnCreate() override;
  void OnDestroy() override;
  // Raises the frame, pause and scene notifications of the client services and telemetry.
  void OnUpdate() override;
  void OnAppPause(bool paused) override;
  // The client services stop their loops, as for a pause.
  void OnAppQuit() override;

 private:
  void addSounds();
  engine::Routine switchToTower(std::string id);
  engine::Routine switchToClearScene();
  engine::Routine switchToSymbolMatch();
  void onSceneLoaded(const engine::SceneInfo& scene);
  void subscribeServerSync();
  void unsubscribeServerSync();
  void InstanceServerSync();

  GameServices& services;
  const balancing::GlobalBalancing& globalBalancing;
  FrameRateCounter* fpsCounter = nullptr;
  LifecycleState state = LifecycleState::Boot;
  std::string lastTowerId;
  bool blockIdleReward = false;
  DateTime blockedIdleRewardTime;
  ui::ScreenTemplate syncDownScreen;
  int sceneLoadedConnection = 0;
  int sceneUnloadedConnection = 0;
  int serverSyncConnection = 0;
};

}  // namespace varnok::game
