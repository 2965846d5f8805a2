/*
 * Builds the mini-game's answer screens from layouts and runs them. PushMiniGameScreen wraps the
 * caller's functions in a configuration and pushes the template made from the layout; the template
 * fills in the body, the buttons and the back answer, and the first show connects them. A button
 * or the back key passes one check of whether its id is enabled, then the closed-callback pops the
 * screen and hands the id on. The functions at the end only describe layouts.
 */
#include "ui/minigame/mini_game_screens.h"

#include "ui/screen_controller.h"
#include "ui/screen_kit.h"

namespace varnok::ui {

void MiniGameScreen::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<Config>(data);
}

bool MiniGameScreen::enabled(const std::string& id) const {
  return !config || !config->Enabled || config->Enabled(id);
}

void MiniGameScreen::answer(const std::string& id) {
  // Asks again at the tap: the button states date from the last update, and the back key has no
  // button state at all.
  if (config && enabled(id)) config->CallClosedCallback(id);
}

void MiniGameScreen::OnShow(bool firstTime) {
  if (!firstTime) return;
  for (auto& [button, id] : buttons)
    button->Clicked.Connect([this, id = id](StatefulButton&) { answer(id); });
  backHandler = MakeBackAction([this] {
    // The back answer goes through the same check, so the back key can't give the id of a disabled
    // button either.
    if (!backAnswer.empty()) answer(backAnswer);
  });
  BackButtonStack::Instance().AddCallback(backHandler);
  // Fills in the text and the button states at once, without waiting for the first regular update.
  OnUpdate();
}

void MiniGameScreen::OnHide(bool lastTime) {
  if (lastTime) BackButtonStack::Instance().RemoveCallback(backHandler);
}

void MiniGameScreen::OnScreenDestroyed() { BackButtonStack::Instance().RemoveCallback(backHandler); }

void MiniGameScreen::OnUpdate() {
  if (!config) return;
  if (body && config->Text) body->text = config->Text();
  for (auto& [button, id] : buttons) button->SetState(enabled(id));
}

void PushMiniGameScreen(const MiniGameScreenLayout& layout, std::function<std::string()> text,
                        std::function<void(const std::string&)> closed,
                        std::function<bool(const std::string&)> enabled) {
  auto* layer = ScreenController::MenuInstance();
  // The closed function isn't called in this case, so a caller must not wait for an answer.
  if (layer == nullptr) return;
  auto config = std::make_shared<MiniGameScreen::Config>();
  config->Text = std::move(text);
  config->Enabled = std::move(enabled);
  // Keeps the id and looks the menu layer up again at closing time; if it is gone, the pop is
  // skipped and the answer is still delivered. The closed function is called unchecked, so it must
  // not be empty.
  config->ClosedCallback = [id = layout.screenId, closed = std::move(closed)](const std::string& answer) {
    if (auto* menu = ScreenController::MenuInstance()) menu->PopScreen(id);
    closed(answer);
  };
  layer->PushScreen(MiniGameScreenTemplate(layout), config);
}

ScreenTemplate MiniGameScreenTemplate(const MiniGameScreenLayout& layout) {
  return {layout.screenId, layout.screenId, [layout](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<MiniGameScreen>();
            kit::MakeFadingRoot(root, screen);
            screen.backAnswer = layout.backAnswer;
            const auto rows = static_cast<float>(layout.buttons.size());
            // Each button adds a row of 76: two buttons give a height of 452 and a top of -226,
            // with the title at -182, the body at -76 and the buttons at 44 and 120.
            const float height = 300 + 76 * rows;
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {460, height});
            const float top = -height / 2;
            kit::AddLocalizedLabel(panel, "Title", layout.title, {0, top + 44}, {420, 44}, 30);
            screen.body = &kit::AddLabel(panel, "Body", "", {0, top + 150}, {420, 150}, 24);
            for (size_t i = 0; i < layout.buttons.size(); ++i) {
              const MiniGameButton& b = layout.buttons[i];
              const engine::Vec2 at{0, top + 270 + 76 * static_cast<float>(i)};
              auto& button = b.plainCaption ? kit::AddButton(panel, b.id, b.caption, at, {300, 60}, b.accent)
                                            : kit::AddLocalizedButton(panel, b.id, b.caption, at, {300, 60}, b.accent);
              screen.buttons.emplace_back(&button, b.id);
            }
            return screen;
          }};
}

