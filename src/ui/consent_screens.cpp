/*
 * Builds the consent screens and turns what the user taps into one ScreenResult for the config's
 * closed callback. Each screen connects its buttons and back handler on the first show and drops
 * them on the last hide or on destruction. On the management screen the sliders hold the working
 * copy of the answer: they are filled from the consent manager, changed by the user or by a
 * message box, and read together in confirm. The final choices leave through the result alone;
 * what is written to the manager here are the answers to the message boxes.
 */
#include "ui/consent_screens.h"

#include "engine/core/logger.h"
#include "engine/ui/ui_rect.h"
#include "settings/dsgvo_manager.h"
#include "ui/message_boxes.h"
#include "ui/screen_controller.h"
#include "ui/screen_kit.h"

namespace varnok::ui {
namespace {

namespace ids = consent_ids;
using settings::FlowState;

const Logger& log() {
  static const Logger logger("Consent");
  return logger;
}

constexpr engine::Color SliderOn{92, 186, 120, 255};
constexpr engine::Color SliderOff = kit::Muted;

// Acceptance is tested first, so it wins over `back`; a result with neither flag is a Decline.
FlowState flowStateOf(const ScreenResult& answer) {
  if (answer.accepted) return FlowState::Accept;
  return answer.back ? FlowState::Back : FlowState::Decline;
}

// A labelled switch; the track's colour shows its state.
SliderToggleButton& addSlider(engine::GameObject& parent, const std::string& interfaceId,
                              std::string_view captionKey, float y) {
  kit::AddLocalizedLabel(parent, interfaceId + "Label", captionKey, {-60, y}, {300, 56}, 20);
  auto& object = parent.GetWorld().Create(interfaceId, &parent);
  auto& rect = object.Add<engine::UiRect>();
  rect.SetAnchored({0.5f, 0.5f}, {150, y}, {96, 48});
  rect.interfaceId = interfaceId;
  auto& track = object.Add<engine::Image>(SliderOff, 24);
  auto& slider = object.Add<SliderToggleButton>();
  // The track starts in the off colour, and from here on Toggeled recolours it with the state it
  // passes.
  slider.Toggeled.Connect([&track](bool on) { track.color = on ? SliderOn : SliderOff; });
  return slider;
}

}  // namespace

void DSGVOScreen_v2::OnShow(bool firstTime) {
  // Connecting on the first show only keeps a later show from adding second handlers to the same
  // buttons.
  if (!firstTime) return;
  // The consent cannot be skipped: the back key does nothing here.
  backHandler = MakeBackAction([] {});
  // The empty action still has to be registered: with no screen handler at all, the key would go
  // to the handlers of the scene's context.
  BackButtonStack::Instance().AddCallback(backHandler);
  if (auto* button = AcceptButton.Get()) {
    acceptConnection = button->Clicked.Connect([this](StatefulButton&) { close(true); });
  }
  if (auto* button = ManageData.Get()) {
    manageConnection = button->Clicked.Connect([this](StatefulButton&) { close(false); });
  }
}

void DSGVOScreen_v2::OnHide(bool lastTime) {
  if (lastTime) stopListening();
}

void DSGVOScreen_v2::FadeIn(std::function<void()> callback) {
  // The caller's callback runs before the automatic answer, so the caller hears that the fade has
  // ended before it is asked to close the screen. The answer is the "choose" one, since accepting
  // everything would not be the private choice.
  AutoInitScreen::FadeIn([this, callback = std::move(callback)] {
    callback();
    if (answerByItself) close(false);
  });
}

void DSGVOScreen_v2::close(bool acceptedAll) {
  if (config) config->CallClosedCallback(acceptedAll ? ScreenResult::Yes() : ScreenResult::No());
}

// Both the last hide and the destruction lead here, so it can run twice; the ids are zeroed after
// the first run.
void DSGVOScreen_v2::stopListening() {
  BackButtonStack::Instance().RemoveCallback(backHandler);
  if (auto* button = AcceptButton.Get()) button->Clicked.Disconnect(acceptConnection);
  if (auto* button = ManageData.Get()) button->Clicked.Disconnect(manageConnection);
  acceptConnection = manageConnection = 0;
}

void DSGVOManageScreen_v2::OnShow(bool firstTime) {
  if (!firstTime) return;
  backHandler = MakeBackAction([this] { close(ScreenResult::Back()); });
  BackButtonStack::Instance().AddCallback(backHandler);
  // Filled on the first show only, so a later show keeps what the user has changed since.
  if (auto* slider = personalAds.Get()) slider->SetState(consent.AcceptedPersonalAds());
  if (auto* slider = analytics.Get()) slider->SetState(consent.AcceptedAnalytics());
  if (auto* slider = overAge16.Get()) slider->SetState(consent.AcceptedAge());
  const auto connect = [this](StatefulButton* button, std::function<void()> action) {
    if (button == nullptr) return;
    // The button is stored as a LiveRef beside its connection id, so stopListening can skip one
    // that no longer exists.
    connections.emplace_back(button, button->Clicked.Connect([action](StatefulButton&) { action(); }));
  };
  connect(accept.Get(), [this] { onAccept(); });
  connect(back.Get(), [this] { close(ScreenResult::Back()); });
  connect(infoPersonalAds.Get(), [this] { showInfo(InfoPersonalScreen, personalAds.Get(), true); });
  connect(infoAnalytics.Get(), [this] { showInfo(InfoAnalyticsScreen, analytics.Get(), false); });
}

void DSGVOManageScreen_v2::OnHide(bool lastTime) {
  if (lastTime) stopListening();
}

void DSGVOManageScreen_v2::stopListening() {
  BackButtonStack::Instance().RemoveCallback(backHandler);
  for (auto& [button, id] : connections) {
    if (auto* live = button.Get()) live->Clicked.Disconnect(id);
  }
  connections.clear();
}

void DSGVOManageScreen_v2::FadeIn(std::function<void()> callback) {
  AutoInitScreen::FadeIn([this, callback = std::move(callback)] {
    callback();
    if (!answerByItself) return;
    // The flow cannot go on without the age confirmation; everything optional stays off.
    log().Info("Nobody to answer the consent screens: no personalised ads, no analytics.");
    // This goes straight to close and past onAccept, so no box asking about personalised ads opens
    // with nobody there to answer it.
    close({.back = false, .personalAds = false, .analytics = false, .overAge16 = true});
  });
}

void DSGVOManageScreen_v2::OnUpdate() {
  auto* button = accept.Get();
  const auto* age = overAge16.Get();
  // Comparing the states on each update catches a slider changed by a tap as well as by SetState,
  // and calls SetState on the button only when the two differ.
  if (button != nullptr && age != nullptr && button->State() != age->State()) button->SetState(age->State());
}

void DSGVOManageScreen_v2::onAccept() {
  const auto* age = overAge16.Get();
  // The age is checked here too, because the button follows the slider only at the next update and
  // a tap may come before it.
  if (age == nullptr || !age->State()) return;
  const auto* ads = personalAds.Get();
  // A missing ads slider counts as declined and leads to the question as well.
  if (ads != nullptr && ads->State()) {
    confirm();
  } else {
    askAboutPersonalAds();
  }
}

// Each box is popped before its answer is acted on, so that the answer never closes the box's
// pop in the same queue turn as a pop of this screen.
void DSGVOManageScreen_v2::askAboutPersonalAds() {
  auto config = std::make_shared<YesNoMessageBox::Config>();
  config->ClosedCallback = [this](const ScreenResult& answer) {
    ScreenController()->PopScreen(ConfirmDeclinePersonalScreen, [this, answer] {
      // The manager hears the answer in all three cases. Back then stays on this screen with the
      // sliders untouched, a yes turns the ads slider on before confirm reads it, and a no
      // confirms with ads still off.
      consent.SetAreYouSurePersonalAds(flowStateOf(answer));
      if (answer.back) return;
      if (answer.accepted) {
        if (auto* slider = personalAds.Get()) slider->SetState(true);
      }
      confirm();
    });
  };
  ScreenController()->PushScreen(ConsentBoxTemplate(ConfirmDeclinePersonalScreen), config);
}

// `personalAdsInfo` selects the setter that receives the answer, so it has to match the slider
// passed with it.
void DSGVOManageScreen_v2::showInfo(const char* screenId, SliderToggleButton* slider, bool personalAdsInfo) {
  const LiveRef<SliderToggleButton> target(slider);
  auto config = std::make_shared<YesNoMessageBox::Config>();
  config->ClosedCallback = [this, screenId, target, personalAdsInfo](const ScreenResult& answer) {
    ScreenController()->PopScreen(screenId, [this, target, personalAdsInfo, answer] {
      // Back counts as Decline here, unlike in the decline box. A refusal leaves the slider as it
      // is: one that was on before the box opened stays on.
      const FlowState state = answer.accepted ? FlowState::Accept : FlowState::Decline;
      if (personalAdsInfo) {
        consent.SetMoreInfoPersonalAds(state);
      } else {
        consent.SetMoreInfoAnalytics(state);
      }
      if (auto* live = target.Get(); live != nullptr && answer.accepted) live->SetState(true);
    });
  };
  ScreenController()->PushScreen(ConsentBoxTemplate(screenId), config);
}

// Reads the sliders at the moment of closing, so a change made by a box just before is included. A
// missing slider counts as off. With ads off, analytics on and age on, the result carries false,
// true and true.
void DSGVOManageScreen_v2::confirm() {
  const auto on = [](const LiveRef<SliderToggleButton>& slider) {
    const auto* live = slider.Get();
    return live != nullptr && live->State();
  };
  close({.back = false, .personalAds = on(personalAds), .analytics = on(analytics), .overAge16 = on(overAge16)});
}

void DSGVOManageScreen_v2::close(const ScreenResult& result) {
  if (config) config->CallClosedCallback(result);
}

ScreenTemplate DSGVOScreenTemplate(bool answerByItself) {
  // The flag is copied into the builder, which runs later than this call, and set on the screen
  // before any fade can read it.
  return {DSGVOScreen_v2::Id, DSGVOScreen_v2::Id, [answerByItself](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<DSGVOScreen_v2>();
            screen.answerByItself = answerByItself;
            kit::MakeFadingRoot(root, screen);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {460, 440});
            kit::AddLocalizedLabel(panel, "Title", "Consent.Title", {0, -170}, {420, 50}, 28);
            kit::AddLocalizedLabel(panel, "Message", "Consent.Message", {0, -60}, {420, 150}, 20);
            screen.AcceptButton =
                &kit::AddLocalizedButton(panel, ids::AcceptAll, "Consent.AcceptAll", {0, 80}, {380, 56});
            // Offsets count from the panel's centre with y growing downwards: this button ends at
            // 150 + 28 = 178, inside the lower edge at 220.
            screen.ManageData =
                &kit::AddLocalizedButton(panel, ids::ManageData, "Consent.Settings", {0, 150}, {380, 56}, false);
            return screen;
          }};
}

