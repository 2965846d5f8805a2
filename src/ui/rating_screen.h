// RatingScreen: the prompt to rate the game in its store. The rate button opens the store page
// and records the rating; the close button, disabled for the first `closeWait` seconds, dismisses
// it; the back key and taps beside the panel do nothing.
#pragma once

#include <functional>
#include <string>

#include "ui/animated_screen.h"
#include "ui/back_button.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"

namespace varnok::engine {
class UrlOpener;
}

namespace varnok::settings {
class RatingPrompt;
}

namespace varnok::ui {

struct RatingScreenConfig : TypedScreenConfig<bool> {
  std::string storeLink;
  engine::UrlOpener* urlOpener = nullptr;
  settings::RatingPrompt* prompt = nullptr;
  // The telemetry events "RatingAccept" and "RatingDismiss".
  std::function<void(const std::string& name)> trackEvent;
};

class RatingScreen final : public AutoInitScreen<RatingScreenConfig> {
 public:
  static constexpr const char* Id = "RatingScreen";
  static constexpr const char* RateButtonId = "RatingRate";
  static constexpr const char* CloseButtonId = "RatingClose";
  static constexpr const char* ClickCatcherId = "RatingClickCatcher";

  LiveRef<StatefulButton> rateButton;
  LiveRef<StatefulButton> closeButton;
  LiveRef<SimpleButton> clickCatcher;
  float closeWait = 3;
  // Seconds left before the close button is enabled.
  float canClose = 0;

  void OnShow(bool firstTime) override;
  void OnHide(bool lastTime) override;
  void OnUpdate() override;

 protected:
  void OnScreenDestroyed() override { stopListening(); }

 private:
  void rate();
  void dismiss();
  void track(const std::string& name) const;
  void close();
  void stopListening();

  BackAction backHandler;
  int rateConnection = 0;
  int closeConnection = 0;
  int catcherConnection = 0;
};

ScreenTemplate RatingScreenTemplate(float closeWait);

}  // namespace varnok::ui
