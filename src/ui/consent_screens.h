// The two privacy-consent screens of a first start. DSGVOScreen_v2 offers to accept everything or
// to choose; DSGVOManageScreen_v2 has a slider each for personalised ads, analytics and the age
// confirmation, an accept button enabled only while the age slider is on, a confirmation box when
// personalised ads are declined and an information box for ads and for analytics. Both close
// with a ScreenResult: the first screen `accepted` (everything) or not (choose); the management
// screen `back`, or the three choices.
//
// Without anybody to answer (a headless run without a script) the screens give the most private
// answer the flow allows, no personalised ads and no analytics, and log that they did.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/animated_screen.h"
#include "ui/back_button.h"
#include "ui/menu_layer.h"
#include "ui/screen.h"
#include "ui/stateful_button.h"
#include "ui/toggles.h"

namespace varnok::settings {
class DSGVOManager_v2;
}

namespace varnok::ui {

// Interface ids of the consent screens' buttons, sliders and message-box answers.
namespace consent_ids {
inline constexpr const char* AcceptAll = "DSGVOAcceptAll";
inline constexpr const char* ManageData = "DSGVOSettings";
inline constexpr const char* PersonalAds = "DSGVOPersonalAds";
inline constexpr const char* Analytics = "DSGVOAnalytics";
inline constexpr const char* OverAge16 = "DSGVOOverAge16";
inline constexpr const char* Accept = "DSGVOSave";
inline constexpr const char* Back = "DSGVOBack";
inline constexpr const char* InfoPersonalAds = "DSGVOInfoPersonalAds";
inline constexpr const char* InfoAnalytics = "DSGVOInfoAnalytics";
inline constexpr const char* DeclineYes = "DSGVODeclineYes";
inline constexpr const char* DeclineNo = "DSGVODeclineNo";
inline constexpr const char* InfoPersonalAdsYes = "DSGVOInfoPersonalAdsYes";
inline constexpr const char* InfoPersonalAdsNo = "DSGVOInfoPersonalAdsNo";
inline constexpr const char* InfoAnalyticsYes = "DSGVOInfoAnalyticsYes";
inline constexpr const char* InfoAnalyticsNo = "DSGVOInfoAnalyticsNo";
}  // namespace consent_ids

class DSGVOScreen_v2 final : public AutoInitScreen<TypedScreenConfig<ScreenResult>> {
 public:
  static constexpr const char* Id = "DSGVOScreen_v2";

  LiveRef<StatefulButton> AcceptButton;
  LiveRef<StatefulButton> ManageData;
  bool answerByItself = false;

  void OnShow(bool firstTime) override;
  void OnHide(bool lastTime) override;
  void FadeIn(std::function<void()> callback) override;

 protected:
  void OnScreenDestroyed() override { stopListening(); }

 private:
  void close(bool acceptedAll);
  void stopListening();

  BackAction backHandler;
  int acceptConnection = 0;
  int manageConnection = 0;
};

class DSGVOManageScreen_v2 final : public AutoInitScreen<TypedScreenConfig<ScreenResult>> {
 public:
  static constexpr const char* Id = "DSGVOManageScreen_v2";
  static constexpr const char* ConfirmDeclinePersonalScreen = "ConfirmDeclinePersonalScreen";
  static constexpr const char* InfoPersonalScreen = "InfoPersonalScreen";
  static constexpr const char* InfoAnalyticsScreen = "InfoAnalyticsScreen";

  explicit DSGVOManageScreen_v2(settings::DSGVOManager_v2& consent) : consent(consent) {}

  LiveRef<SliderToggleButton> personalAds;
  LiveRef<SliderToggleButton> analytics;
  LiveRef<SliderToggleButton> overAge16;
  LiveRef<StatefulButton> accept;
  LiveRef<StatefulButton> back;
  LiveRef<StatefulButton> infoPersonalAds;
  LiveRef<StatefulButton> infoAnalytics;
  bool answerByItself = false;

  void OnShow(bool firstTime) override;
  void OnHide(bool lastTime) override;
  void FadeIn(std::function<void()> callback) override;
  // The accept button follows the age slider.
  void OnUpdate() override;

 protected:
  void OnScreenDestroyed() override { stopListening(); }

 private:
  void onAccept();
  void askAboutPersonalAds();
  void showInfo(const char* screenId, SliderToggleButton* slider, bool personalAdsInfo);
  void confirm();
  void close(const ScreenResult& result);
  void stopListening();

  settings::DSGVOManager_v2& consent;
  BackAction backHandler;
  std::vector<std::pair<LiveRef<StatefulButton>, int>> connections;
};

ScreenTemplate DSGVOScreenTemplate(bool answerByItself);
ScreenTemplate DSGVOManageScreenTemplate(settings::DSGVOManager_v2& consent, bool answerByItself);
// The three message boxes of the management screen, by their screen ids.
ScreenTemplate ConsentBoxTemplate(const std::string& screenId);

}  // namespace varnok::ui
