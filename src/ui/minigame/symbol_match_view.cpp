/*
 * Draws the symbol-matching round and passes taps on to the game. OnCreate builds the whole
 * picture in code and hides what shows only at times; Bind then attaches the game. From there the
 * public methods change the picture as the round goes on, board taps go to the game's
 * OnBoardClicked, the timer is read on each update and the score follows the game's signal. Short
 * effects share one list of objects with their remaining seconds, which OnUpdate counts down,
 * hiding each object when its time is up.
 */
#include "ui/minigame/symbol_match_view.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "game/minigame/symbol_match_session.h"
#include "ui/fx/fx_layer_manager.h"
#include "ui/game_sounds.h"
#include "ui/menu_sound.h"
#include "ui/screen_kit.h"
#include "ui/screen_layers.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr Color battleBackground{20, 26, 52, 255};
constexpr Color playerColor{90, 200, 255, 255};
constexpr Color chargeOn{120, 255, 160, 255};
constexpr Color chargeOff{60, 70, 100, 255};
constexpr Color shotColor{140, 255, 200, 255};
constexpr Color explosionColor{255, 170, 40, 255};
constexpr Color dangerColor{220, 40, 50, 150};
constexpr Color slotColor{48, 60, 104, 255};
constexpr Color doneColor{110, 230, 140, 255};
constexpr std::array<Color, 3> enemyColors{{{240, 80, 80, 255}, {230, 120, 240, 255}, {250, 150, 60, 255}}};

// Places the object by its parent's middle, with y growing downwards: the display at -440 lies
// above the board at 300.
GameObject& node(GameObject& parent, const std::string& name, Vec2 position, Vec2 size) {
  auto& object = parent.GetWorld().Create(name, &parent);
  object.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, position, size);
  return object;
}

engine::Image& image(GameObject& parent, const std::string& name, Vec2 position, Vec2 size, Color color,
                     const std::string& sprite = "", float radius = 0) {
  auto& picture = node(parent, name, position, size).Add<engine::Image>(color, radius);
  picture.sprite = sprite;
  // Pictures must not catch taps: a symbol's image lies on its board button and would block it.
  picture.raycastTarget = false;
  return picture;
}

// A null symbol empties the slot: no sprite and the plain slot color.
void showSymbol(engine::Image* slot, const balancing::SymbolMatchSymbolConfig* symbol) {
  if (slot == nullptr) return;
  slot->sprite = symbol != nullptr ? symbol->image : "";
  slot->color = symbol != nullptr ? SymbolColor(symbol->image) : slotColor;
}

}  // namespace

Color SymbolColor(const std::string& image) {
  struct Tint {
    const char* image;
    Color color;
  };
  static constexpr Tint tints[] = {
      {"circle", {255, 90, 90, 255}},   {"star", {255, 215, 60, 255}},   {"triangle", {90, 220, 120, 255}},
      {"diamond", {80, 200, 255, 255}}, {"hexagon", {200, 120, 255, 255}}, {"cross", {255, 150, 60, 255}},
      {"ring", {255, 255, 255, 255}},   {"moon", {255, 130, 200, 255}},
  };
  for (const Tint& tint : tints)
    if (image == tint.image) return tint.color;
  return {230, 230, 230, 255};
}

