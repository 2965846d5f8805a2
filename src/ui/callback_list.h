// CallbackList: a one-shot list of actions. Calling it takes the actions added so far and runs
// them in order; actions added while they run wait for the next call.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace varnok::ui {

class CallbackList {
 public:
  using Action = std::function<void()>;

  // Ignores an empty action and one added already (the same handle).
  void Add(std::shared_ptr<Action> action);
  // Wraps a plain action in a handle of its own.
  void Add(Action action);
  void Call();

  bool Empty() const { return actions.empty(); }

 private:
  std::vector<std::shared_ptr<Action>> actions;
};

}  // namespace varnok::ui
