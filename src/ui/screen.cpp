/*
 * Tears down a destroyed screen: derived clean-up, pending fade callbacks, then its stack entry.
 */
#include "ui/screen.h"

#include "ui/screen_controller.h"

namespace varnok::ui {

void IScreen::OnDestroy() {
  OnScreenDestroyed();
  FinishFades();
  if (screenController != nullptr) screenController->ForgetScreen(*this);
}

}  // namespace varnok::ui
