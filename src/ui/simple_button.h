// SimpleButton: a plain clickable button without states or pressed looks; it raises Clicked for
// every tap the tutorial allows.
#pragma once

#include "engine/core/signal.h"
#include "ui/button_base.h"

namespace varnok::ui {

class SimpleButton : public ButtonBase {
 public:
  explicit SimpleButton(std::string idPrefix = "") : ButtonBase(std::move(idPrefix)) {}

  engine::Signal<SimpleButton&> Clicked;

 protected:
  void HandleTap() override {
    if (!TutorialAllows()) return;
    UIManager::Instance().NotifyButtonClicked(InterfaceId());
    Clicked.Emit(*this);
  }
};

}  // namespace varnok::ui
