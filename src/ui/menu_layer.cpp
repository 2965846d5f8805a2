/*
 * Keeps pushed screen ids on a stack, newest last, and answers a closed-callback during the push
 * itself.
 */
#include "ui/menu_layer.h"

#include "engine/core/logger.h"

namespace varnok::ui {

std::string StandInMenuLayer::GetCurrentScreenId() const {
  return stack.empty() ? std::string() : stack.back();
}

void StandInMenuLayer::PushScreen(const std::string& screenId,
                                  std::function<void(const ScreenResult&)> closed) {
  static const Logger log("UIManager");
  stack.push_back(screenId);
  log.Info("Pushed screen " + screenId);
  // The id stays on the stack until PopScreen, whatever the callback is told.
  if (closed) closed(ScreenResult{true, false, true, true, true});
}

void StandInMenuLayer::PopScreen() {
  if (!stack.empty()) stack.pop_back();
}

}  // namespace varnok::ui
