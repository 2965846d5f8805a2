/*
 * Lays out, draws and hit-tests the widget trees under the root canvases, and turns input events
 * into callbacks on pointer targets. Layout stores rectangles and transforms in the UiRects;
 * drawing and hit testing read them back, so they reflect the last Layout. The tree walks share a
 * cache of sorted components, renewed when the world's component version moves, while enabled
 * flags are read afresh. A press lives in one record from pointer down to pointer up, with object
 * ids beside raw pointers so that a target destroyed in between is noticed.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/animated_component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/linear_layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_view.h"

namespace varnok::engine {
namespace {

// Live systems in creation order; the last is the current one, whatever order they end in.
std::vector<UiSystem*> liveSystems;

// What the UI system needs of an object this frame.
struct Parts {
  UiRect* rect = nullptr;
  AlphaGroup* group = nullptr;
  ScrollView* scroll = nullptr;
  bool clips = false;
  bool takesHits = false;
};

bool visibleChild(const GameObject& child) { return child.IsAlive() && child.ActiveSelf(); }

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that lie apart give a zero size instead of a negative one: spans 0 to 10 and 20 to
  // 30 give start 20, length 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The nearest live target at or above `from` that `accepts` takes.
template <class Accepts>
PointerTarget* nearestTarget(GameObject* from, Accepts accepts) {
  for (GameObject* o = from; o != nullptr; o = o->Parent()) {
    for (const auto& owned : o->Components()) {
      auto* target = dynamic_cast<PointerTarget*>(owned.get());
      if (target != nullptr && target->IsActiveAndEnabled() && accepts(*target)) return target;
    }
  }
  return nullptr;
}

// An enabled alpha group on the object or an ancestor can veto the target, so a panel switches off
// the buttons in it with one flag.
bool interactable(const PointerTarget& target) {
  if (!target.interactable) return false;
  for (const GameObject* o = &target.Object(); o != nullptr; o = o->Parent()) {
    for (const auto& owned : o->Components()) {
      auto* group = dynamic_cast<AlphaGroup*>(owned.get());
      if (group != nullptr && group->Enabled() && !group->interactable) return false;
    }
  }
  return true;
}

// The search comes before the interactable test. Filtering inside the search would let a press on
// a non-interactable button fall through to a target above it.
PointerTarget* pressTargetAt(GameObject* hit) {
  PointerTarget* t = nearestTarget(hit, [](const PointerTarget&) { return true; });
  return t != nullptr && interactable(*t) ? t : nullptr;
}

// Yields at least one part, so a caller may read the first: "a/b" gives two, an empty text one
// empty part. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (true) {
    const size_t slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) return parts;
    path.remove_prefix(slash + 1);
  }
}

// Tries same-named siblings in turn, so a dead end under the first does not hide a match under the
// second. Activity is tested at the final object, for its whole hierarchy.
GameObject* matchPath(GameObject& object, std::span<const std::string_view> rest) {
  if (rest.empty()) return object.ActiveInHierarchy() ? &object : nullptr;
  for (GameObject* child : object.Children()) {
    if (!child->IsAlive() || child->Name() != rest.front()) continue;
    if (GameObject* found = matchPath(*child, rest.subspan(1))) return found;
  }
  return nullptr;
}

void deliver(PointerTarget& target, const char* callback, const std::function<void()>& call) {
  World::Invoke(target, callback, call);
}

}  // namespace

// Each component by the first of these kinds it has, in component order. A rectangle counts
// whether enabled or not; the rest only while enabled, which is checked when the parts are read.
UiSystem::ObjectParts UiSystem::classify(const GameObject& object) {
  ObjectParts parts;
  for (const auto& owned : object.Components()) {
    Component* c = owned.get();
    if (auto* rect = dynamic_cast<UiRect*>(c)) {
      if (parts.rect == nullptr) parts.rect = rect;
      continue;
    }
    if (parts.layout == nullptr) parts.layout = dynamic_cast<LinearLayout*>(c);
    parts.isCanvas = parts.isCanvas || dynamic_cast<Canvas*>(c) != nullptr;
    if (auto* graphic = dynamic_cast<Graphic*>(c)) {
      parts.graphics.push_back(graphic);
    } else if (auto* group = dynamic_cast<AlphaGroup*>(c)) {
      parts.groups.push_back(group);
    } else if (dynamic_cast<Mask*>(c) != nullptr) {
      parts.masks.push_back(c);
    } else if (auto* target = dynamic_cast<PointerTarget*>(c)) {
      parts.targets.push_back(target);
      if (auto* scroll = dynamic_cast<ScrollView*>(target)) parts.scrolls.push_back(scroll);
    }
  }
  return parts;
}

const UiSystem::ObjectParts& UiSystem::partsOf(const GameObject& object) const {
  // The entries hold raw component pointers, so a version change drops the whole cache. A returned
  // reference is good until the next such drop.
  if (partsVersion != world.ComponentsVersion()) {
    parts.clear();
    partsVersion = world.ComponentsVersion();
  }
  auto found = parts.find(&object);
  if (found == parts.end()) found = parts.emplace(&object, classify(object)).first;
  return found->second;
}

namespace {

// Reduces the cached lists to what is enabled right now, so switching a component on or off needs
// no new classification. The first enabled group and scroll view win over later ones on the same
// object.
Parts current(const UiSystem::ObjectParts& object) {
  Parts parts{.rect = object.rect};
  for (const Graphic* graphic : object.graphics) {
    parts.takesHits = parts.takesHits || (graphic->Enabled() && graphic->raycastTarget);
  }
  for (AlphaGroup* group : object.groups) {
    if (group->Enabled()) {
      parts.group = group;
      break;
    }
  }
  for (const Component* mask : object.masks) parts.clips = parts.clips || mask->Enabled();
  for (const PointerTarget* target : object.targets) {
    parts.takesHits = parts.takesHits || target->Enabled();
  }
  for (ScrollView* scroll : object.scrolls) {
    if (scroll->Enabled()) {
      parts.scroll = scroll;
      parts.clips = true;
      break;
    }
  }
  return parts;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine(engine), world(engine.GetWorld()) {
  engine.AddSystem(*this);
  liveSystems.push_back(this);
}

UiSystem::~UiSystem() {
  engine.RemoveSystem(*this);
  std::erase(liveSystems, this);
}

UiSystem* UiSystem::Current() { return liveSystems.empty() ? nullptr : liveSystems.back(); }

// A canvas beneath another is left out, since the outer one's walk reaches it as an ordinary
// object; as a root it would be drawn twice.
std::vector<Canvas*> UiSystem::sortedCanvases() const {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : world.FindComponents<Canvas>()) {
    if (!canvas->IsActiveAndEnabled()) continue;
    bool nested = false;
    for (const GameObject* o = canvas->Object().Parent(); o != nullptr && !nested; o = o->Parent()) {
      nested = partsOf(*o).isCanvas;
    }
    if (!nested) roots.push_back(canvas);
  }
  // Stable, so canvases of equal sortOrder keep the order the world lists them in, and drawing and
  // hit testing agree on which lies on top.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return roots;
}

// The canvas is the surface divided by the scale: 1920 x 1080 pixels at scale 2 give 960 x 540
// units, with the origin at the top left.
UiSystem::Frame UiSystem::canvasFrame(const Canvas& canvas) const {
  const int width = engine.SurfaceWidth();
  const int height = engine.SurfaceHeight();
  const float s = canvas.ScaleFor(width, height);
  return {{0, 0, static_cast<float>(width) / s, static_cast<float>(height) / s}, {{s, s}, {0, 0}}};
}

// Children first, so that a list's length is known before the list is placed in its parent's.
// Only marked paths: an unmarked object and everything below it kept their settings, so their
// lists would come out as they are.
void UiSystem::fit(GameObject& object) {
  if (!object.LayoutChanged() && !object.LayoutChangedBelow()) return;
  for (GameObject* child : object.Children()) {
    if (visibleChild(*child)) fit(*child);
  }
  if (LinearLayout* layout = partsOf(object).layout; layout != nullptr && layout->Enabled()) {
    // The setters inside mark the children that moved and the rectangle that was fitted, which is
    // how the new values reach the layout pass.
    layout->Arrange();
    ++work.listsArranged;
  }
}

// A changed object is resolved with everything below it; above a change, the rectangles of the
// last layout stand. The marks are cleared after the children, so that a scroll view placing its
// content marks a child that this same pass then visits.
void UiSystem::layout(GameObject& object, const Frame& parent, bool isCanvasRoot, bool parentChanged) {
  const bool changed = parentChanged || object.LayoutChanged();
  if (!changed && !object.LayoutChangedBelow()) return;
  ++work.objectsVisited;
  const Parts parts = current(partsOf(object));
  Frame frame = parent;
  if (parts.rect != nullptr) {
    if (!changed) {
      // Nothing about this rectangle changed, so its stored frame serves as the parent frame for
      // the changed objects below.
      frame = {parts.rect->localRect, parts.rect->toScreen};
    } else {
      // A canvas covers the screen whatever its rectangle says.
      if (!isCanvasRoot) {
        frame.local = parts.rect->Resolve(parent.local);
        frame.toScreen = parent.toScreen.ScaledAbout(parts.rect->PivotPoint(frame.local), parts.rect->Scale());
      }
      parts.rect->localRect = frame.local;
      parts.rect->toScreen = frame.toScreen;
      parts.rect->screenRect = frame.toScreen.Apply(frame.local);
      ++work.rectsResolved;
    }
  }
  // Needs the viewport just resolved and must precede the children, since it sets the content
  // position that the loop then resolves.
  if (parts.scroll != nullptr) parts.scroll->ArrangeContent(frame.local, frame.toScreen);
  for (GameObject* child : object.Children()) {
    if (visibleChild(*child)) layout(*child, frame, false, changed);
  }
  object.ClearLayoutMarks();
}

// A canvas that was not a root of the last layout, or whose screen frame moved (surface size,
// reference size), is laid out whole.
void UiSystem::Layout() {
  std::vector<LaidOutCanvas> roots;
  for (Canvas* canvas : sortedCanvases()) {
    GameObject& root = canvas->Object();
    const LaidOutCanvas now{root.InstanceId(), canvasFrame(*canvas)};
    if (std::find(laidOut.begin(), laidOut.end(), now) == laidOut.end()) root.MarkLayoutChanged();
    // Fitting comes first because it alters sizes and positions that layout then resolves; in the
    // other order, rectangles would be resolved from stale lengths.
    fit(root);
    layout(root, now.frame, true, false);
    roots.push_back(now);
  }
  laidOut = std::move(roots);
}

void UiSystem::draw(GameObject& object, const Frame& parent, float alpha,
                    const std::optional<Rect>& clip, DrawList& list) const {
  const ObjectParts& found = partsOf(object);
  const Parts parts = current(found);
  const Frame frame = parts.rect != nullptr ? Frame{parts.rect->localRect, parts.rect->toScreen} : parent;
  if (parts.group != nullptr) alpha *= parts.group->alpha;
  // Alpha multiplies on the way down, 0.5 inside 0.5 giving 0.25, so at zero nothing below can
  // show. Returning before PushClip keeps pushes and pops paired.
  if (alpha <= 0) return;
  const Rect screen = frame.toScreen.Apply(frame.local);
  const GraphicContext context{frame.local, screen, frame.toScreen, alpha};
  // The object's graphics go out before its children and before its own clip, so they lie beneath
  // the children and a mask does not cut its own picture.
  for (const Graphic* graphic : found.graphics) {
    if (graphic->Enabled()) graphic->Draw(context, list);
  }
  const bool hasChildren = std::any_of(object.Children().begin(), object.Children().end(),
                                       [](const GameObject* c) { return visibleChild(*c); });
  if (!hasChildren) return;
  std::optional<Rect> inner = clip;
  if (parts.clips) {
    inner = clip ? intersect(*clip, screen) : screen;
    list.commands.emplace_back(PushClip{*inner});
  }
  for (GameObject* child : object.Children()) {
    if (visibleChild(*child)) draw(*child, frame, alpha, inner, list);
  }
  if (parts.clips) list.commands.emplace_back(PopClip{});
}

void UiSystem::Draw(DrawList& list) {
  for (Canvas* canvas : sortedCanvases()) draw(canvas->Object(), canvasFrame(*canvas), 1, std::nullopt, list);
}

// Follows the same frames, clips and child order as draw, but ignores alpha: an image faded to
// nothing still takes taps, unless a group with blocksRaycasts off removes its whole branch.
void UiSystem::hit(GameObject& object, const Frame& parent, Vec2 point,
                   const std::optional<Rect>& clip, GameObject*& best) const {
  const Parts parts = current(partsOf(object));
  if (parts.group != nullptr && !parts.group->blocksRaycasts) return;
  const Frame frame = parts.rect != nullptr ? Frame{parts.rect->localRect, parts.rect->toScreen} : parent;
  const Rect screen = frame.toScreen.Apply(frame.local);
  const bool inClip = !clip || clip->Contains(point);
  // Later in drawing order lies on top, so the last hit wins.
  if (parts.takesHits && inClip && screen.Contains(point)) best = &object;
  std::optional<Rect> inner = clip;
  if (parts.clips) inner = clip ? intersect(*clip, screen) : screen;
  for (GameObject* child : object.Children()) {
    if (visibleChild(*child)) hit(*child, frame, point, inner, best);
  }
}

GameObject* UiSystem::HitTest(Vec2 point) const {
  GameObject* best = nullptr;
  for (Canvas* canvas : sortedCanvases()) hit(canvas->Object(), canvasFrame(*canvas), point, std::nullopt, best);
  return best;
}

GameObject* UiSystem::FindWidget(std::string_view idOrPath) const {
  // Without this test an empty id would match widgets that have no interfaceId.
  if (idOrPath.empty()) return nullptr;
  if (idOrPath.find('/') == std::string_view::npos) {
    GameObject* found = nullptr;
    // Drawing order, so that the last match is the topmost.
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
      const UiRect* rect = o.Get<UiRect>();
      if (rect != nullptr && rect->interfaceId == idOrPath) found = &o;
      for (GameObject* child : o.Children()) {
        if (visibleChild(*child)) visit(*child);
      }
    };
    for (Canvas* canvas : sortedCanvases()) visit(canvas->Object());
    if (found != nullptr) return found;
  }
  // Paths start at a root object or at a canvas, whichever carries the first name.
  const std::vector<std::string_view> names = splitPath(idOrPath);
  std::vector<GameObject*> starts;
  for (Canvas* canvas : world.FindComponents<Canvas>()) {
    GameObject* root = &canvas->Object();
    // Both the canvas's object and the top of its tree are candidates, so a path may begin at
    // either. A start listed twice merely repeats a failed search.
    starts.push_back(root);
    while (root->Parent() != nullptr) root = root->Parent();
    starts.push_back(root);
  }
  for (GameObject* start : starts) {
    if (start->Name() != names.front()) continue;
    if (GameObject* found = matchPath(*start, std::span(names).subspan(1))) return found;
  }
  return nullptr;
}

std::optional<Rect> UiSystem::ScreenRectOf(std::string_view idOrPath) {
  Layout();
  const GameObject* widget = FindWidget(idOrPath);
  // An object without a rectangle fills its parent's.
  for (const GameObject* o = widget; o != nullptr; o = o->Parent()) {
    if (const auto* rect = o->Get<UiRect>()) return rect->ScreenRect();
    if (const auto* canvas = o->Get<Canvas>()) {
      const Frame frame = canvasFrame(*canvas);
      return frame.toScreen.Apply(frame.local);
    }
  }
  return std::nullopt;
}

// The tap goes through the normal input path, hit test included, so whatever lies topmost at the
// centre gets it. True means the widget had a rectangle and the events were queued, not that the
// tap reached it.
bool UiSystem::QueueTap(std::string_view idOrPath) {
  const std::optional<Rect> rect = ScreenRectOf(idOrPath);
  if (!rect) return false;
  const Vec2 centre = rect->Center();
  engine.QueueInput({InputEvent::Type::PointerDown, centre});
  engine.QueueInput({InputEvent::Type::PointerUp, centre});
  return true;
}

PointerTarget* UiSystem::live(uint64_t objectId, PointerTarget* target) const {
  // The id is checked first: the target's memory is gone once its object has been destroyed.
  if (target == nullptr || world.Find(objectId) == nullptr) return nullptr;
  return target->IsActiveAndEnabled() ? target : nullptr;
}

void UiSystem::pointerDown(Vec2 position) {
  if (press.active) pointerUp(press.lastPosition);  // a lost release: end the old press first
  GameObject* hitObject = HitTest(position);
  press = Press{.active = true, .pressPosition = position, .lastPosition = position};
  // Kept even when no press target is found: a drag that starts on a non-interactable button can
  // still reach the scroll view around it.
  press.hitId = hitObject != nullptr ? hitObject->InstanceId() : 0;
  PointerTarget* target = pressTargetAt(hitObject);
  if (target == nullptr) return;
  press.target = target;
  press.targetId = target->Object().InstanceId();
  target->held = true;
  const PointerEvent event{position, position};
  deliver(*target, "OnPointerDown", [&] { target->OnPointerDown(event); });
}

void UiSystem::pointerMove(Vec2 position) {
  if (!press.active) return;
  const Vec2 last = press.lastPosition;
  press.lastPosition = position;
  if (!press.dragging) {
    const Vec2 d = position - press.pressPosition;
    const float threshold = static_cast<float>(engine.DragThreshold());
    // Compares squares, and the threshold itself still counts as a press: with 10, a move by (6,
    // 8) has 100 against 100 and stays one, while (6, 9) has 117 and starts a drag.
    if (d.x * d.x + d.y * d.y <= threshold * threshold) return;
    press.dragging = true;
    // The target loses its held state but stays recorded, since it is still owed an OnPointerUp.
    if (PointerTarget* target = live(press.targetId, press.target)) target->held = false;
    // The search starts at the object that was pressed, not at what is under the pointer now,
    // which may already be past the widget's edge.
    GameObject* hitObject = press.hitId != 0 ? world.Find(press.hitId) : nullptr;
    PointerTarget* dragTarget = nearestTarget(hitObject, [](const PointerTarget& t) { return t.TakesDrag(); });
    // The dragging flag stays set without a drag target, so the later release is not taken for a
    // tap.
    if (dragTarget == nullptr || !interactable(*dragTarget)) return;
    press.dragTarget = dragTarget;
    press.dragTargetId = dragTarget->Object().InstanceId();
    const PointerEvent begin{position, press.pressPosition};
    deliver(*dragTarget, "OnBeginDrag", [&] { dragTarget->OnBeginDrag(begin); });
    // The first move carries everything since the press, so dragged content stays under the
    // finger instead of lagging by the threshold.
    const PointerEvent move{position, press.pressPosition, position - press.pressPosition};
    // OnBeginDrag may have destroyed or disabled the target, hence the second look.
    if (live(press.dragTargetId, dragTarget)) deliver(*dragTarget, "OnDrag", [&] { dragTarget->OnDrag(move); });
    return;
  }
  if (PointerTarget* dragTarget = live(press.dragTargetId, press.dragTarget)) {
    const PointerEvent move{position, press.pressPosition, position - last};
    deliver(*dragTarget, "OnDrag", [&] { dragTarget->OnDrag(move); });
  }
}

void UiSystem::pointerUp(Vec2 position) {
  if (!press.active) return;
  // A release away from the last known position is handled as a move first, so a quick flick with
  // no move event in between becomes a drag instead of a tap.
  if (position != press.lastPosition) pointerMove(position);
  const Press ended = press;
  // Cleared before the callbacks run: the copy carries the rest of the release, and a callback
  // finds no press in progress.
  press = Press{};
  const PointerEvent event{position, ended.pressPosition};
  if (PointerTarget* target = live(ended.targetId, ended.target)) {
    target->held = false;
    deliver(*target, "OnPointerUp", [&] { target->OnPointerUp(event); });
    // A tap needs no drag, a target that outlived its own OnPointerUp, and that same target still
    // found at the release point, so a widget that opened on top in the meantime cancels it.
    if (!ended.dragging && live(ended.targetId, target) && pressTargetAt(HitTest(position)) == target) {
      deliver(*target, "OnTap", [&] { target->OnTap(event); });
    }
  }
  if (!ended.dragging) return;
  if (PointerTarget* dragTarget = live(ended.dragTargetId, ended.dragTarget)) {
    deliver(*dragTarget, "OnEndDrag", [&] { dragTarget->OnEndDrag(event); });
  }
}

void UiSystem::scroll(Vec2 position, float steps) {
  // Independent of a press in progress. Targets that do not take scrolls are passed over, so the
  // wheel over a button scrolls the view around it.
  PointerTarget* target = nearestTarget(HitTest(position), [](const PointerTarget& t) { return t.TakesScroll(); });
  if (target == nullptr || !interactable(*target)) return;
  const PointerEvent event{position, position, {}, steps};
  deliver(*target, "OnScroll", [&] { target->OnScroll(event); });
}

void UiSystem::Input(std::span<const InputEvent> events) {
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEvent::Type::PointerDown: pointerDown(e.position); break;
      case InputEvent::Type::PointerMove: pointerMove(e.position); break;
      case InputEvent::Type::PointerUp: pointerUp(e.position); break;
      case InputEvent::Type::Scroll: scroll(e.position, e.scroll); break;
      case InputEvent::Type::BackKey: backPressed.Emit(); break;
      case InputEvent::Type::KeyDown:
      case InputEvent::Type::KeyUp:
        (e.key == ArrowKey::Up ? upHeld : downHeld) = e.type == InputEvent::Type::KeyDown;
        break;
    }
  }
}

void UiSystem::Animate(double deltaTime) {
  if (animatedVersion != world.ComponentsVersion()) {
    animated.clear();
    for (IAnimatedComponent* a : world.FindComponents<IAnimatedComponent>()) {
      if (auto* component = dynamic_cast<Component*>(a)) animated.emplace_back(component, a);
    }
    animatedVersion = world.ComponentsVersion();
  }
  // A copy: an advance may add components, which renews the list.
  const std::vector<std::pair<Component*, IAnimatedComponent*>> due = animated;
  for (const auto& [component, animation] : due) {
    // Tested right before each advance, because an earlier one in the same pass may have disabled
    // or killed this component.
    if (!component->Object().IsAlive() || !component->IsActiveAndEnabled()) continue;
    // Through a plain pointer: clang 14 cannot capture a structured binding in a lambda.
    IAnimatedComponent* a = animation;
    World::Invoke(*component, "Advance", [&] { a->Advance(deltaTime); });
  }
}

}  // namespace varnok::engine