// The manager is captured by reference and handed on to the screen, so it must outlive both the
// template and the screens built from it.
ScreenTemplate DSGVOManageScreenTemplate(settings::DSGVOManager_v2& consent, bool answerByItself) {
  return {DSGVOManageScreen_v2::Id, DSGVOManageScreen_v2::Id,
          [&consent, answerByItself](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<DSGVOManageScreen_v2>(consent);
            screen.answerByItself = answerByItself;
            kit::MakeFadingRoot(root, screen);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {460, 560});
            kit::AddLocalizedLabel(panel, "Title", "Consent.SettingsTitle", {0, -230}, {420, 50}, 28);
            // The three slider rows lie 80 apart, at -140, -60 and 20; an information button
            // shares the y of its slider.
            screen.personalAds = &addSlider(panel, ids::PersonalAds, "Consent.PersonalAds", -140);
            screen.infoPersonalAds =
                &kit::AddLocalizedButton(panel, ids::InfoPersonalAds, "Consent.Info", {-200, -140}, {40, 40}, false);
            screen.analytics = &addSlider(panel, ids::Analytics, "Consent.Analytics", -60);
            screen.infoAnalytics =
                &kit::AddLocalizedButton(panel, ids::InfoAnalytics, "Consent.Info", {-200, -60}, {40, 40}, false);
            screen.overAge16 = &addSlider(panel, ids::OverAge16, "Consent.OverAge16", 20);
            screen.accept = &kit::AddLocalizedButton(panel, ids::Accept, "Consent.AcceptSelection", {0, 130}, {380, 56});
            screen.back = &kit::AddLocalizedButton(panel, ids::Back, "Consent.Back", {0, 200}, {380, 56}, false);
            return screen;
          }};
}

