// What the boot sequence and the lifecycle ask of the tutorials: whether one is running, and
// resetting the user-interface gating. The tutorial context replaces the stand-in.
#pragma once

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
  void ResetUIGating() override { ++resets; }

  bool active = false;
  int resets = 0;
};

}  // namespace varnok::tutorial
