// The head-up display around the tower: the top bar (TopHudUI) with the level badge, the level
// bar, the level button, the credits and the icon list other features add their buttons to, and
// the bottom bar (BottomHudUI) with the inventory, map and double-income buttons.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "engine/ui/text.h"
#include "ui/highlightable_ui.h"
#include "ui/live_ref.h"
#include "ui/stateful_button.h"
#include "localization/localizable_text.h"
#include "ui/tower/effect_widgets.h"
#include "ui/tower/tower_view_services.h"

namespace varnok::ui {

class TopHudUI;
class BottomHudUI;
TopHudUI& CreateTopHud(engine::GameObject& canvas);
BottomHudUI& CreateBottomHud(engine::GameObject& canvas);

class TopHudUI final : public engine::Component, public engine::InstanceSlot<TopHudUI> {
 public:
  static constexpr const char* LevelButtonId = "TopBarLevel";
  // The credits display, where reward particles fly to.
  static constexpr const char* CreditsId = "TopBarCredits";
  static constexpr float Height = 92;

  LiveRef<engine::Text> levelText;
  LiveRef<SimpleProgressBar> levelBar;
  LiveRef<StatefulButton> levelButton;
  LiveRef<engine::UiRect> badge;
  ObjectRef shineMarks;
  LiveRef<engine::Text> creditsText;
  LiveRef<com::varnokgames::loca::LocalizableText> incomeText;
  // Buttons of other features, left to right in the order they were added, the last one at the
  // bar's right end.
  ObjectRef iconList;

  void Init(const TowerViewServices& services);
  // Adds `icon` (with a UiRect) to the bar's icon list.
  void AddToIconList(engine::GameObject& icon);
  // The tower's income per second under the credits.
  void SetIncome(double perSecond);

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  friend TopHudUI& CreateTopHud(engine::GameObject& canvas);
  void refreshLevel();

  TowerViewServices services;
  int32_t shownLevel = 0;
  float pulse = 0;
  bool registered = false;
};

class BottomHudUI final : public engine::Component {
 public:
  static constexpr const char* InventoryButtonId = "BottomBarInventory";
  static constexpr const char* MapButtonId = "BottomBarMap";
  static constexpr const char* DoubleIncomeButtonId = "BottomBarDoubleIncome";
  static constexpr float Height = 100;

  LiveRef<StatefulButton> inventoryButton;
  LiveRef<StatefulButton> mapButton;
  LiveRef<StatefulButton> doubleIncomeButton;

  void Init(const TowerViewServices& services);

 private:
  friend BottomHudUI& CreateBottomHud(engine::GameObject& canvas);
  TowerViewServices services;
};

// Both bars over `canvas`, the top bar at its top edge and the bottom bar at its bottom edge.
TopHudUI& CreateTopHud(engine::GameObject& canvas);
BottomHudUI& CreateBottomHud(engine::GameObject& canvas);

// An icon button for the top bar's icon list, made under `parent` until the list takes it: a
// tinted generated sprite over a short caption on a muted plate.
StatefulButton& CreateTopBarIcon(engine::GameObject& parent, const std::string& interfaceId,
                                 std::string_view captionKey, const std::string& sprite, engine::Color color);

}  // namespace varnok::ui