// The last return has no test of its own, so an unknown id yields the analytics box; a new box
// needs a branch above it.
ScreenTemplate ConsentBoxTemplate(const std::string& screenId) {
  if (screenId == DSGVOManageScreen_v2::ConfirmDeclinePersonalScreen) {
    // A yes in this box means allowing the ads after all, which is why DeclineYes is paired with
    // the Allow caption.
    return MakeYesNoMessageBoxTemplate(
        {screenId, "Consent.PersonalAds", "Consent.DeclineMessage", ids::DeclineYes, "Consent.Allow", ids::DeclineNo,
         "Consent.Decline"});
  }
  if (screenId == DSGVOManageScreen_v2::InfoPersonalScreen) {
    return MakeYesNoMessageBoxTemplate(
        {screenId, "Consent.PersonalAds", "Consent.PersonalAdsInfo", ids::InfoPersonalAdsYes, "Consent.Allow",
         ids::InfoPersonalAdsNo, "Consent.NotNow"});
  }
  return MakeYesNoMessageBoxTemplate(
      {screenId, "Consent.Analytics", "Consent.AnalyticsInfo", ids::InfoAnalyticsYes, "Consent.Allow",
       ids::InfoAnalyticsNo, "Consent.NotNow"});
}

}  // namespace varnok::ui
