// The demonstration screen the tower scene shows until the tower view exists: a faded-in panel
// with a label and two buttons; one counts taps, the other asks a yes/no question on top.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/text.h"
#include "ui/animated_screen.h"
#include "ui/message_boxes.h"
#include "ui/screen.h"
#include "ui/stateful_button.h"

namespace varnok::ui {

class DemoScreen final : public AnimatorScreen {
 public:
  static constexpr const char* Id = "DemoScreen";
  static constexpr const char* TapButtonId = "DemoTap";
  static constexpr const char* AskButtonId = "DemoAsk";

  StatefulButton* tapButton = nullptr;
  StatefulButton* askButton = nullptr;
  engine::Text* status = nullptr;

  int Taps() const { return taps; }

  void OnShow(bool firstTime) override;

 private:
  int taps = 0;
};

ScreenTemplate DemoScreenTemplate();
// The yes/no box the demonstration asks with; its buttons are "YesNoOk" and "YesNoCancel".
ScreenTemplate YesNoMessageBoxTemplate();

// Pushes the demonstration screen on the menu layer when the scene starts.
class DemoScreenStarter final : public engine::Component {
 public:
  void OnStart() override;
};

}  // namespace varnok::ui
