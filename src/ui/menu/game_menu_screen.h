// The game menu: the player's handle, the device settings as switches (each stored and applied at
// once), the frame-rate level, the language, support, rating and social links, the legal links and
// the version line. Close button, back button and a tap outside close it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/text.h"
#include "settings/local_settings_manager.h"
#include "ui/live_ref.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"
#include "ui/tower/tower_screens.h"

namespace varnok::ui {

class GameMenuScreen final : public TowerScreen {
 public:
  static constexpr const char* Id = "GameMenuScreen";
  static constexpr const char* CloseButtonId = "MenuClose";
  static constexpr const char* OutsideId = "MenuOutside";
  static constexpr const char* MusicButtonId = "MenuMusic";
  static constexpr const char* SoundButtonId = "MenuSound";
  static constexpr const char* VibrationButtonId = "MenuVibration";
  static constexpr const char* FloatingTextsButtonId = "MenuFloatingTexts";
  static constexpr const char* SleepButtonId = "MenuSleep";
  static constexpr const char* FrameRateButtonId = "MenuFrameRate";
  static constexpr const char* LanguageButtonId = "MenuLanguage";
  static constexpr const char* SupportButtonId = "MenuSupport";
  static constexpr const char* RateButtonId = "MenuRate";
  static constexpr const char* FacebookButtonId = "MenuFacebook";
  static constexpr const char* TermsButtonId = "MenuTerms";
  static constexpr const char* PrivacyButtonId = "MenuPrivacy";

  struct Config : ScreenConfig {
    settings::LocalSettingsManager* Settings = nullptr;
    // Puts the stored settings into force (audio, vibration, screen sleep, frame rate).
    std::function<void()> ApplySettings;
    std::string PlayerHandle;
    std::function<void(const std::string& url)> OpenUrl;
    // A link button is hidden while its link is empty.
    std::string StoreLink;
    std::string FacebookLink;
    std::string TermsLink;
    std::string PrivacyLink;
    // Hidden when empty.
    std::function<void()> ShowSupport;
    std::function<void()> ShowLanguageSelection;
    // Read every frame.
    std::function<std::string()> VersionLine;
  };

  LiveRef<engine::Text> handleText;
  LiveRef<engine::Text> versionText;
  LiveRef<StatefulButton> musicButton;
  LiveRef<StatefulButton> soundButton;
  LiveRef<StatefulButton> vibrationButton;
  LiveRef<StatefulButton> floatingTextsButton;
  LiveRef<StatefulButton> sleepButton;
  LiveRef<StatefulButton> frameRateButton;
  LiveRef<StatefulButton> languageButton;
  LiveRef<StatefulButton> supportButton;
  LiveRef<StatefulButton> rateButton;
  LiveRef<StatefulButton> facebookButton;
  LiveRef<StatefulButton> termsButton;
  LiveRef<StatefulButton> privacyButton;
  LiveRef<StatefulButton> closeButton;
  LiveRef<SimpleButton> outside;
  ObjectRef panel;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;
  void OnUpdate() override;

 protected:
  void onBack() override { close(); }

 private:
  // Changes one stored setting and puts the settings into force.
  void change(const std::function<void(settings::LocalSettingsManager&)>& edit);
  void showSwitches();
  void wireLink(LiveRef<StatefulButton>& button, const std::string& link);
  void closeUpHiddenButtons();
  void close();

  std::shared_ptr<Config> config;
};

ScreenTemplate GameMenuScreenTemplate();

}  // namespace varnok::ui
