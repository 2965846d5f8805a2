// IScreen: the component on the root of every full-screen or pop-up view. A screen controller
// makes it from a ScreenTemplate, initialises it with the push data, shows it and fades it in;
// later fades it out, hides it and destroys it.
//
// Hooks, in the order a screen meets them: Init(data), OnShow(true), FadeIn; OnHide(false) when
// another screen covers it and OnShow(false) when that one is popped; FadeOut, OnHide(true).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "ui/screen_config.h"

namespace varnok::ui {

class AbstractScreenController;
class IScreen;

// How a screen is made: `build` fills the new root object named `name` and returns its screen.
struct ScreenTemplate {
  std::string screenId;
  std::string name;
  std::function<IScreen&(engine::GameObject& root)> build;
};

class IScreen : public engine::Component {
 public:
  // The template's id; push and pop match screens by it.
  std::string screenId;

  virtual void Init(const std::shared_ptr<ScreenData>& /*data*/) {}
  virtual void OnShow(bool /*firstTime*/) {}
  virtual void OnHide(bool /*lastTime*/) {}
  // `callback` runs once the fade has finished; here at once.
  virtual void FadeIn(std::function<void()> callback) { callback(); }
  virtual void FadeOut(std::function<void()> callback) { callback(); }

  AbstractScreenController* ScreenController() const { return screenController; }
  void SetScreenController(AbstractScreenController* controller) { screenController = controller; }
  const std::string& GetScreenId() const { return screenId; }
  bool IsDisposed() const { return disposed; }
  void MarkDisposed() { disposed = true; }

  // A screen destroyed by anything but its controller (a scene unload, a stray Destroy) first
  // finishes the fade in flight, so its controller's queue goes on, then leaves the stack.
  void OnDestroy() final;

 protected:
  // For derived screens' own clean-up when destroyed.
  virtual void OnScreenDestroyed() {}
  // Runs the callbacks of a fade in flight.
  virtual void FinishFades() {}

 private:
  AbstractScreenController* screenController = nullptr;
  bool disposed = false;
};

}  // namespace varnok::ui
