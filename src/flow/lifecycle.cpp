#include "flow/lifecycle.h"

#include "core/context_config_store.h"
#include "core/time_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"
#include "flow/frame_rate_counter.h"
#include "flow/game_services.h"
#include "flow/routine_worker.h"
#include "flow/sync_down_context.h"
#include "flow/tower_context.h"
#include "ui/game_sounds.h"
#include "ui/menu_sound.h"
#include "ui/message_boxes.h"
#include "ui/screen_controller.h"
#include "ui/sync_down_offer.h"

namespace varnok::game {

const char* LifecycleStateName(LifecycleState state) {
  switch (state) {
    case LifecycleState::Boot: return "Boot";
    case LifecycleState::Tower: return "Tower";
    case LifecycleState::SyncDown: return "SyncDown";
    case LifecycleState::ClearScene: return "ClearScene";
    case LifecycleState::SymbolMatch: return "SymbolMatch";
  }
  return "Unknown";
}

// Accepting the offer carries the choice into the "syncDown" scene.
Lifecycle::Lifecycle(GameServices& services)
    : services(services),
      globalBalancing(services.balancing.global),
      syncDownScreen(ui::MakeSyncDownOfferTemplate([this] {
        SyncDownContextDataStore::Instance().SetSyncDownLocalUser();
        SwitchToSyncDown();
      })) {}

void Lifecycle::OnCreate() {
  if (!ClaimInstance(*this)) return;
  Object().MarkPersistent();
  fpsCounter = &Object().Add<FrameRateCounter>();
  services.audio.SetMixer(&services.mixer);
  addSounds();
  sceneLoadedConnection = GetWorld().Scenes().loaded.Connect(
      [this](const engine::SceneInfo& scene) { onSceneLoaded(scene); });
  sceneUnloadedConnection = GetWorld().Scenes().unloaded.Connect([this](const engine::SceneInfo& scene) {
    services.telemetryClient.OnSceneUnloaded.Emit(scene.name);
  });
}

void Lifecycle::OnDestroy() {
  if (Instance() != this) return;
  GetWorld().Scenes().loaded.Disconnect(sceneLoadedConnection);
  GetWorld().Scenes().unloaded.Disconnect(sceneUnloadedConnection);
  unsubscribeServerSync();
  services.audio.SetMixer(nullptr);
  ReleaseInstance(*this);
}

engine::AudioMixer& Lifecycle::Mixer() const { return services.mixer; }

// The effects source every screen plays through (ui::PlayEffect) and the music loop, both living
// as long as the lifecycle, across scene changes.
void Lifecycle::addSounds() {
  Object().Add<engine::AudioSource>(&services.mixer, "SFX");
  Object().Add<ui::MenuSoundSource>();
  auto& music = GetWorld().Create("Music", &Object()).Add<engine::AudioSource>(&services.mixer, "Music");
  music.clip = ui::sounds::Music;
  music.volume = 0.5f;
  music.loop = true;
  music.Play();
}

void Lifecycle::SwitchToTower(std::string id) {
  RoutineWorker::Instance(GetWorld()).QueueRoutine(switchToTower(std::move(id)));
}

engine::Routine Lifecycle::switchToTower(std::string id) {
  ContextConfigStore::Instance().StoreConfig(TowerContextConfig{id});
  co_await GetWorld().Scenes().LoadAsync("tower");
  state = LifecycleState::Tower;
}

void Lifecycle::SwitchToLastTower() {
  if (lastTowerId.empty()) lastTowerId = FirstTowerId;
  SwitchToTower(lastTowerId);
}

void Lifecycle::SwitchToClearScene() {
  RoutineWorker::Instance(GetWorld()).QueueRoutine(switchToClearScene());
}

engine::Routine Lifecycle::switchToClearScene() {
  co_await GetWorld().Scenes().LoadAsync("clearScene");
  state = LifecycleState::ClearScene;
}

void Lifecycle::SwitchToSymbolMatch() {
  RoutineWorker::Instance(GetWorld()).QueueRoutine(switchToSymbolMatch());
}

engine::Routine Lifecycle::switchToSymbolMatch() {
  if (const auto* tower = TowerContext::Instance(); tower != nullptr && !tower->TowerId().empty()) {
    lastTowerId = tower->TowerId();
  }
  while (services.tutorials->TutorialIsActive()) co_await engine::EndOfFrame{};
  co_await GetWorld().Scenes().LoadAsync("minigame_symbolmatch");
  state = LifecycleState::SymbolMatch;
}

void Lifecycle::SwitchToBoot() {
  (void)GetWorld().Scenes().LoadAsync("boot");
  state = LifecycleState::Boot;
}

void Lifecycle::SwitchToSyncDown() {
  GetWorld().Scenes().Load("syncDown");
  state = LifecycleState::SyncDown;
}

void Lifecycle::OnUpdate() {
  if (Instance() != this) return;
  services.telemetryClient.OnUpdate.Emit(GetWorld().Time().deltaTime);
  services.client.OnUpdate.Emit();
}

// The client services hear the pause after the session bookkeeping, so that a session's end is
// in the log before their loops stop.
void Lifecycle::OnAppPause(bool paused) {
  // Quitting goes to the background first, so telemetry hears the quit as this pause.
  services.telemetryClient.OnPauseStateChanged.Emit(paused);
  if (paused) {
    HandleSuspend();
  } else {
    services.session.OnSessionStart();
    services.notifications->CancelAllNotifications();
  }
  services.client.OnPauseStateChanged.Emit(paused);
}

void Lifecycle::OnAppQuit() {
  if (Instance() != this) return;
  services.client.OnPauseStateChanged.Emit(true);
  // An append that failed (a full disk) waits up to half a minute for its next attempt, and the
  // session's end waits behind it: tried once more now, a disk with room again keeps them.
  if (auto* database = services.saveGame->Database(); database != nullptr && database->IsInitialized()) {
    database->RetryFailedAppend();
  }
}

void Lifecycle::HandleSuspend() {
  services.session.OnSessionEnd();
  if (services.saveGame->IsInitialized()) services.notifications->ScheduleNotifications();
}

void Lifecycle::BlockIdleReward() {
  blockIdleReward = true;
  blockedIdleRewardTime = TimeManager::UtcNow();
}

bool Lifecycle::IsIdleRewardBlocked() {
  if (!blockIdleReward) return false;
  if ((TimeManager::UtcNow() - blockedIdleRewardTime).TotalMinutes() > IdleRewardBlockMinutes) {
    blockIdleReward = false;
    return false;
  }
  return true;
}

void Lifecycle::onSceneLoaded(const engine::SceneInfo& scene) {
  services.telemetryClient.OnSceneLoaded.Emit(scene.name);
  // Exactly one subscription while a game scene is shown; none in boot and sync-down.
  unsubscribeServerSync();
  const bool bootOrSyncDown = scene.path.find("syncDown") != std::string::npos ||
                              scene.path.find("boot") != std::string::npos;
  if (!bootOrSyncDown) subscribeServerSync();
}

void Lifecycle::subscribeServerSync() {
  serverSyncConnection = services.sync->ServerSyncRequested.Connect([this] { InstanceServerSync(); });
}

void Lifecycle::unsubscribeServerSync() {
  if (serverSyncConnection == 0) return;
  services.sync->ServerSyncRequested.Disconnect(serverSyncConnection);
  serverSyncConnection = 0;
}

// On the service system's menu layer, whose screen events the screen-time telemetry hears.
void Lifecycle::InstanceServerSync() {
  auto* menu = ui::ScreenController::MenuInstance(ui::ScreenSystem::Service);
  if (menu != nullptr && menu->GetCurrentScreenId() != syncDownScreen.screenId) {
    menu->PushScreen(syncDownScreen,
                     std::make_shared<ui::CloseableScreenConfig>(syncDownScreen.screenId));
  }
  unsubscribeServerSync();
}

}  // namespace varnok::game