void SymbolMatchView::OnCreate() {
  auto& root = Object();
  auto& canvas = root.Add<engine::Canvas>();
  canvas.referenceSize = ReferenceScreenSize;
  canvas.matchHeight = 0.5f;
  canvas.sortOrder = 10;  // below every screen layer
  root.Add<engine::UiRect>().SetStretch();
  root.Add<engine::Image>(Color{14, 18, 38, 255}).raycastTarget = false;

  // The heads-up display.
  auto& hud = node(root, "Hud", {0, -440}, {520, 64});
  hud.Add<engine::Image>(kit::Panel, 14).raycastTarget = false;
  timer = &kit::AddLabel(hud, "Timer", "00:00", {-170, 0}, {150, 56}, 34);
  score = &kit::AddLabel(hud, "Score", "0", {10, 0}, {190, 56}, 34);
  kit::AddLocalizedButton(hud, CloseButtonId, "MiniGame.PauseButton", {196, 0}, {110, 48}, false)
      .Clicked.Connect([this](StatefulButton&) {
        // Checked at the tap, because Bind sets the callback only after this connection is made.
        if (onClose) onClose();
      });

  // The battle view.
  auto& battle = node(root, "Battle", {0, -235}, {520, 320});
  battle.Add<engine::Image>(battleBackground, 18).raycastTarget = false;
  image(battle, "PlayerShip", {-165, 10}, {150, 90}, playerColor, "ship");
  chargeUI = &node(battle, "Charge", {-165, 85}, {160, 30});
  // The pips stand 36 apart around the middle, at -54, -18, 18 and 54.
  for (int i = 0; i < 4; ++i)
    chargePips[static_cast<size_t>(i)] =
        &image(*chargeUI, "Pip" + std::to_string(i), {-54.0f + 36.0f * static_cast<float>(i), 0}, {26, 26}, chargeOff, "circle");
  enemy = &node(battle, "Enemy", {165, -10}, {150, 90});
  enemyImage = &enemy->Add<engine::Image>(enemyColors[0]);
  enemyImage->sprite = "enemy";
  enemyImage->raycastTarget = false;
  shot = &image(battle, "Shot", {0, 0}, {230, 10}, shotColor, "", 5).Object();
  explosion = &image(battle, "Explosion", {165, -10}, {140, 140}, explosionColor, "star").Object();
  danger = &node(battle, "Danger", {0, 0}, {520, 320});
  danger->Add<engine::Image>(dangerColor, 18).raycastTarget = false;
  kit::AddLocalizedLabel(*danger, "Warning", "MiniGame.Danger", {0, -120}, {400, 50}, 36);
  for (GameObject* hidden : {chargeUI, enemy, shot, explosion, danger}) hidden->SetActive(false);

  // The code to tap, and the last code's answer.
  auto& preview = node(root, "Preview", {0, 5}, {520, 110});
  preview.Add<engine::Image>(kit::Panel, 14).raycastTarget = false;
  kit::AddLocalizedLabel(preview, "Caption", "MiniGame.TapInOrder", {-188, 0}, {120, 90}, 20);
  for (int i = 0; i < 4; ++i) {
    // The slots stand at -62, 28, 118 and 208, which leaves the left end to the caption.
    const Vec2 at{-62.0f + 90.0f * static_cast<float>(i), 0};
    image(preview, "Frame" + std::to_string(i), at, {84, 84}, slotColor, "", 12);
    previewSlots[static_cast<size_t>(i)] = &image(preview, "Slot" + std::to_string(i), at, {66, 66}, slotColor);
    previewMarks[static_cast<size_t>(i)] =
        &image(preview, "Done" + std::to_string(i), at + Vec2{30, 30}, {26, 26}, doneColor, "circle");
    previewMarks[static_cast<size_t>(i)]->Object().SetActive(false);
  }
  resolveStrip = &node(root, "Solution", {0, 95}, {360, 54});
  resolveStrip->Add<engine::Image>(kit::Muted, 12).raycastTarget = false;
  kit::AddLocalizedLabel(*resolveStrip, "Caption", "MiniGame.LastCode", {-120, 0}, {110, 44}, 20);
  for (int i = 0; i < 4; ++i)
    resolveSlots[static_cast<size_t>(i)] =
        &image(*resolveStrip, "Slot" + std::to_string(i), {-30.0f + 50.0f * static_cast<float>(i), 0}, {40, 40}, slotColor);
  resolveStrip->SetActive(false);

  // The board, four by two.
  auto& board = node(root, "Board", {0, 300}, {520, 300});
  board.Add<engine::Image>(kit::Panel, 18).raycastTarget = false;
  for (int i = 0; i < 8; ++i) {
    // Index 5 is column 1 of row 1, so its button lies at x -62 and y 66.
    const Vec2 at{-186.0f + 124.0f * static_cast<float>(i % 4), -66.0f + 132.0f * static_cast<float>(i / 4)};
    auto& button = kit::AddButton(board, BoardButtonId(i), "", at, {114, 122}, false);
    boardButtons[static_cast<size_t>(i)] = &button;
    boardImages[static_cast<size_t>(i)] = &image(button.Object(), "Symbol", {0, 0}, {84, 84}, slotColor);
    button.Clicked.Connect([this, i](StatefulButton&) {
      // The symbol is looked up at the tap, so one connection serves each new board; without a
      // game or a symbol the tap is ignored.
      const auto* symbol = boardSymbols[static_cast<size_t>(i)];
      if (game != nullptr && symbol != nullptr) game->OnBoardClicked(*symbol);
    });
  }

}

// The game is held by address and not owned. The score is drawn right away, since the signal tells
// only of later changes.
void SymbolMatchView::Bind(minigame::SymbolMatchGame& bound, std::function<void()> close) {
  game = &bound;
  onClose = std::move(close);
  scoreConnection = game->ScoreChanged.Connect([this] { refreshScore(); });
  refreshScore();
}

void SymbolMatchView::refreshScore() {
  if (score != nullptr && game != nullptr) score->text = std::to_string(game->Score());
}

void SymbolMatchView::OnDestroy() {
  // The game lives with its session controller; once that is gone there is nothing to leave.
  if (game != nullptr && minigame::ISymbolMatchSession::Current() != nullptr)
    game->ScoreChanged.Disconnect(scoreConnection);
  game = nullptr;
}

// Shows an object for some seconds. Playing it again drops the old entry first, or the earlier
// countdown would hide it too soon: a shot of 0.3 seconds replayed after 0.2 lasts 0.3 more, not
// 0.1.
void SymbolMatchView::play(GameObject& object, float seconds) {
  object.SetActive(true);
  timed.erase(std::remove_if(timed.begin(), timed.end(), [&](const Timed& t) { return t.object == &object; }),
              timed.end());
  timed.push_back({&object, seconds});
}

