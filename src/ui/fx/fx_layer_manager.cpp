/*
 * Owns the canvas on which pooled effects play. Each play method takes an instance through place,
 * which makes it a child of this layer, and then sets up what is special to it. Without object
 * pools they return null and nothing is shown.
 */
#include "ui/fx/fx_layer_manager.h"

#include <array>

#include "engine/core/logger.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "ui/fx/fx_looks.h"
#include "ui/pooled_object_manager.h"
#include "ui/screen_layers.h"

namespace varnok::ui {
namespace {

const Logger log("FXLayerManager");

// Where the combo words stand: one after another they take the next place, so two in quick
// succession stand side by side.
constexpr std::array<engine::Vec2, 3> ComboPlaces{{{0, -140}, {-120, -190}, {120, -190}}};

}  // namespace

const std::string& SymbolMatchComboScreenFx::SetCombo(bool isFast, IRandomSource& random) {
  // The result is a reference, so the empty case needs a string that outlives the call.
  static const std::string none;
  const auto& words = isFast ? fastText : normalText;
  if (words.empty()) return none;
  const std::string& chosen = words[static_cast<size_t>(random.Index(static_cast<int32_t>(words.size())))];
  if (auto* text = comboText.Get()) text->text = chosen;
  return chosen;
}

void FXLayerManager::OnCreate() {
  registered = ClaimInstance(*this);
  // A manager that fails to claim the instance adds no canvas, and OnDestroy then releases
  // nothing.
  if (!registered) return;
  auto& canvas = Object().Add<engine::Canvas>();
  canvas.referenceSize = ReferenceScreenSize;
  canvas.matchHeight = 0.5f;
  canvas.sortOrder = SortOrder;
  Object().Add<engine::UiRect>().SetStretch();
  // Taps go through the effects to the screens below.
  Object().Add<engine::AlphaGroup>().blocksRaycasts = false;
}

void FXLayerManager::OnDestroy() {
  if (registered) ReleaseInstance(*this);
}

FullScreenFx* FXLayerManager::place(const engine::PoolTemplate& effect) {
  auto* pools = PooledObjectManager::Instance();
  if (pools == nullptr) {
    log.Error("No object pools in the scene; the effect " + effect.name + " is not shown.");
    return nullptr;
  }
  auto& instance = pools->GetObject(effect);
  instance.SetParent(&Object());
  return instance.Get<FullScreenFx>();
}

FullScreenFx* FXLayerManager::PlayBoostAnimation() { return place(fx_looks::BoostFx()); }

FullScreenFx* FXLayerManager::PlayMissionFinishedAnimation(std::function<void()> callback) {
  auto* effect = place(fx_looks::MissionFinishedFx());
  // Added after the take, because taking the effect from the pool empties its callback list. If no
  // effect was placed, the callback is dropped and never runs.
  if (effect != nullptr) effect->AddFinishedCallback(std::move(callback));
  return effect;
}

SymbolMatchComboScreenFx* FXLayerManager::PlayComboAnimation(bool isFast) {
  // Counted before the new effect is placed, so it does not count itself.
  int playing = 0;
  for (const auto* other : Object().Children()) {
    const auto* fx = other->Get<FullScreenFx>();
    if (other->Get<SymbolMatchComboScreenFx>() != nullptr && fx != nullptr && fx->IsRunning()) ++playing;
  }
  auto* effect = place(fx_looks::ComboFx());
  if (effect == nullptr) return nullptr;
  auto* combo = effect->Object().Get<SymbolMatchComboScreenFx>();
  if (auto* rect = effect->Object().Get<engine::UiRect>()) {
    // With none playing the word takes place 0; with four playing, 4 % 3 gives place 1 again.
    rect->SetAnchoredPosition(ComboPlaces[static_cast<size_t>(playing) % ComboPlaces.size()]);
  }
  combo->SetCombo(isFast, *random);
  return combo;
}

}  // namespace varnok::ui
