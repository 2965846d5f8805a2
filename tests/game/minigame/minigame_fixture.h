// The mini-game's rules on their own: the example balancing, eight symbols, and a presenter that
// records what a round shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/balancing/mini_game_balancing.h"
#include "game/minigame/symbol_match_presenter.h"

namespace varnok::minigame::testing {

// Round of 60 s, 2 s minimum match time, 100 per match, 20 per streak match, 50 per streak.
inline balancing::GlobalMiniGameBalancing ExampleBalancing() {
  balancing::GlobalMiniGameBalancing b;
  b.authored = true;
  b.symbolMatchDuration.seconds = 60;
  b.streakDuration = 3;
  b.scorePerMatch = 100;
  b.scoreForStreak = 20;
  b.scoreForTime = 50;
  b.scoreForMicrochip = 100;
  b.microchipVideoRewardFactor = 0.5f;
  b.minimumMatchTime = 2;
  return b;
}

struct SymbolSet {
  explicit SymbolSet(int count = 10) {
    for (int i = 0; i < count; ++i) {
      auto symbol = std::make_unique<balancing::SymbolMatchSymbolConfig>();
      symbol->name = "symbol_" + std::to_string(i);
      symbol->id = "s" + std::to_string(i);
      symbol->image = symbol->id;
      config.symbols.push_back(symbol.get());
      owned.push_back(std::move(symbol));
    }
  }
  std::vector<std::unique_ptr<balancing::SymbolMatchSymbolConfig>> owned;
  balancing::SymbolMatchConfig config;
};

// Each call as one line: "board s3 s1 ...", "code ...", "resolve ...", "flyIn", "charge",
// "shoot", "reset", "preview", "combo fast", "sound alarm".
class RecordingPresenter final : public ISymbolMatchPresenter {
 public:
  void ShowBoard(const Symbols& board) override { calls.push_back(line("board", board)); }
  void ShowCode(const Symbols& code) override { calls.push_back(line("code", code)); }
  void AdvancePreview() override { calls.push_back("preview"); }
  void PlayResolve(const Symbols& previous) override { calls.push_back(line("resolve", previous)); }
  void FlyInEnemy() override { calls.push_back("flyIn"); }
  void IncreaseCharge() override { calls.push_back("charge"); }
  void Shoot() override { calls.push_back("shoot"); }
  void ResetShip() override { calls.push_back("reset"); }
  void PlayCombo(bool isFast) override { calls.push_back(isFast ? "combo fast" : "combo normal"); }
  void PlaySound(SymbolMatchSound sound) override {
    static const char* const names[] = {"alarm", "explosion", "victory"};
    calls.push_back(std::string("sound ") + names[static_cast<int>(sound)]);
  }

  std::vector<std::string> calls;

 private:
  static std::string line(const char* what, const Symbols& symbols) {
    std::string text = what;
    for (const auto* symbol : symbols) text += " " + symbol->id;
    return text;
  }
};

}  // namespace varnok::minigame::testing
