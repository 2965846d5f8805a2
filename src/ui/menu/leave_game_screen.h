// Asks whether to leave the game: the leave button closes with true; the stay button, a tap
// outside and the back button close with false.
#pragma once

#include <memory>

#include "ui/live_ref.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"
#include "ui/tower/tower_screens.h"

namespace varnok::ui {

class LeaveGameScreen final : public TowerScreen {
 public:
  static constexpr const char* Id = "LeaveGameScreen";
  static constexpr const char* LeaveButtonId = "LeaveGameLeave";
  static constexpr const char* StayButtonId = "LeaveGameStay";
  static constexpr const char* OutsideId = "LeaveGameOutside";

  LiveRef<StatefulButton> leaveButton;
  LiveRef<StatefulButton> stayButton;
  LiveRef<SimpleButton> outside;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;

 protected:
  void onBack() override { answer(false); }

 private:
  void answer(bool leave);

  std::shared_ptr<TypedScreenConfig<bool>> config;
};

ScreenTemplate LeaveGameScreenTemplate();

}  // namespace varnok::ui
