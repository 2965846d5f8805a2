// ScreenAllignedUI: moves an element sideways so that its right (or left) edge lies on the main
// canvas's, one frame after Allign() so that the layout has settled.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

namespace varnok::ui {

enum class ScreenAlignment { Right = 0, Left = 1 };

class ScreenAllignedUI final : public engine::Component {
 public:
  ScreenAlignment type = ScreenAlignment::Right;

  void Allign() { dirtyCounter = 2; }

  void OnCreate() override;
  void OnUpdate() override;

 private:
  void align();

  engine::UiRect* rect = nullptr;
  int32_t dirtyCounter = 0;
};

}  // namespace varnok::ui
