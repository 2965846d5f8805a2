// The mini-game's screens: a panel with a title, a body that follows the game (energy, scores,
// rewards) and answer buttons. Each closes with the id of the button pressed, or with its back
// answer on the back key; none ever answers by itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/text.h"
#include "ui/animated_screen.h"
#include "ui/back_button.h"
#include "ui/live_ref.h"
#include "ui/screen.h"
#include "ui/screen_config.h"
#include "ui/stateful_button.h"

namespace varnok::ui {

struct MiniGameButton {
  std::string id;  // the interface id, and the answer the screen closes with
  std::string caption;  // a key of the content's texts, or the caption itself when `plainCaption`
  bool accent = true;
  bool plainCaption = false;  // a caption made in code (a product and its price)
};

struct MiniGameScreenLayout {
  std::string screenId;
  std::string title;  // a key of the content's texts
  std::vector<MiniGameButton> buttons;
  // The answer of the back key; empty: the back key does nothing here.
  std::string backAnswer;
};

class MiniGameScreen final : public AnimatorScreen {
 public:
  struct Config : TypedScreenConfig<std::string> {
    // The body text, read every frame; none leaves it empty.
    std::function<std::string()> Text;
    // Whether a button takes taps now (and the back key, for the back answer's button); every
    // button does without it.
    std::function<bool(const std::string& buttonId)> Enabled;
  };

  LiveRef<engine::Text> body;
  std::vector<std::pair<StatefulButton*, std::string>> buttons;
  std::string backAnswer;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;
  void OnHide(bool lastTime) override;
  void OnUpdate() override;

 protected:
  void OnScreenDestroyed() override;

 private:
  bool enabled(const std::string& id) const;
  void answer(const std::string& id);

  std::shared_ptr<Config> config;
  BackAction backHandler;
};

ScreenTemplate MiniGameScreenTemplate(const MiniGameScreenLayout& layout);

// Pushes `layout` on the menu layer with its body `text`; `closed` gets the answer after the
// screen is popped. Nothing happens without a menu layer.
void PushMiniGameScreen(const MiniGameScreenLayout& layout, std::function<std::string()> text,
                        std::function<void(const std::string&)> closed,
                        std::function<bool(const std::string&)> enabled = nullptr);

// The screens of a visit, with their button ids.
namespace minigame_screens {

inline constexpr const char* Play = "SymbolMatchPlay";
inline constexpr const char* StartLeave = "SymbolMatchStartLeave";
inline constexpr const char* StartClose = "SymbolMatchStartClose";
inline constexpr const char* ContinuePlay = "SymbolMatchContinuePlay";
inline constexpr const char* ContinueLeave = "SymbolMatchContinueLeave";
inline constexpr const char* NoEnergyShop = "SymbolMatchNoEnergyShop";
inline constexpr const char* NoEnergyLeave = "SymbolMatchNoEnergyLeave";
inline constexpr const char* PauseContinue = "SymbolMatchPauseContinue";
inline constexpr const char* PauseClose = "SymbolMatchPauseClose";
inline constexpr const char* PauseLeave = "SymbolMatchPauseLeave";
inline constexpr const char* ScoreTake = "SymbolMatchScoreTake";
inline constexpr const char* OfferWatch = "SymbolMatchOfferWatch";
inline constexpr const char* OfferTake = "SymbolMatchOfferTake";
inline constexpr const char* RewardTake = "SymbolMatchRewardTake";
inline constexpr const char* ShopClose = "EnergyShopClose";
inline constexpr const char* ConfirmBuy = "EnergyPurchaseConfirm";
inline constexpr const char* ConfirmClose = "EnergyPurchaseClose";
inline constexpr const char* NotEnoughClose = "NotEnoughZuvizUvovClose";
inline constexpr const char* TowerNoEnergyShop = "TowerNoEnergyShop";
inline constexpr const char* TowerNoEnergyClose = "TowerNoEnergyClose";
// The answer of a tap outside a panel that closes on it.
inline constexpr const char* Outside = "outside";

// A shop entry's buy button: "EnergyShopBuy_" + its product id.
inline std::string ShopBuy(const std::string& productId) { return "EnergyShopBuy_" + productId; }

MiniGameScreenLayout Start();
MiniGameScreenLayout Continue();
MiniGameScreenLayout NoEnergy();
MiniGameScreenLayout Pause();
MiniGameScreenLayout Score();
MiniGameScreenLayout LeaveOffer();
MiniGameScreenLayout OfferReward();
// The energy section of the shop, one buy button per product id.
MiniGameScreenLayout EnergyShop(const std::vector<std::pair<std::string, std::string>>& productsAndCaptions);
MiniGameScreenLayout EnergyConfirm();
MiniGameScreenLayout NotEnoughZuvizUvov();
// The tower's variant: its close button and the back key only close it.
MiniGameScreenLayout TowerNoEnergy();

}  // namespace minigame_screens

}  // namespace varnok::ui
