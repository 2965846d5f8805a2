// The mini-game scene's session controller: the visit's screens from the start screen to the
// leave offer, paid rounds with their pending transaction, the scripted round of the tutorial,
// the energy purchases of the shop's energy section, and the way back to the tower.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "game/balancing/mini_game_balancing.h"
#include "game/minigame/mini_game_transactions.h"
#include "game/minigame/symbol_match_game.h"
#include "game/minigame/symbol_match_session.h"
#include "game/minigame/symbol_match_view.h"
#include "ui/back_button.h"
#include "util/random_source.h"

namespace varnok::game {

struct GameServices;

class SymbolMatchContext final : public engine::Component,
                                 public engine::InstanceSlot<SymbolMatchContext>,
                                 public minigame::ISymbolMatchSession {
 public:
  // `view` may be null: rounds then play without views. The rules draw from a source of their
  // own, seeded from the services' seed when one is set.
  SymbolMatchContext(GameServices& services, minigame::ISymbolMatchView* view);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnAppPause(bool paused) override;
  void OnDestroy() override;

  minigame::SymbolMatchGame& Game() { return *game; }
  minigame::ISymbolMatchView* UI() { return view; }
  int32_t TotalMicrochipReward() const { return totalMicrochipReward; }
  bool RoundPending() const { return gameTransaction.has_value(); }

  void StartTutorial(const minigame::Symbols& boardLayout, const minigame::Symbols& codeList) override;
  void ResumeGame() override;
  // Only while a round runs: pauses its timer and shows the pause screen.
  void ShowPauseGameScreen();

  // Back to the tower, once however often it is asked; tests replace the scene switch.
  std::function<void()> switchToTower;

 private:
  const balancing::GlobalMiniGameBalancing& balancing() const;
  int32_t energyNow() const;
  // False (logged) without a whole energy or with a round still pending.
  bool payForRound();
  void startPaidRound();
  void onRoundFinished();
  void showStart();
  void showContinue();
  void showNoEnergy();
  void showScore(int32_t score, int32_t bonus, int32_t reward);
  void showLeaveOffer();
  void leaveToTower();
  void applyPendingRound(int32_t microChips);

  GameServices& services;
  minigame::ISymbolMatchView* view;
  minigame::NoSymbolMatchPresenter noView;
  std::unique_ptr<IRandomSource> random;
  std::unique_ptr<minigame::SymbolMatchGame> game;
  std::optional<Tamsel::SaveGame::Transactions::PlayMiniGameTransaction> gameTransaction;
  int32_t totalMicrochipReward = 0;
  bool pauseShown = false;
  bool leaving = false;
  bool registered = false;
  ui::BackAction backFallback;
};

}  // namespace varnok::game
