/*
 * Routes back presses to the callbacks of one of two screen systems, each with its own stack and
 * listener. The listener is a scene component that follows the current UI system and forwards its
 * back signal to the stack's Notify. There the newest screen callback takes the press alone;
 * without one, or when screens are ignored, every context callback runs. Fetching a stack also
 * creates its listener if an engine exists.
 */
#include "ui/back_button.h"

#include <algorithm>
#include <array>

#include "engine/host/engine.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"

namespace varnok::ui {
namespace {

std::array<BackButtonListener*, 2> listeners{};

}  // namespace

BackButtonStack::BackButtonStack(ScreenSystem system) : system(system), log("BackButtonStack") {}

BackButtonStack& BackButtonStack::Instance(ScreenSystem system) {
  static std::array<BackButtonStack, 2> stacks{BackButtonStack(ScreenSystem::Game),
                                               BackButtonStack(ScreenSystem::Service)};
  // The enum value is the index, so the order of the array above must match it.
  auto& stack = stacks[static_cast<int>(system)];
  // Repeated on each access, because the first one may come before there is an engine to hold the
  // listener.
  stack.ensureListener();
  return stack;
}

void BackButtonStack::ensureListener() const {
  if (BackButtonListener::Instance(system) != nullptr || !engine::Engine::HasCurrent()) return;
  auto& object = engine::Engine::Current().GetWorld().Create(
      system == ScreenSystem::Game ? "BackButtonListener" : "ServiceBackButtonListener");
  object.Add<BackButtonListener>(system);  // a root listener keeps itself across scene loads
}

void BackButtonStack::AddCallback(const BackAction& action) {
  // A callback already in the list keeps its place: adding A, B, A leaves A, B, and a press runs
  // B.
  if (!action || std::find(screenCallbacks.begin(), screenCallbacks.end(), action) != screenCallbacks.end()) {
    return;
  }
  screenCallbacks.push_back(action);
  log.Info("Added screen callback: " + std::to_string(screenCallbacks.size()));
}

void BackButtonStack::RemoveCallback(const BackAction& action) {
  if (!action) return;
  std::erase(screenCallbacks, action);
  log.Info("Removed screen callback: " + std::to_string(screenCallbacks.size()));
}

void BackButtonStack::SetContextCallback(const BackAction& action) { contextCallbacks.push_back(action); }

void BackButtonStack::RemoveContextCallback(const BackAction& action) {
  // Drops one match only, so a context callback set twice has to be removed twice.
  const auto it = std::find(contextCallbacks.begin(), contextCallbacks.end(), action);
  if (it != contextCallbacks.end()) contextCallbacks.erase(it);
}

void BackButtonStack::Notify() {
  if (!screenCallbacks.empty() && !ignoreBackButtonOnScreen) {
    log.Info("Notify back button to screen.");
    // Copied out of the list, as the callback may remove itself or add others while it runs.
    const BackAction last = screenCallbacks.back();
    (*last)();
  } else if (!contextCallbacks.empty()) {
    log.Info("Notify back button to context.");
    // Iterates over a copy, so handlers can change the list; one removed during this press still
    // gets its call.
    const auto handlers = contextCallbacks;
    for (const auto& handler : handlers) {
      if (handler && *handler) (*handler)();
    }
  } else {
    log.Warn("Notify back button called, but no callbacks available.");
  }
}

void BackButtonStack::Reset() {
  contextCallbacks.clear();
  screenCallbacks.clear();
  ignoreBackButtonOnScreen = false;
}

BackButtonListener* BackButtonListener::Instance(ScreenSystem system) {
  return listeners[static_cast<int>(system)];
}

void BackButtonListener::OnCreate() {
  auto*& slot = listeners[static_cast<int>(system)];
  // A second listener for the same system destroys its object and stays unregistered, leaving the
  // first in charge.
  if (slot != nullptr && slot != this) {
    Object().Destroy();
    return;
  }
  slot = this;
  registered = true;
  if (Object().Parent() == nullptr) Object().MarkPersistent();
}

// The UI system may be created after the listener; it is looked up every frame.
void BackButtonListener::OnUpdate() {
  auto* current = engine::UiSystem::Current();
  if (current == uiSystem) return;
  // Has to run before uiSystem is replaced, since it compares the old pointer with the current
  // system.
  disconnect();
  uiSystem = current;
  if (uiSystem != nullptr) {
    // The lambda captures the system value rather than `this`, so it does not depend on the
    // listener's lifetime.
    const ScreenSystem target = system;
    connection = uiSystem->backPressed.Connect([target] { BackButtonStack::Instance(target).Notify(); });
  }
}

void BackButtonListener::disconnect() {
  // Only a UI system that is still current is known to be alive.
  if (uiSystem != nullptr && uiSystem == engine::UiSystem::Current()) uiSystem->backPressed.Disconnect(connection);
  uiSystem = nullptr;
  connection = 0;
}

void BackButtonListener::OnDestroy() {
  disconnect();
  auto*& slot = listeners[static_cast<int>(system)];
  // A rejected duplicate must not empty the slot of the listener in use.
  if (registered && slot == this) slot = nullptr;
}

}  // namespace varnok::ui
