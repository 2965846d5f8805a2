// The mini-game scene's round view, drawn in the house look from generated shapes: the HUD with
// timer, score and pause button; the battle view with the player's ship, its charge, the enemy,
// the shot, the explosion and the danger warning; the code preview strip and the last code's
// solution strip; the board of eight symbol buttons ("SymbolMatchBoard0" to "SymbolMatchBoard7"
// by place). It holds no rules: the game drives it. The combo words and the round-finished effect
// play on the scene's effect layer.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/minigame/symbol_match_game.h"
#include "game/minigame/symbol_match_view.h"
#include "ui/stateful_button.h"
#include "util/random_source.h"

namespace varnok::ui {

class SymbolMatchView final : public engine::Component, public minigame::ISymbolMatchView {
 public:
  static constexpr const char* CloseButtonId = "SymbolMatchClose";
  // The board button at place `index`.
  static std::string BoardButtonId(int index) { return "SymbolMatchBoard" + std::to_string(index); }
  // `random` draws the enemy pictures (not the rules' draws).
  explicit SymbolMatchView(std::unique_ptr<IRandomSource> random) : random(std::move(random)) {}

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  void Bind(minigame::SymbolMatchGame& game, std::function<void()> onClose) override;
  void PlayMissionFinished(std::function<void()> finished) override;
  void ShowBoard(const minigame::Symbols& board) override;
  void ShowCode(const minigame::Symbols& code) override;
  void AdvancePreview() override;
  void PlayResolve(const minigame::Symbols& previousCode) override;
  void FlyInEnemy() override;
  void IncreaseCharge() override;
  void Shoot() override;
  void ResetShip() override;
  void PlayCombo(bool isFast) override;
  void PlaySound(minigame::SymbolMatchSound sound) override;

  // What the views show now, for tests and the headless run.
  const std::string& TimerText() const { return timer->text; }
  const std::string& ScoreText() const { return score->text; }
  int ChargeShown() const;
  int PreviewState() const { return animState; }
  bool EnemyShown() const;
  // The symbol the board button at `place` shows; null before any board.
  const balancing::SymbolMatchSymbolConfig* BoardSymbol(int place) const {
    return boardSymbols.at(static_cast<size_t>(place));
  }
  const std::vector<std::string>& ComboTextsShown() const { return comboTexts; }

 private:
  struct Timed {
    engine::GameObject* object = nullptr;
    float left = 0;
  };
  void resetShip();
  // Shows `object` for `seconds`.
  void play(engine::GameObject& object, float seconds);
  void refreshScore();

  std::unique_ptr<IRandomSource> random;
  minigame::SymbolMatchGame* game = nullptr;
  std::function<void()> onClose;
  int scoreConnection = 0;
  engine::Text* timer = nullptr;
  engine::Text* score = nullptr;
  engine::GameObject* enemy = nullptr;
  engine::Image* enemyImage = nullptr;
  engine::GameObject* chargeUI = nullptr;
  std::array<engine::Image*, 4> chargePips{};
  int charge = 0;
  engine::GameObject* shot = nullptr;
  engine::GameObject* explosion = nullptr;
  engine::GameObject* danger = nullptr;
  std::array<engine::Image*, 4> previewSlots{};
  std::array<engine::Image*, 4> previewMarks{};
  int animState = 0;
  engine::GameObject* resolveStrip = nullptr;
  std::array<engine::Image*, 4> resolveSlots{};
  std::array<StatefulButton*, 8> boardButtons{};
  std::array<engine::Image*, 8> boardImages{};
  std::array<const balancing::SymbolMatchSymbolConfig*, 8> boardSymbols{};
  std::vector<Timed> timed;
  std::vector<std::string> comboTexts;
};

// The tint of a symbol's shape, by its image name, so each reads apart by colour as well.
engine::Color SymbolColor(const std::string& image);

}  // namespace varnok::ui
