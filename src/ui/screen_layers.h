// The screen layers of a scene: one canvas per layer with its controller, menus at the bottom,
// effects above them and tutorial overlays on top; the service system's layers above all.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/world.h"
#include "ui/screen_controller.h"

namespace varnok::ui {

// The portrait layout size the game's screens are designed for.
inline constexpr engine::Vec2 ReferenceScreenSize{540, 960};

struct ScreenLayers {
  ScreenController* menu = nullptr;
  ScreenController* effects = nullptr;
  ScreenController* tutorial = nullptr;
  ScreenController* serviceMenu = nullptr;
};

// Creates the layers in the active scene (or under `parent`).
ScreenLayers CreateScreenLayers(engine::World& world, engine::GameObject* parent = nullptr);

}  // namespace varnok::ui
