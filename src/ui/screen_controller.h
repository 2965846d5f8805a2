// AbstractScreenController: the screen stack of one layer. Push and pop requests wait in a queue
// and run strictly one after another: each starts only when the previous one has finished,
// including its fade. ScreenController registers itself as the controller of its layer.
//
// Two screen systems of this design run side by side, each with its own layers, screen events and
// back-button stack: the game system of all game screens and tutorials, and the service system of
// the server-save notice and the developer screens.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/logger.h"
#include "engine/core/signal.h"
#include "engine/scene/component.h"
#include "ui/screen.h"
#include "ui/screen_config.h"

namespace varnok::ui {

enum class ScreenType { None = 0, Tutorial = 1, UI_FX = 2, Menu = 3 };
enum class CommandType { Pop = 0, Push = 1 };
enum class ScreenSystem { Game = 0, Service = 1 };

struct CommandBlob {
  CommandType Type = CommandType::Push;
  ScreenTemplate Template;  // pushes
  std::string ScreenId;     // pops: the id of the screen named in the request
  std::shared_ptr<ScreenData> Data;
  std::function<void()> Callback;  // when the request has completed
};

struct ScreenStackEntry {
  IScreen* screen = nullptr;
  std::shared_ptr<ScreenData> config;
};

class AbstractScreenController : public engine::Component {
 public:
  AbstractScreenController(ScreenType type, ScreenSystem system);

  void PushScreen(ScreenTemplate screenTemplate, std::shared_ptr<ScreenData> data = nullptr);
  void PopScreen(const IScreen& screen, std::function<void()> callback = nullptr);
  void PopScreen(const std::string& screenId, std::function<void()> callback = nullptr);
  // Pops the screen on top at the time of the call; with an empty stack calls back at once.
  void PopTopScreen(std::function<void()> callback = nullptr);
  // From the top down.
  void PopAllScreens();

  std::optional<std::string> GetCurrentScreenId() const;
  IScreen* GetCurrentScreen() const { return currentScreen; }
  int ScreenCount() const { return static_cast<int>(screenStack.size()); }
  const std::vector<ScreenStackEntry>& Stack() const { return screenStack; }
  bool IsProcessing() const { return isProcessing; }
  ScreenType Type() const { return type; }
  ScreenSystem System() const { return system; }

  // After every completed push or pop.
  engine::Signal<> ScreenChanged;

  // A transition running longer than this is logged as a warning once; none: never. Debug builds
  // watch for 10 s, since a fade that never ends freezes every later request of the layer.
  std::optional<double> slowTransitionWarning;

  // Called by a screen destroyed outside a pop: drops its entry.
  void ForgetScreen(IScreen& screen);

  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void runQueue();
  void push(const ScreenTemplate& screenTemplate, const std::shared_ptr<ScreenData>& data,
            std::function<void()> next);
  void pop(const std::string& screenId, std::function<void()> next);
  // Removes the screen's stack entry; false when it has none.
  bool eraseEntry(const IScreen& screen);
  double now() const;

  ScreenType type;
  ScreenSystem system;
  Logger log;
  std::deque<CommandBlob> queuedCommands;
  IScreen* currentScreen = nullptr;
  std::vector<ScreenStackEntry> screenStack;
  bool isProcessing = false;
  // Continuations hold it weakly: a controller torn down mid-fade ignores them.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::string transitionName;
  double transitionStart = 0;
  bool transitionWarned = false;
};

// The controller of one layer of a screen system. A second live controller for the same layer
// destroys its own object.
class ScreenController : public AbstractScreenController {
 public:
  explicit ScreenController(ScreenType type, ScreenSystem system = ScreenSystem::Game)
      : AbstractScreenController(type, system) {}

  static ScreenController* TutorialInstance(ScreenSystem system = ScreenSystem::Game);
  static ScreenController* UiFxInstance(ScreenSystem system = ScreenSystem::Game);
  static ScreenController* MenuInstance(ScreenSystem system = ScreenSystem::Game);
  // None for ScreenType::None.
  static ScreenController* GetByType(ScreenType type, ScreenSystem system = ScreenSystem::Game);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  bool registered = false;
};

// The service system's controllers.
class ServiceScreenController final : public ScreenController {
 public:
  explicit ServiceScreenController(ScreenType type) : ScreenController(type, ScreenSystem::Service) {}
};

}  // namespace varnok::ui
