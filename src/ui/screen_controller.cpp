/*
 * Runs screen pushes and pops one at a time from a queue and keeps the stack of open screens. A
 * request appends a command and calls runQueue; push or pop does the work and, once the fade calls
 * back, calls next, which runs the request's callback and starts the following command. Fade
 * callbacks hold a weak token to alive, so they do nothing after the controller is destroyed.
 * ScreenController adds a static table that holds one controller per system and layer.
 */
#include "ui/screen_controller.h"

#include <algorithm>
#include <array>
#include <exception>

#include "engine/scene/world.h"
#include "ui/screen_events.h"

namespace varnok::ui {
namespace {

#ifdef NDEBUG
// Without a value OnUpdate returns early, so release builds start with the slow-fade warning off.
constexpr std::optional<double> DefaultSlowTransitionWarning = std::nullopt;
#else
constexpr std::optional<double> DefaultSlowTransitionWarning = 10.0;
#endif

std::string typeName(ScreenType type) {
  switch (type) {
    case ScreenType::None: return "None";
    case ScreenType::Tutorial: return "Tutorial";
    case ScreenType::UI_FX: return "UI_FX";
    case ScreenType::Menu: return "Menu";
  }
  return "None";
}

// One slot per system and layer.
std::array<std::array<ScreenController*, 4>, 2> layerSlots{};

ScreenController*& slotOf(ScreenType type, ScreenSystem system) {
  // The enum values are the indices, so a new system or layer needs a larger table.
  return layerSlots[static_cast<int>(system)][static_cast<int>(type)];
}

}  // namespace

AbstractScreenController::AbstractScreenController(ScreenType type, ScreenSystem system)
    : slowTransitionWarning(DefaultSlowTransitionWarning),
      type(type),
      system(system),
      log("ScreenController") {}

void AbstractScreenController::PushScreen(ScreenTemplate screenTemplate,
                                          std::shared_ptr<ScreenData> data) {
  queuedCommands.push_back({CommandType::Push, std::move(screenTemplate), {}, std::move(data), nullptr});
  runQueue();
}

void AbstractScreenController::PopScreen(const IScreen& screen, std::function<void()> callback) {
  PopScreen(screen.GetScreenId(), std::move(callback));
}

void AbstractScreenController::PopScreen(const std::string& screenId, std::function<void()> callback) {
  queuedCommands.push_back({CommandType::Pop, {}, screenId, nullptr, std::move(callback)});
  runQueue();
}

void AbstractScreenController::PopTopScreen(std::function<void()> callback) {
  // The top is chosen when this is called, not when the pop runs, so two calls during one fade
  // both queue the same id.
  if (screenStack.empty()) {
    if (callback) callback();
    return;
  }
  PopScreen(*screenStack.back().screen, std::move(callback));
}

// Covers only the screens on the stack now. A push already waiting in the queue runs before these
// pops, and its screen stays unless it shares an id with one of them.
void AbstractScreenController::PopAllScreens() {
  // Ids first: the stack may change while the requests run.
  std::vector<std::string> ids;
  for (auto it = screenStack.rbegin(); it != screenStack.rend(); ++it) ids.push_back(it->screen->GetScreenId());
  for (const auto& id : ids) PopScreen(id);
}

std::optional<std::string> AbstractScreenController::GetCurrentScreenId() const {
  if (currentScreen == nullptr) return std::nullopt;
  return currentScreen->GetScreenId();
}

void AbstractScreenController::runQueue() {
  // A request made during a transition just waits in the queue until next calls this again. After
  // OnDestroy alive is empty and nothing more starts.
  if (isProcessing || queuedCommands.empty() || !alive) return;
  isProcessing = true;
  CommandBlob command = std::move(queuedCommands.front());
  queuedCommands.pop_front();
  transitionName = (command.Type == CommandType::Push ? "push of " + command.Template.screenId
                                                      : "pop of " + command.ScreenId);
  transitionStart = now();
  transitionWarned = false;

  std::weak_ptr<bool> token = alive;
  auto next = [this, token, callback = std::move(command.Callback)] {
    if (token.expired()) return;
    // Cleared before the callback, so a request made inside it can start the queue itself; the
    // runQueue below then returns if that transition is still fading.
    isProcessing = false;
    if (callback) callback();
    runQueue();
  };
  if (command.Type == CommandType::Push) {
    push(command.Template, command.Data, std::move(next));
  } else {
    pop(command.ScreenId, std::move(next));
  }
}

void AbstractScreenController::push(const ScreenTemplate& screenTemplate,
                                    const std::shared_ptr<ScreenData>& data,
                                    std::function<void()> next) {
  // Pushing the id that is already current completes at once and drops the new data. The same id
  // lower in the stack does not prevent a push.
  if (currentScreen != nullptr && currentScreen->GetScreenId() == screenTemplate.screenId) {
    next();
    return;
  }
  if (currentScreen != nullptr) currentScreen->OnHide(false);

  auto& root = GetWorld().Create(screenTemplate.name, &Object());
  IScreen* screen = nullptr;
  try {
    screen = &screenTemplate.build(root);
    screen->screenId = screenTemplate.screenId;
    screen->SetScreenController(this);
    screen->Init(data);
  } catch (const std::exception& e) {
    // A template that cannot be built must not stop the layer: the request completes empty.
    log.Error("Cannot push screen " + screenTemplate.screenId + ": " + e.what());
    // Non-null here means build returned and a later step, such as Init, threw. The OnShow(false)
    // below undoes the OnHide(false) given to the covered screen.
    if (screen != nullptr) screen->SetScreenController(nullptr);
    root.Destroy();
    if (currentScreen != nullptr) currentScreen->OnShow(false);
    next();
    return;
  }
  currentScreen = screen;
  screenStack.push_back({screen, data});
  screen->OnShow(true);

  std::weak_ptr<bool> token = alive;
  // Copied now because the fade callback may run while the screen is being destroyed.
  const std::string id = screen->GetScreenId();
  const std::string name = root.Name();
  screen->FadeIn([this, token, id, name, next = std::move(next)] {
    if (token.expired()) return;
    ScreenChanged.Emit();
    ScreenControllerEvents::Instance(system).NotifyPush(id, name);
    next();
  });
}

void AbstractScreenController::pop(const std::string& screenId, std::function<void()> next) {
  // Searches from the top, so with A, B, A on the stack a pop of A takes the upper one.
  const auto found = std::find_if(screenStack.rbegin(), screenStack.rend(),
                                  [&](const auto& entry) { return entry.screen->GetScreenId() == screenId; });
  if (found == screenStack.rend()) {
    next();
    return;
  }
  IScreen* screen = found->screen;
  const bool wasTop = found == screenStack.rbegin();
  screen->MarkDisposed();

  std::weak_ptr<bool> token = alive;
  screen->FadeOut([this, token, screen, wasTop, screenId, next = std::move(next)] {
    if (token.expired()) return;
    // False when ForgetScreen has already removed the entry; the request still completes.
    // Otherwise the entry and the controller link go before Destroy, so the screen's OnDestroy
    // does not call back into ForgetScreen.
    if (eraseEntry(*screen)) {
      screen->OnHide(true);
      screen->SetScreenController(nullptr);
      screen->Object().Destroy();
    }
    if (screenStack.empty()) {
      // With A, B, C open, popping C shows B again, while popping B leaves C current and calls no
      // OnShow. The comparison with currentScreen avoids a second OnShow where ForgetScreen has
      // already uncovered the screen below.
      currentScreen = nullptr;
    } else if (wasTop && currentScreen != screenStack.back().screen) {
      currentScreen = screenStack.back().screen;
      currentScreen->OnShow(false);
    }
    ScreenChanged.Emit();
    ScreenControllerEvents::Instance(system).NotifyPop(screenId);
    next();
  });
}

bool AbstractScreenController::eraseEntry(const IScreen& screen) {
  const auto entry = std::find_if(screenStack.begin(), screenStack.end(),
                                  [&](const auto& e) { return e.screen == &screen; });
  if (entry == screenStack.end()) return false;
  screenStack.erase(entry);
  return true;
}

// Reached from IScreen::OnDestroy for a screen that still has its controller. It shows the screen
// below if the lost one was current, but sends neither ScreenChanged nor a pop event.
void AbstractScreenController::ForgetScreen(IScreen& screen) {
  if (!eraseEntry(screen)) return;
  if (currentScreen != &screen) return;
  currentScreen = screenStack.empty() ? nullptr : screenStack.back().screen;
  if (currentScreen != nullptr && alive) currentScreen->OnShow(false);
}

void AbstractScreenController::OnUpdate() {
  // Warns at most once per transition, and only reports: the queue goes on waiting for the fade.
  if (!isProcessing || transitionWarned || !slowTransitionWarning) return;
  const double elapsed = now() - transitionStart;
  if (elapsed > *slowTransitionWarning) {
    transitionWarned = true;
    log.Warn("The " + transitionName + " on the " + typeName(type) + " layer has waited " +
             std::to_string(static_cast<int>(elapsed)) + " s for its fade.");
  }
}

void AbstractScreenController::OnDestroy() {
  // Expires the token first, so fade callbacks still in flight return early. Screens are then
  // detached so that their own OnDestroy does not reach this controller.
  alive.reset();
  queuedCommands.clear();
  for (auto& entry : screenStack) entry.screen->SetScreenController(nullptr);
  screenStack.clear();
  currentScreen = nullptr;
}

double AbstractScreenController::now() const { return GetWorld().Time().realtime; }

ScreenController* ScreenController::TutorialInstance(ScreenSystem system) {
  return GetByType(ScreenType::Tutorial, system);
}
ScreenController* ScreenController::UiFxInstance(ScreenSystem system) {
  return GetByType(ScreenType::UI_FX, system);
}
ScreenController* ScreenController::MenuInstance(ScreenSystem system) {
  return GetByType(ScreenType::Menu, system);
}

ScreenController* ScreenController::GetByType(ScreenType type, ScreenSystem system) {
  if (type == ScreenType::None) return nullptr;
  return slotOf(type, system);
}

void ScreenController::OnCreate() {
  if (Type() == ScreenType::None) return;
  auto*& slot = slotOf(Type(), System());
  // A holder whose object is no longer alive may be replaced before its OnDestroy has run. A
  // rejected newcomer keeps registered false.
  if (slot != nullptr && slot != this && slot->Object().IsAlive()) {
    Object().Destroy();
    return;
  }
  slot = this;
  registered = true;
}

void ScreenController::OnDestroy() {
  AbstractScreenController::OnDestroy();
  auto*& slot = slotOf(Type(), System());
  // Both tests matter: a rejected controller never owned the slot, and a replaced one must not
  // clear its successor's entry.
  if (registered && slot == this) slot = nullptr;
}

}  // namespace varnok::ui