namespace minigame_screens {

MiniGameScreenLayout Start() {
  return {"SymbolMatchStartScreen",
          "MiniGame.Start.Title",
          {{Play, "MiniGame.Play"}, {StartLeave, "MiniGame.Leave", false}, {StartClose, "Common.Close", false}},
          StartLeave};
}
MiniGameScreenLayout Continue() {
  return {"SymbolMatchContinueScreen",
          "MiniGame.Continue.Title",
          {{ContinuePlay, "MiniGame.Play"}, {ContinueLeave, "MiniGame.Leave", false}},
          ContinueLeave};
}
MiniGameScreenLayout NoEnergy() {
  return {"SymbolMatchNoEnergyScreen",
          "MiniGame.NoEnergy.Title",
          {{NoEnergyShop, "MiniGame.GetEnergy"}, {NoEnergyLeave, "MiniGame.Leave", false}},
          NoEnergyLeave};
}
// The back key gives the close answer here, unlike in Start, where it gives the leave answer.
MiniGameScreenLayout Pause() {
  return {"SymbolMatchPauseScreen",
          "MiniGame.Pause.Title",
          {{PauseContinue, "MiniGame.Continue"},
           {PauseLeave, "MiniGame.LeaveRound", false},
           {PauseClose, "Common.Close", false}},
          PauseClose};
}
MiniGameScreenLayout Score() {
  return {"SymbolMatchScoreScreen", "MiniGame.Score.Title", {{ScoreTake, "MiniGame.Take"}}, ScoreTake};
}
// Here the back key counts as turning the offer down.
MiniGameScreenLayout LeaveOffer() {
  return {"SymbolMatchLeaveOfferScreen",
          "MiniGame.LeaveOffer.Title",
          {{OfferWatch, "MiniGame.WatchVideo"}, {OfferTake, "MiniGame.NoThanks", false}},
          OfferTake};
}
MiniGameScreenLayout OfferReward() {
  return {"SymbolMatchOfferRewardScreen", "MiniGame.OfferReward.Title", {{RewardTake, "MiniGame.Take"}}, RewardTake};
}
MiniGameScreenLayout EnergyShop(const std::vector<std::pair<std::string, std::string>>& productsAndCaptions) {
  MiniGameScreenLayout layout{"EnergyShopScreen", "MiniGame.Shop.Title", {}, ShopClose};
  // The first true keeps the accent, the second marks the caption as finished text and not a key.
  for (const auto& [productId, caption] : productsAndCaptions)
    layout.buttons.push_back({ShopBuy(productId), caption, true, true});
  // Added even with no products, so the shop has a button to leave by.
  layout.buttons.push_back({ShopClose, "Common.Close", false});
  return layout;
}
MiniGameScreenLayout EnergyConfirm() {
  return {"EnergyPurchaseConfirmScreen",
          "MiniGame.Confirm.Title",
          {{ConfirmBuy, "MiniGame.Buy"}, {ConfirmClose, "Common.Close", false}},
          ConfirmClose};
}
MiniGameScreenLayout NotEnoughZuvizUvov() {
  return {"NotEnoughZuvizUvovScreen", "MiniGame.NotEnough.Title", {{NotEnoughClose, "Common.Close"}}, NotEnoughClose};
}
MiniGameScreenLayout TowerNoEnergy() {
  return {"TowerNoEnergyScreen",
          "MiniGame.NoEnergy.Title",
          {{TowerNoEnergyShop, "MiniGame.GetEnergy"}, {TowerNoEnergyClose, "Common.Close", false}},
          TowerNoEnergyClose};
}

}  // namespace minigame_screens

}  // namespace varnok::ui
