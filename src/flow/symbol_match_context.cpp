/*
 * Runs a visit to the mini-game as a chain of screens in which the player's answer picks the next
 * one, up to the leave offer and the tower. A round is paid first, which leaves its transaction
 * pending in gameTransaction; the end of the round or its abandonment fills in the microchips and
 * applies it. The rewards of finished rounds add up in totalMicrochipReward, on which the leave
 * offer is based. The engine callbacks do nothing unless OnCreate has claimed the instance.
 */
#include "flow/symbol_match_context.h"

#include <memory>

#include "core/time_manager.h"
#include "engine/core/logger.h"
#include "flow/energy_shop_flow.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "game/minigame/mini_game_rewards.h"
#include "localization/localizable_text.h"
#include "savegame/inventory.h"
#include "ui/minigame/mini_game_screens.h"
#include "ui/screen_controller.h"
#include "util/number_format.h"

namespace varnok::game {
namespace {

const Logger log("SymbolMatchContext");

namespace loca = com::varnokgames::loca;
namespace screens = ui::minigame_screens;
using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::Transactions::PlayMiniGameTransaction;
using Tamsel::SaveGame::Transactions::WatchVideoMiniGameTransaction;

// Used both to ask whether an ad is available and to show it, so that the two calls concern the
// same placement.
constexpr const char* adPlacement = "symbolmatch";

}  // namespace

SymbolMatchContext::SymbolMatchContext(GameServices& services, minigame::ISymbolMatchView* view)
    : services(services),
      view(view),
      random(services.miniGameSeed ? std::make_unique<SeededRandomSource>(*services.miniGameSeed)
                                   : std::make_unique<SeededRandomSource>()) {
  switchToTower = [] {
    if (auto* lifecycle = Lifecycle::Instance()) lifecycle->SwitchToLastTower();
  };
}

void SymbolMatchContext::OnCreate() {
  if (!ClaimInstance(*this)) return;
  registered = true;
  // The cast gives both branches the interface type, so the reference binds to the view or to the
  // member noView itself, not to a copy. noView is declared before game and so outlives it.
  minigame::ISymbolMatchPresenter& presenter =
      view != nullptr ? static_cast<minigame::ISymbolMatchPresenter&>(*view) : noView;
  game = std::make_unique<minigame::SymbolMatchGame>(services.balancing.symbolMatch, *random, presenter);
  // Published after the game exists, because StartTutorial and ResumeGame use it.
  SetCurrent(this);
}

// Binds the view before the board is dealt and opens a screen last. Lack of energy goes before the
// tutorial check; with energy and a running tutorial no start screen appears, and the round comes
// through StartTutorial.
void SymbolMatchContext::OnStart() {
  if (!registered) return;
  backFallback = ui::MakeBackAction([this] { ShowPauseGameScreen(); });
  ui::BackButtonStack::Instance().SetContextCallback(backFallback);
  game->RoundFinished.Connect([this] { onRoundFinished(); });
  if (view != nullptr) view->Bind(*game, [this] { ShowPauseGameScreen(); });
  game->DealBoard();
  if (energyNow() <= 0) {
    showNoEnergy();
  } else if (services.tutorials == nullptr || !services.tutorials->TutorialIsActive()) {
    showStart();
  }
}

void SymbolMatchContext::OnUpdate() {
  if (registered) game->Update(static_cast<float>(GetWorld().Time().deltaTime));
}

// With the timer already stopped, for instance under the pause screen, nothing more opens. The
// return to the app is not handled here: the round waits for the player's answer.
void SymbolMatchContext::OnAppPause(bool paused) {
  if (registered && paused && game->IsGameActive() && !game->IsTimerPaused()) ShowPauseGameScreen();
}

void SymbolMatchContext::OnDestroy() {
  if (!registered) return;
  if (backFallback) ui::BackButtonStack::Instance().RemoveContextCallback(backFallback);
  if (Current() == this) SetCurrent(nullptr);
  ReleaseInstance(*this);
}

const balancing::GlobalMiniGameBalancing& SymbolMatchContext::balancing() const {
  return services.balancing.global.miniGame;
}

int32_t SymbolMatchContext::energyNow() const {
  return services.gameState.Get<Inventory>().currencies.GetEnergy(TimeManager::UtcNow());
}

// Prepares the round's transaction and keeps it in gameTransaction; it reaches the game state in
// applyPendingRound. While one is held no second round can be paid, since storing it would
// overwrite the first.
bool SymbolMatchContext::payForRound() {
  if (gameTransaction) {
    log.Warn("A round is still pending; no new round starts over it.");
    return false;
  }
  if (energyNow() < 1) {
    log.Warn("Not enough energy for a round.");
    return false;
  }
  gameTransaction =
      minigame::PayForRound(services.gameState.Get<Inventory>().currencies, TimeManager::UtcNow());
  return true;
}

void SymbolMatchContext::startPaidRound() {
  if (!payForRound()) {
    showNoEnergy();
    return;
  }
  game->StartGame(balancing());
  log.Info("Round started");
}

// The scripted round costs energy like a played one; a refusal shows no screen and leaves the game
// untouched.
void SymbolMatchContext::StartTutorial(const minigame::Symbols& boardLayout,
                                       const minigame::Symbols& codeList) {
  if (!registered || !payForRound()) return;
  game->StartTutorial(boardLayout, codeList, balancing());
}

void SymbolMatchContext::ResumeGame() {
  if (registered) game->SetTimerPaused(false);
}

// Clears the pending transaction before applying the copy, so RoundPending is already false for
// whatever reacts to it, and a second call does nothing. An abandoned round passes 0 and is still
// recorded.
void SymbolMatchContext::applyPendingRound(int32_t microChips) {
  if (!gameTransaction) return;
  gameTransaction->microChips = microChips;
  auto transaction = std::make_shared<PlayMiniGameTransaction>(*gameTransaction);
  gameTransaction.reset();
  services.gameState.ApplyTransaction(std::move(transaction));
}

// Applies the transaction before the closing animation and the score screen, so the reward does
// not wait for them. The figures are captured by value and stay those of this round.
void SymbolMatchContext::onRoundFinished() {
  const int32_t score = game->Score();
  const int32_t bonus = game->BonusScore();
  const int32_t reward = minigame::MicrochipReward(score, bonus, balancing());
  totalMicrochipReward += reward;
  log.Info("Round finished: score " + std::to_string(score) + ", bonus " + std::to_string(bonus) +
           ", " + std::to_string(reward) + " microchips");
  applyPendingRound(reward);
  const auto scoreScreen = [this, score, bonus, reward] { showScore(score, bonus, reward); };
  if (view != nullptr) {
    view->PlayMissionFinished(scoreScreen);
  } else {
    scoreScreen();
  }
}

void SymbolMatchContext::showStart() {
  ui::PushMiniGameScreen(screens::Start(), [this] { return EnergyDisplayText(services); },
       [this](const std::string& answer) {
         if (answer == screens::Play) {
           startPaidRound();
         } else {
           leaveToTower();
         }
       });
}

// Shows the sum of the visit: after rounds of 30 and 45 microchips the text says 75.
void SymbolMatchContext::showContinue() {
  ui::PushMiniGameScreen(screens::Continue(),
       [this] {
         return loca::Format("MiniGame.Body.Continue",
                             {std::to_string(totalMicrochipReward), EnergyDisplayText(services)});
       },
       [this](const std::string& answer) {
         if (answer == screens::ContinuePlay) {
           startPaidRound();
         } else {
           showLeaveOffer();
         }
       });
}

// Coming back from the shop decides afresh: with energy the player may go on, otherwise this
// screen opens again.
void SymbolMatchContext::showNoEnergy() {
  ui::PushMiniGameScreen(screens::NoEnergy(), [this] { return EnergyDisplayText(services); },
       [this](const std::string& answer) {
         if (answer != screens::NoEnergyShop) {
           showLeaveOffer();
           return;
         }
         OpenEnergyShop(services, [this] {
           if (energyNow() <= 0) {
             showNoEnergy();
           } else {
             showContinue();
           }
         });
       });
}

// The back button, the view and an app pause can all ask for this; pauseShown keeps a second
// request from stacking another screen.
void SymbolMatchContext::ShowPauseGameScreen() {
  if (!registered || !game->IsGameActive() || pauseShown) return;
  pauseShown = true;
  game->SetTimerPaused(true);
  ui::PushMiniGameScreen(screens::Pause(),
       [this] {
         const std::string left = NumberFormatUtil::TimespanToShortFormatedString(game->TimeLeft());
         return loca::Format("MiniGame.Body.Pause", {left});
       },
       [this](const std::string& answer) {
         pauseShown = false;
         if (answer != screens::PauseLeave) {
           game->SetTimerPaused(false);
           return;
         }
         // Abandoning forfeits this round's microchips but not those of earlier rounds, so the
         // leave offer may still open.
         game->Abandon();
         applyPendingRound(0);
         showLeaveOffer();
       });
}

// The sum is widened to 64 bits before adding: 2000000000 and 2000000000 give 4000000000, beyond
// the range of int32_t.
void SymbolMatchContext::showScore(int32_t score, int32_t bonus, int32_t reward) {
  ui::PushMiniGameScreen(screens::Score(),
       [score, bonus, reward] {
         return loca::Format("MiniGame.Body.Score", {std::to_string(score), std::to_string(bonus),
                                                     std::to_string(int64_t{score} + bonus), std::to_string(reward)});
       },
       [this](const std::string&) {
         if (energyNow() <= 0) {
           showNoEnergy();
         } else {
           showContinue();
         }
       });
}

// A visit without reward goes straight to the tower. The extra amount is worked out once and
// captured, so the offer, the transaction and the reward screen use the same figure.
void SymbolMatchContext::showLeaveOffer() {
  if (totalMicrochipReward <= 0) {
    leaveToTower();
    return;
  }
  const int32_t extra = minigame::VideoExtraReward(totalMicrochipReward, balancing());
  ui::PushMiniGameScreen(
      screens::LeaveOffer(), [extra] { return loca::Format("MiniGame.Body.LeaveOffer", {std::to_string(extra)}); },
      [this, extra](const std::string& answer) {
        if (answer != screens::OfferWatch) {
          leaveToTower();
          return;
        }
        services.ads.ShowRewardedAd(adPlacement, [this, extra](bool watched) {
          if (!watched) {
            leaveToTower();
            return;
          }
          services.gameState.ApplyTransaction(std::make_shared<WatchVideoMiniGameTransaction>(extra));
          ui::PushMiniGameScreen(screens::OfferReward(),
               [extra] { return loca::Format("MiniGame.Body.Reward", {std::to_string(extra)}); },
               [this](const std::string&) { leaveToTower(); });
        });
      },
      [this](const std::string& id) {
        if (id == screens::OfferWatch) return services.ads.IsRewardedAdAvailable(adPlacement);
        return true;
      });
}

// The flag is set before the switch, so a call coming back from it returns at once.
void SymbolMatchContext::leaveToTower() {
  if (leaving) return;
  leaving = true;
  log.Info("Leaving the mini-game");
  if (switchToTower) switchToTower();
}

}  // namespace varnok::game
