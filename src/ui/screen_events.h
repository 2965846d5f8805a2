// ScreenControllerEvents: the process-wide report of every push and pop of one screen system, by
// screen id, with a timer per open screen so that closing it reports how long it was open.
// Timers are keyed by screen id: a screen pushed twice without a pop keeps one timer.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "ui/screen_controller.h"

namespace varnok::ui {

struct ScreenTimingEntry {
  std::string name;        // the screen object's name
  std::string instanceId;  // a new GUID text per opening
  float duration = 0;      // seconds
};

class ScreenControllerEvents {
 public:
  static ScreenControllerEvents& Instance(ScreenSystem system = ScreenSystem::Game);

  void NotifyPush(const std::string& screenId, const std::string& name);
  void NotifyPop(const std::string& screenId);
  std::vector<ScreenTimingEntry> GetAllScreenTimings() const;
  // The first object name seen per screen id.
  const std::map<std::string, std::string>& ScreenIdLookup() const { return screenIdLookup; }
  // Adds a frame's seconds to every open timer; the engine's frame drives it.
  void Tick(double seconds);

  engine::Signal<const std::string&> ScreenPopped;
  // After a screen finished fading in (the name is spelled so).
  engine::Signal<const std::string&> SceenPushed;
  engine::Signal<const std::string&, const std::string&, float> ScreenTiming;

  // Forgets names and open timers; for tests that start a fresh process state.
  void Reset();

 private:
  explicit ScreenControllerEvents(ScreenSystem system) : system(system) {}
  void ensureTicking() const;

  ScreenSystem system;
  std::map<std::string, std::string> screenIdLookup;
  std::map<std::string, ScreenTimingEntry> screenTimers;
};

}  // namespace varnok::ui
