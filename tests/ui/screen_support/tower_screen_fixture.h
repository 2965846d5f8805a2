// The game booted into "Tower_01" on the virtual clock with the shipped texts, with a UI system to
// tap widgets by interface id and the menu layer to see which screens are open.
#pragma once

#include <string>

#include "engine/ui/ui_system.h"
#include "flow_fixture.h"
#include "localization/language_content.h"
#include "savegame/towers.h"
#include "ui/screen_controller.h"

namespace varnok::game::testing {

struct TowerScreenFixture : FlowFixture {
  TowerScreenFixture() {
    host.GetEngine().SetSurfaceSize(540, 960);
    services.languages.SetContent(com::varnokgames::loca::LoadLanguages(VARNOK_CONTENT_DIR));
  }

  Tamsel::SaveGame::DB::TowersTower& StoredTower(const std::string& id = "Tower_01") {
    return saveGame->state.Edit<Tamsel::SaveGame::DB::Towers>().GetTower(id);
  }
  std::string TopScreen() {
    auto* menu = ui::ScreenController::MenuInstance();
    return menu != nullptr ? menu->GetCurrentScreenId().value_or("") : "";
  }
  bool Shows(const std::string& id) {
    auto* menu = ui::ScreenController::MenuInstance();
    if (menu == nullptr) return false;
    for (const auto& entry : menu->Stack()) {
      if (entry.screen != nullptr && entry.screen->GetScreenId() == id) return true;
    }
    return false;
  }
  // Taps the widget and lets the screens settle (fades take a quarter second).
  bool Tap(const std::string& id) {
    if (!ui.QueueTap(id)) return false;
    host.RunFor(0.6);
    return true;
  }
  void Back() {
    host.GetEngine().QueueInput({engine::InputEvent::Type::BackKey});
    host.RunFor(0.6);
  }
  // A tap at the screen's top-left corner, outside every pop-up's panel.
  void TapOutside() {
    host.GetEngine().QueueInput({engine::InputEvent::Type::PointerDown, {4, 4}});
    host.GetEngine().QueueInput({engine::InputEvent::Type::PointerUp, {4, 4}});
    host.RunFor(0.6);
  }
  template <class T>
  T* Find() {
    auto found = host.GetWorld().FindComponents<T>();
    return found.empty() ? nullptr : found.front();
  }
  template <class T>
  int Applied() {
    int count = 0;
    for (const auto& transaction : saveGame->state.applied) count += dynamic_cast<const T*>(transaction.get()) != nullptr;
    return count;
  }

  engine::UiSystem ui{host.GetEngine()};
};

}  // namespace varnok::game::testing