void SymbolMatchView::OnUpdate() {
  const auto dt = static_cast<float>(GetWorld().Time().deltaTime);
  if (game != nullptr && timer != nullptr)
    timer->text = NumberFormatUtil::TimespanToShortFormatedString(game->TimeLeft());
  // Erasing returns the next entry, so the iterator is advanced only past entries that stay. At
  // 0.2 seconds a frame the explosion's 0.5 becomes 0.3, then 0.1, then falls below zero, and the
  // third update hides it.
  for (auto it = timed.begin(); it != timed.end();) {
    it->left -= dt;
    if (it->left > 0) {
      ++it;
      continue;
    }
    it->object->SetActive(false);
    it = timed.erase(it);
  }
}

// Without an effect layer nothing is shown, and the round still goes on to its score.
void SymbolMatchView::PlayMissionFinished(std::function<void()> finished) {
  auto* layer = FXLayerManager::Instance();
  // The callback is passed on without a move, since it is still needed here when no animation
  // starts. Once one has started, calling it is left to the layer, so it isn't called here as
  // well.
  if (layer == nullptr || layer->PlayMissionFinishedAnimation(finished) == nullptr) finished();
}

void SymbolMatchView::ShowBoard(const minigame::Symbols& board) {
  // Only indexes with both a symbol and a button are filled; a shorter board leaves the rest as
  // they were.
  const size_t count = std::min(board.size(), boardButtons.size());
  for (size_t i = 0; i < count; ++i) {
    // Kept for the tap handler, which must send the game the same symbol that is shown.
    boardSymbols[i] = board[i];
    showSymbol(boardImages[i], board[i]);
  }
}

void SymbolMatchView::ShowCode(const minigame::Symbols& code) {
  const size_t count = std::min(code.size(), previewSlots.size());
  for (size_t i = 0; i < count; ++i) {
    showSymbol(previewSlots[i], code[i]);
    previewMarks[i]->Object().SetActive(false);
  }
  // Starts the marks over, so the next AdvancePreview marks the first slot.
  animState = 0;
}

void SymbolMatchView::AdvancePreview() {
  // Past the fourth slot the count goes on without marking anything, until ShowCode sets it back.
  if (animState < 4) previewMarks[static_cast<size_t>(animState)]->Object().SetActive(true);
  ++animState;
}

void SymbolMatchView::PlayResolve(const minigame::Symbols& previousCode) {
  const size_t count = std::min(previousCode.size(), resolveSlots.size());
  for (size_t i = 0; i < count; ++i) showSymbol(resolveSlots[i], previousCode[i]);
  // A second code within the 1.6 seconds replaces the symbols and restarts the time.
  play(*resolveStrip, 1.6f);
}

// Shared by FlyInEnemy, Shoot and ResetShip: the next charge starts from zero, with its pips dark
// and hidden.
void SymbolMatchView::resetShip() {
  charge = 0;
  for (auto* pip : chargePips) pip->color = chargeOff;
  chargeUI->SetActive(false);
}

void SymbolMatchView::FlyInEnemy() {
  enemy->SetActive(true);
  enemyImage->color = enemyColors[static_cast<size_t>(random->Index(static_cast<int32_t>(enemyColors.size())))];
  resetShip();
}

void SymbolMatchView::IncreaseCharge() {
  chargeUI->SetActive(true);
  // Four pips at most light up, while the count itself goes on and ChargeShown reports it in full.
  if (charge < 4) chargePips[static_cast<size_t>(charge)]->color = chargeOn;
  ++charge;
}

// The enemy vanishes at once, with the explosion drawn in its place; OnUpdate later hides the shot
// and the explosion.
void SymbolMatchView::Shoot() {
  resetShip();
  play(*shot, 0.3f);
  enemy->SetActive(false);
  play(*explosion, 0.5f);
}

// Unlike Shoot, this leaves the enemy in place.
void SymbolMatchView::ResetShip() {
  play(*danger, 0.5f);
  resetShip();
}

void SymbolMatchView::PlayCombo(bool isFast) {
  auto* layer = FXLayerManager::Instance();
  if (layer == nullptr) return;
  // Either the animation or its text may be missing; the texts that exist are collected in the
  // order played.
  if (auto* combo = layer->PlayComboAnimation(isFast); combo != nullptr && combo->comboText) {
    comboTexts.push_back(combo->comboText->text);
  }
}

void SymbolMatchView::PlaySound(minigame::SymbolMatchSound sound) {
  switch (sound) {
    case minigame::SymbolMatchSound::Alarm: PlayEffect(sounds::Alarm); break;
    case minigame::SymbolMatchSound::Explosion: PlayEffect(sounds::Explosion); break;
    case minigame::SymbolMatchSound::Victory: PlayEffect(sounds::Victory); break;
  }
}

int SymbolMatchView::ChargeShown() const { return chargeUI->ActiveSelf() ? charge : 0; }

bool SymbolMatchView::EnemyShown() const { return enemy->ActiveSelf(); }

}  // namespace varnok::ui
