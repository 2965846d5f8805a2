// A headless engine with a UI system on a 540 x 960 surface, a menu layer, and a probe screen
// whose hooks and fades the tests follow.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/host/headless_host.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "support/log_capture.h"
#include "ui/back_button.h"
#include "ui/message_boxes.h"
#include "ui/screen_controller.h"
#include "ui/screen_events.h"

namespace varnok::ui::testing {

// Disconnects at the end of the scope: the process-wide hubs outlive every test.
template <class... Args>
class Listening {
 public:
  Listening(engine::Signal<Args...>& signal, std::function<void(Args...)> listener)
      : signal(signal), id(signal.Connect(std::move(listener))) {}
  ~Listening() { signal.Disconnect(id); }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

 private:
  engine::Signal<Args...>& signal;
  int id;
};

// Records its hooks as "id.Hook(arg)" lines.
class ProbeScreen final : public AnimatorScreen {
 public:
  explicit ProbeScreen(std::vector<std::string>& journal) : journal(journal) {}
  void Init(const std::shared_ptr<ScreenData>&) override { note("Init"); }
  void OnShow(bool firstTime) override { note(std::string("OnShow(") + (firstTime ? "true" : "false") + ")"); }
  void OnHide(bool lastTime) override { note(std::string("OnHide(") + (lastTime ? "true" : "false") + ")"); }

 private:
  void note(const std::string& hook) { journal.push_back(GetScreenId() + "." + hook); }
  std::vector<std::string>& journal;
};

// States "In" and "Out" of `seconds` each; with `endEvent` they raise the fade event from their
// last frame, `loop` makes them play forever.
inline std::shared_ptr<const engine::AnimatorController> FadeStates(float seconds, bool endEvent = true,
                                                                   bool loop = false) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState({"Idle", nullptr, 1, ""});
  for (const char* name : {"In", "Out"}) {
    auto clip = std::make_shared<engine::AnimationClip>(name, seconds, loop);
    clip->AddTrack("", engine::AnimProperty::Alpha, {{0, 0}, {seconds, 1}});
    if (endEvent) clip->AddEvent(seconds, std::string(AnimatorScreen::FadeEvent));
    controller->AddState({name, clip, 1, ""});
  }
  return controller;
}

// A plain yes/no box: "YesNoMessageBox" with the buttons "YesNoOk" and "YesNoCancel".
inline ScreenTemplate YesNoBoxTemplate() {
  return MakeYesNoMessageBoxTemplate({"YesNoMessageBox", "{0}", "{0}", "YesNoOk", "Yes", "YesNoCancel", "No"});
}

struct ProbeOptions {
  float fadeSeconds = 0.5f;
  bool endEvent = true;
  bool loop = false;
  bool fade = true;               // false: empty state names
  bool animatorOnChild = false;   // the animator on a child object "Animated"
};

struct UiFixture {
  UiFixture() : ui(host.GetEngine()) {
    host.GetEngine().SetSurfaceSize(540, 960);
    ScreenControllerEvents::Instance(ScreenSystem::Game).Reset();
    ScreenControllerEvents::Instance(ScreenSystem::Service).Reset();
    BackButtonStack::Instance(ScreenSystem::Game).Reset();
    auto& layer = host.GetWorld().Create("MenuScreens");
    layer.Add<engine::Canvas>();
    menu = &layer.Add<ScreenController>(ScreenType::Menu);
  }

  ScreenTemplate Probe(const std::string& id, ProbeOptions options = {}) {
    return {id, id + "Object", [this, options](engine::GameObject& root) -> IScreen& {
              auto& screen = root.Add<ProbeScreen>(journal);
              if (options.fade) {
                auto* animated = &root;
                if (options.animatorOnChild) animated = &root.GetWorld().Create("Animated", &root);
                auto& animator =
                    animated->Add<engine::Animator>(FadeStates(options.fadeSeconds, options.endEvent, options.loop));
                screen.animator = &animator;
                screen.fadeIn = "In";
                screen.fadeOut = "Out";
              }
              return screen;
            }};
  }

  std::vector<std::string> StackIds() const {
    std::vector<std::string> ids;
    for (const auto& entry : menu->Stack()) ids.push_back(entry.screen->GetScreenId());
    return ids;
  }

  varnok::testing::LogCapture log;
  engine::HeadlessHost host;
  engine::UiSystem ui;
  ScreenController* menu = nullptr;
  std::vector<std::string> journal;
};

}  // namespace varnok::ui::testing
