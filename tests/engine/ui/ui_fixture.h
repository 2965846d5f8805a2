// A headless engine with the UI system, a recording renderer and a 400 x 800 pixel surface, plus
// small helpers to build widget trees and to feed pointer input.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/host/headless_host.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace varnok::engine::testing {

// Records what a pointer target hears, as "name.event".
class Probe : public PointerTarget {
 public:
  Probe(std::vector<std::string>* log, std::string name, bool drags = false)
      : log(log), name(std::move(name)), drags(drags) {}

  void OnPointerDown(const PointerEvent&) override { add("down"); }
  void OnPointerUp(const PointerEvent&) override { add("up"); }
  void OnTap(const PointerEvent&) override { add("tap"); }
  bool TakesDrag() const override { return drags; }
  void OnBeginDrag(const PointerEvent&) override { add("begin"); }
  void OnDrag(const PointerEvent& e) override {
    add("drag");
    dragged = dragged + e.delta;
  }
  void OnEndDrag(const PointerEvent&) override { add("end"); }

  Vec2 dragged;

 private:
  void add(const char* event) { log->push_back(name + "." + event); }
  std::vector<std::string>* log;
  std::string name;
  bool drags;
};

class UiFixture {
 public:
  static constexpr int Width = 400;
  static constexpr int Height = 800;

  UiFixture() {
    engine().SetRenderer(&renderer);
    engine().SetSurfaceSize(Width, Height);
  }

  Engine& engine() { return host.GetEngine(); }
  World& world() { return host.GetWorld(); }

  GameObject& MakeCanvas(std::string name, int sortOrder = 0) {
    GameObject& object = world().Create(std::move(name));
    object.Add<Canvas>().sortOrder = sortOrder;
    return object;
  }

  // A widget with its top-left corner at `r.x`, `r.y` of the parent and the size of `r`.
  GameObject& MakeWidget(GameObject& parent, std::string name, Rect r) {
    GameObject& object = world().Create(std::move(name), &parent);
    object.Add<UiRect>().SetAnchored({0, 0}, {r.x, r.y}, {r.width, r.height});
    return object;
  }

  void Input(InputEvent::Type type, Vec2 at, float scroll = 0) {
    engine().QueueInput({type, at, scroll});
  }
  void Tap(Vec2 at) {
    Input(InputEvent::Type::PointerDown, at);
    Input(InputEvent::Type::PointerUp, at);
    host.RunFrames(1);
  }
  // A press at `from`, moves in `steps` frames to `to`, and the release there.
  void Drag(Vec2 from, Vec2 to, int steps) {
    Input(InputEvent::Type::PointerDown, from);
    host.RunFrames(1);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      Input(InputEvent::Type::PointerMove, from + (to - from) * t);
      host.RunFrames(1);
    }
    Input(InputEvent::Type::PointerUp, to);
    host.RunFrames(1);
  }

  HeadlessHost host;
  UiSystem ui{host.GetEngine()};
  RecordingRenderer renderer;
};

}  // namespace varnok::engine::testing
