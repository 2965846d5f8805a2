/*
 * Keeps actions as shared handles, so duplicates are detected by pointer and not by what they do.
 */
#include "ui/callback_list.h"

#include <algorithm>
#include <utility>

namespace varnok::ui {

void CallbackList::Add(std::shared_ptr<Action> action) {
  if (!action || !*action) return;
  if (std::find(actions.begin(), actions.end(), action) != actions.end()) return;
  actions.push_back(std::move(action));
}

void CallbackList::Add(Action action) {
  if (!action) return;
  Add(std::make_shared<Action>(std::move(action)));
}

void CallbackList::Call() {
  // Emptied first, so an Add from a running action cannot invalidate the loop.
  const auto taken = std::exchange(actions, {});
  for (const auto& action : taken) (*action)();
}

}  // namespace varnok::ui
