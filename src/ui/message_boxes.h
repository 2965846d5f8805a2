// The yes/no message box, the blocking screen and the closeable screen of the service system.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/text.h"
#include "ui/animated_screen.h"
#include "ui/back_button.h"
#include "ui/menu_layer.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"

namespace varnok::ui {

// Asks a question; ok answers Yes, cancel No, the back button Back. The box does not close
// itself: the caller pops it from its closed-callback.
class YesNoMessageBox : public IAnimatedScreen {
 public:
  struct Config : TypedScreenConfig<ScreenResult> {
    std::string message;        // empty: the authored text stays
    std::string headerMessage;
  };

  LiveRef<StatefulButton> okButton;
  LiveRef<StatefulButton> cancelButton;
  LiveRef<engine::Text> headerText;
  LiveRef<engine::Text> messageText;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;
  void OnHide(bool lastTime) override;

 protected:
  void OnScreenDestroyed() override;

 private:
  void answer(const ScreenResult& result);
  void stopListening();

  std::shared_ptr<Config> config;
  BackAction backHandler;
  int okConnection = 0;
  int cancelConnection = 0;
};

// Covers the screen and swallows taps while some operation runs; it needs a full-screen image
// that takes hits.
class BlockScreen final : public IAnimatedScreen {};

// A service-system screen that closes by its close button, a tap beside it or the back button.
class CloseableScreenConfig : public ScreenConfig {
 public:
  CloseableScreenConfig() = default;
  // Closing pops `screenId` from the service system's menu layer.
  explicit CloseableScreenConfig(const std::string& screenId);

  std::function<void(bool)> OnShow;  // firstTime
  std::function<void(bool)> OnHide;  // lastTime
};

class CloseableScreen : public AutoInitScreen<CloseableScreenConfig> {
 public:
  using Config = CloseableScreenConfig;

  LiveRef<StatefulButton> closeButton;
  LiveRef<SimpleButton> clickCatcher;
  bool disableBackButton = false;

  void OnShow(bool firstTime) override;
  void OnHide(bool lastTime) override;
  // Calls the configuration's closed-callback (by default closing the screen).
  virtual void OnDefaultCloseAction();

 protected:
  void OnScreenDestroyed() override;

 private:
  void stopListening();

  BackAction backHandler;
  int closeConnection = 0;
  int catcherConnection = 0;
};

// How a yes/no box looks: its screen id, the authored texts and its two buttons' interface ids
// and captions.
// The texts are keys of the content's languages.
struct YesNoBoxLook {
  std::string screenId;
  std::string header;
  std::string message;
  std::string okId;
  std::string okCaption;
  std::string cancelId;
  std::string cancelCaption;
};

// A fading yes/no box in the house look.
ScreenTemplate MakeYesNoMessageBoxTemplate(const YesNoBoxLook& look);

// Sets `text` to `value`, or replaces the first "{0}" of its authored text with it. The label no
// longer follows a change of language: the caller's value stays.
void SetLocalizedValue(engine::Text& text, const std::string& value);

}  // namespace varnok::ui
