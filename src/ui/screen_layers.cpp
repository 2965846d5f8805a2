/*
 * Builds each layer as one object holding both a canvas and the controller for its screens, all
 * with the same scaling settings. The sort orders alone decide which layer covers which, so they
 * must keep rising from menus to the service layer.
 */
#include "ui/screen_layers.h"

#include "engine/ui/canvas.h"

namespace varnok::ui {
namespace {

ScreenController* createLayer(engine::World& world, engine::GameObject* parent, const char* name,
                              ScreenType type, ScreenSystem system, int sortOrder) {
  auto& object = world.Create(name, parent);
  auto& canvas = object.Add<engine::Canvas>();
  canvas.sortOrder = sortOrder;
  canvas.referenceSize = ReferenceScreenSize;
  canvas.matchHeight = 0.5f;
  // The service controller fixes its own screen system, so it takes only the type.
  if (system == ScreenSystem::Service) return &object.Add<ServiceScreenController>(type);
  return &object.Add<ScreenController>(type, system);
}

}  // namespace

ScreenLayers CreateScreenLayers(engine::World& world, engine::GameObject* parent) {
  ScreenLayers layers;
  // Steps of 100 leave room to place another canvas between two layers.
  layers.menu = createLayer(world, parent, "MenuScreens", ScreenType::Menu, ScreenSystem::Game, 100);
  layers.effects = createLayer(world, parent, "EffectScreens", ScreenType::UI_FX, ScreenSystem::Game, 200);
  layers.tutorial = createLayer(world, parent, "TutorialScreens", ScreenType::Tutorial, ScreenSystem::Game, 300);
  layers.serviceMenu =
      createLayer(world, parent, "ServiceScreens", ScreenType::Menu, ScreenSystem::Service, 400);
  return layers;
}

}  // namespace varnok::ui
