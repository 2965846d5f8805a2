// UiSystem: the frame system of the widget trees. Per frame it
//   - routes input (phase 5): the pointer to the topmost widget that takes hits, across canvases in
//     sort order; a press becomes a drag once the pointer has moved more than the engine's drag
//     threshold; a release without a drag on the pressed target is a tap; the back key raises
//     `backPressed`;
//   - advances animated components (phase 9);
//   - resolves the UiRects to screen pixels (phase 10, also headless), only those below a change
//     since the last layout (see GameObject::MarkLayoutChanged);
//   - draws the canvases (phase 11): images and texts in tree order, masks as clip rectangles,
//     alpha groups multiplied into the colours.
// Pointer hits use the rectangles of the last layout, i.e. what was on screen; a widget created
// this frame takes hits from the next one.
//
// Widgets are found by interface id or by object path ("Canvas/Panel/Button", starting at a root
// object or a canvas), so tests, tutorials and the script driver can press them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/signal.h"
#include "engine/host/engine.h"
#include "engine/host/frame_system.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/animated_component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/linear_layout.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_rect.h"

namespace varnok::engine {

class UiSystem final : public IFrameSystem {
 public:
  // Registers with `engine` for its lifetime and becomes the current UI system.
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The most recently created UI system still alive, or nullptr.
  static UiSystem* Current();

  // The device's back button (Escape on the desktop); the screen framework listens.
  Signal<> backPressed;

  // The active widget with this interface id (the topmost when several share it), else the active
  // object at this path; nullptr when there is none.
  GameObject* FindWidget(std::string_view idOrPath) const;
  // Its rectangle in pixels, freshly laid out.
  std::optional<Rect> ScreenRectOf(std::string_view idOrPath);
  // Queues a press and a release at the widget's centre for the next frame; false when not found.
  bool QueueTap(std::string_view idOrPath);
  // The topmost object under `point` (pixels) that takes pointer hits.
  GameObject* HitTest(Vec2 point) const;
  // Between the key's KeyDown and KeyUp events.
  bool IsKeyHeld(ArrowKey key) const { return key == ArrowKey::Up ? upHeld : downHeld; }

  // The components of one object that the UI system works with, found once per change of the
  // world's components (see classify).
  struct ObjectParts {
    UiRect* rect = nullptr;
    LinearLayout* layout = nullptr;
    bool isCanvas = false;
    std::vector<Graphic*> graphics;
    std::vector<AlphaGroup*> groups;
    std::vector<Component*> masks;
    std::vector<PointerTarget*> targets;  // the scroll views among them too
    std::vector<ScrollView*> scrolls;
  };

  // What the layouts so far have done, for benchmarks and tests: a frame in which nothing that
  // places a widget changed adds nothing.
  struct LayoutWork {
    uint64_t objectsVisited = 0;
    uint64_t rectsResolved = 0;
    uint64_t listsArranged = 0;
  };
  const LayoutWork& LayoutWorkDone() const { return work; }

  void Input(std::span<const InputEvent> events) override;
  void Animate(double deltaTime) override;
  void Layout() override;
  void Draw(DrawList& list) override;

 private:
  struct Frame {
    Rect local;
    ScreenTransform toScreen;
    bool operator==(const Frame&) const = default;
  };
  struct LaidOutCanvas {
    uint64_t objectId = 0;
    Frame frame;
    bool operator==(const LaidOutCanvas&) const = default;
  };
  // The pointer from press to release. Targets are kept with their objects' ids, so a target
  // destroyed meanwhile is noticed instead of called.
  struct Press {
    bool active = false;
    bool dragging = false;
    Vec2 pressPosition;
    Vec2 lastPosition;
    uint64_t hitId = 0;
    uint64_t targetId = 0;
    PointerTarget* target = nullptr;
    uint64_t dragTargetId = 0;
    PointerTarget* dragTarget = nullptr;
  };

  static ObjectParts classify(const GameObject& object);
  const ObjectParts& partsOf(const GameObject& object) const;
  std::vector<Canvas*> sortedCanvases() const;
  Frame canvasFrame(const Canvas& canvas) const;

  void fit(GameObject& object);
  void layout(GameObject& object, const Frame& parent, bool isCanvasRoot, bool parentChanged);
  void draw(GameObject& object, const Frame& parent, float alpha, const std::optional<Rect>& clip,
            DrawList& list) const;
  void hit(GameObject& object, const Frame& parent, Vec2 point, const std::optional<Rect>& clip,
           GameObject*& best) const;

  void pointerDown(Vec2 position);
  void pointerMove(Vec2 position);
  void pointerUp(Vec2 position);
  void scroll(Vec2 position, float steps);
  PointerTarget* live(uint64_t objectId, PointerTarget* target) const;

  Engine& engine;
  World& world;
  Press press;
  bool upHeld = false;
  bool downHeld = false;
  mutable std::unordered_map<const GameObject*, ObjectParts> parts;
  mutable uint64_t partsVersion = 0;
  std::vector<LaidOutCanvas> laidOut;
  LayoutWork work;
  std::vector<std::pair<Component*, IAnimatedComponent*>> animated;
  uint64_t animatedVersion = 0;
};

}  // namespace varnok::engine
