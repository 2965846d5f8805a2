// BackButtonStack routes the device's back button (Escape on the desktop): to the handler of the
// most recent open screen, or, when no screen has one (or screens are to be ignored), to every
// handler of the scene's context. One stack per screen system; a persistent BackButtonListener,
// created on first use, feeds it the back key.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/logger.h"
#include "engine/scene/component.h"
#include "ui/screen_controller.h"

namespace varnok::engine {
class UiSystem;
}

namespace varnok::ui {

// Handlers are compared by handle, as delegates are.
using BackAction = std::shared_ptr<std::function<void()>>;

inline BackAction MakeBackAction(std::function<void()> action) {
  return std::make_shared<std::function<void()>>(std::move(action));
}

class BackButtonStack {
 public:
  static BackButtonStack& Instance(ScreenSystem system = ScreenSystem::Game);

  void AddCallback(const BackAction& action);
  void RemoveCallback(const BackAction& action);
  void SetContextCallback(const BackAction& action);
  void RemoveContextCallback(const BackAction& action);
  void SetIgnoreBackButtonOnScreen(bool ignore) { ignoreBackButtonOnScreen = ignore; }
  void Notify();

  bool ignoreBackButtonOnScreen = false;

  int ScreenCallbackCount() const { return static_cast<int>(screenCallbacks.size()); }
  int ContextCallbackCount() const { return static_cast<int>(contextCallbacks.size()); }
  // Forgets every handler; for tests that start a fresh process state.
  void Reset();

 private:
  explicit BackButtonStack(ScreenSystem system);
  void ensureListener() const;

  ScreenSystem system;
  Logger log;
  std::vector<BackAction> contextCallbacks;
  std::vector<BackAction> screenCallbacks;
};

// Hears the UI system's back key and notifies its system's stack. One per system; a second one
// destroys its object.
class BackButtonListener final : public engine::Component {
 public:
  explicit BackButtonListener(ScreenSystem system) : system(system) {}

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  static BackButtonListener* Instance(ScreenSystem system);

 private:
  void disconnect();

  ScreenSystem system;
  engine::UiSystem* uiSystem = nullptr;
  int connection = 0;
  bool registered = false;
};

}  // namespace varnok::ui
