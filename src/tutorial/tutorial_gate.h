// What the boot sequence and the lifecycle ask of the tutorials: whether one is running, and
// resetting the user-interface gating. Until a tutorial context runs scripts, the stand-in says
// none runs; its reset clears the real gating all the same.
#pragma once

#include "tutorial/tutorial_ui_manager.h"

namespace varnok::tutorial {

class ITutorialGate {
 public:
  virtual ~ITutorialGate() = default;
  virtual bool TutorialIsActive() const = 0;
  virtual void ResetUIGating() = 0;
};

class StandInTutorialGate final : public ITutorialGate {
 public:
  bool TutorialIsActive() const override { return active; }
  void ResetUIGating() override {
    ++resets;
    TutorialUIManager::Instance().Reset();
  }

  bool active = false;
  int resets = 0;
};

}  // namespace varnok::tutorial
