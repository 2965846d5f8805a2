/*
 * Builds the menu at its full height and adapts it on the first show. OnShow connects the buttons,
 * hides those whose link or action the config leaves empty, then fills in the switches and packs
 * the remaining links together, so the hiding has to be finished before the layout is worked out.
 * After that a tap on a switch goes through change(), which edits the settings, applies them and
 * redraws the switches from the settings object, so the screen keeps no copy of their state. The
 * layout must run once only, since it moves the children relative to where they were built.
 */
#include "ui/menu/game_menu_screen.h"

#include <vector>

#include "localization/localizable_text.h"
#include "ui/screen_kit.h"

namespace varnok::ui {
namespace {

namespace loca = com::varnokgames::loca;

// The keys of the menu's texts; a switch shows its key + ".On" or ".Off".
namespace text {
constexpr const char* Title = "Menu.Title";
constexpr const char* Player = "Menu.Player";
constexpr const char* Settings = "Menu.Settings";
constexpr const char* Music = "Menu.Music";
constexpr const char* Sound = "Menu.Sound";
constexpr const char* Vibration = "Menu.Vibration";
constexpr const char* FloatingTexts = "Menu.FloatingTexts";
constexpr const char* Sleep = "Menu.Sleep";
constexpr const char* FrameRate = "Menu.FrameRate";
constexpr const char* Low = "Menu.FrameRate.Low";
constexpr const char* Medium = "Menu.FrameRate.Medium";
constexpr const char* High = "Menu.FrameRate.High";
constexpr const char* Language = "Menu.Language";
constexpr const char* Support = "Menu.Support";
constexpr const char* Rate = "Menu.Rate";
constexpr const char* Facebook = "Menu.Facebook";
constexpr const char* Terms = "Menu.Terms";
constexpr const char* Privacy = "Menu.Privacy";
constexpr const char* Close = "Common.Close";
}  // namespace text

constexpr engine::Color SectionColor{160, 176, 220, 255};

// The panel's grid, in units from the panel's top: two columns of buttons, one row every RowStep.
constexpr float PanelHeight = 880;
constexpr float FirstRow = 180;
// Rows are measured by their centres, so the switches sit at 180, 250 and 320.
constexpr float RowStep = 70;
constexpr float ButtonHalfHeight = 29;
constexpr float ColumnX = 120;
// The links (language, support, rating, social, legal) start below the three rows of switches.
constexpr float LinksTop = FirstRow + 3 * RowStep + 35;
// These three distances add up downward from the lower edge of the last button row: to the centre
// of the version line, to the centre of Close, and to the panel's end.
constexpr float VersionBelowButtons = 45;
constexpr float CloseBelowVersion = 75;
constexpr float PanelBelowClose = 52;

// Accepts null, which a reference gives once its button is gone. The caption changes along with
// the colours: the plain key set when building, such as Menu.Music, gives way to Menu.Music.On or
// Menu.Music.Off.
void showSwitch(StatefulButton* button, const char* name, bool on) {
  if (button == nullptr) return;
  if (on) {
    button->SetImages({"", kit::Accent}, {"", kit::AccentPressed});
  } else {
    button->SetImages({"", kit::Muted}, {"", kit::MutedPressed});
  }
  if (auto* caption = button->Object().GetInChildren<engine::Text>()) {
    loca::Localize(*caption, std::string(name) + (on ? ".On" : ".Off"));
    caption->color = on ? kit::AccentTextColor : kit::TextColor;
  }
}

}  // namespace

void GameMenuScreen::Init(const std::shared_ptr<ScreenData>& data) {
  // Data of another type leaves config null, and OnShow then wires nothing.
  config = std::dynamic_pointer_cast<Config>(data);
}

void GameMenuScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  if (!firstTime || !config) return;
  if (closeButton) closeButton->Clicked.Connect([this](StatefulButton&) { close(); });
  if (outside) outside->Clicked.Connect([this](SimpleButton&) { close(); });
  using Settings = settings::LocalSettingsManager;
  // The edit is captured by copy because the handler outlives this function. The on/off edits read
  // the current value at the time of the tap and store its opposite.
  const auto toggle = [this](LiveRef<StatefulButton>& button, std::function<void(Settings&)> edit) {
    if (button) button->Clicked.Connect([this, edit](StatefulButton&) { change(edit); });
  };
  toggle(musicButton, [](Settings& s) { s.SetMusic(!s.Music()); });
  toggle(soundButton, [](Settings& s) { s.SetSFX(!s.SFX()); });
  toggle(vibrationButton, [](Settings& s) { s.SetVibration(!s.Vibration()); });
  toggle(floatingTextsButton, [](Settings& s) { s.SetTextsOn(!s.TextsOn()); });
  toggle(sleepButton, [](Settings& s) { s.SetSleepMode(!s.SleepMode()); });
  // The level is stepped, not toggled, and showSwitches() captions whatever level results.
  toggle(frameRateButton, [](Settings& s) { s.SetNextFPS(); });
  const auto action = [](LiveRef<StatefulButton>& button, const std::function<void()>& act) {
    if (!button) return;
    // An empty function hides the button, which also takes it out of the layout in
    // closeUpHiddenButtons().
    button->Object().SetActive(static_cast<bool>(act));
    if (act) button->Clicked.Connect([act](StatefulButton&) { act(); });
  };
  action(languageButton, config->ShowLanguageSelection);
  action(supportButton, config->ShowSupport);
  wireLink(rateButton, config->StoreLink);
  wireLink(facebookButton, config->FacebookLink);
  wireLink(termsButton, config->TermsLink);
  wireLink(privacyButton, config->PrivacyLink);
  if (handleText && !config->PlayerHandle.empty())
    loca::Localize(*handleText.Get(), text::Player).SetText(config->PlayerHandle);
  showSwitches();
  // Comes after the wiring, as it counts the links that are still active.
  closeUpHiddenButtons();
}

// The links this platform offers close up two to a row below the switches, and the version line,
// Close and the panel's end follow them, so the menu has no holes where hidden links would sit.
void GameMenuScreen::closeUpHiddenButtons() {
  auto* content = panel.Get();
  auto* panelRect = content != nullptr ? content->Get<engine::UiRect>() : nullptr;
  // Without the panel or its rect the built layout stays as it is.
  if (panelRect == nullptr) return;
  std::vector<StatefulButton*> shown;
  // The order here is the order on screen, left to right and then down: without support, the
  // rating button moves up beside language.
  for (auto* link : {&languageButton, &supportButton, &rateButton, &facebookButton, &termsButton, &privacyButton}) {
    if (auto* button = link->Get(); button != nullptr && button->Object().ActiveSelf()) shown.push_back(button);
  }
  // Rounds up, so 5 links need 3 rows. They end at 425 + 140 + 29 = 594, which puts the version
  // line at 639, Close at 714 and the height at 766. With no links the third switch row ends the
  // buttons at 349, and the height is 521.
  const auto rows = static_cast<float>((shown.size() + 1) / 2);
  const float lastBottom = rows > 0 ? LinksTop + RowStep * (rows - 1) + ButtonHalfHeight
                                    : FirstRow + 2 * RowStep + ButtonHalfHeight;
  const float versionAt = lastBottom + VersionBelowButtons;
  const float closeAt = versionAt + CloseBelowVersion;
  const float height = closeAt + PanelBelowClose;
  // Everything keeps its distance from the panel's top, which moves as the panel shrinks.
  const float shift = (PanelHeight - height) / 2;
  // Positions count from the panel's centre. Shrinking from 880 to 766 brings the top from -440 to
  // -383, so a shift of 57 moves the title from -400 to -343, still 40 below the top. This has to
  // precede place(), whose final positions the shift would spoil.
  for (auto* child : content->Children()) {
    if (auto* rect = child->Get<engine::UiRect>()) rect->SetAnchoredPositionY(rect->AnchoredPosition().y + shift);
  }
  const auto place = [height](engine::GameObject& object, float x, float fromTop) {
    if (auto* rect = object.Get<engine::UiRect>()) rect->SetAnchoredPosition({x, fromTop - height / 2});
  };
  for (size_t i = 0; i < shown.size(); ++i) {
    // The whole-number division i / 2 puts links 0 and 1 in one row; a fifth link stands alone in
    // the left column.
    place(shown[i]->Object(), i % 2 == 0 ? -ColumnX : ColumnX, LinksTop + RowStep * static_cast<float>(i / 2));
  }
  if (versionText) place(versionText->Object(), 0, versionAt);
  if (closeButton) place(closeButton->Object(), 0, closeAt);
  panelRect->SetSizeDeltaY(height);
}

void GameMenuScreen::OnUpdate() {
  if (config && versionText && config->VersionLine) versionText->text = config->VersionLine();
}

void GameMenuScreen::wireLink(LiveRef<StatefulButton>& button, const std::string& link) {
  if (!button) return;
  button->Object().SetActive(!link.empty());
  if (link.empty()) return;
  // The link is the copy taken when wiring, while OpenUrl is looked up at the tap.
  button->Clicked.Connect([this, link](StatefulButton&) {
    if (config && config->OpenUrl) config->OpenUrl(link);
  });
}

// The edit comes first so that ApplySettings finds the new value, and the redraw last so that the
// switches show what the settings really hold. Without settings a tap changes nothing.
void GameMenuScreen::change(const std::function<void(settings::LocalSettingsManager&)>& edit) {
  if (!config || config->Settings == nullptr) return;
  edit(*config->Settings);
  if (config->ApplySettings) config->ApplySettings();
  showSwitches();
}

void GameMenuScreen::showSwitches() {
  if (!config || config->Settings == nullptr) return;
  const auto& settings = *config->Settings;
  showSwitch(musicButton.Get(), text::Music, settings.Music());
  showSwitch(soundButton.Get(), text::Sound, settings.SFX());
  showSwitch(vibrationButton.Get(), text::Vibration, settings.Vibration());
  showSwitch(floatingTextsButton.Get(), text::FloatingTexts, settings.TextsOn());
  showSwitch(sleepButton.Get(), text::Sleep, settings.SleepMode());
  if (auto* button = frameRateButton.Get()) {
    const int32_t level = settings.FPS();
    // This button keeps its colours and changes only its caption. A level other than Low or High
    // reads as Medium.
    const char* name = level == static_cast<int32_t>(settings::GraphicsLevel::Low)    ? text::Low
                       : level == static_cast<int32_t>(settings::GraphicsLevel::High) ? text::High
                                                                                      : text::Medium;
    if (auto* caption = button->Object().GetInChildren<engine::Text>()) loca::Localize(*caption, name);
  }
}

void GameMenuScreen::close() {
  if (config) config->CallClosedCallback();
}

ScreenTemplate GameMenuScreenTemplate() {
  return {GameMenuScreen::Id, GameMenuScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<GameMenuScreen>();
            kit::MakeFadingRoot(root, screen);
            screen.outside = &kit::AddClickCatcher(root, GameMenuScreen::OutsideId);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {510, PanelHeight});
            screen.panel = &panel;
            kit::AddLocalizedLabel(panel, "Title", text::Title, {0, -400}, {460, 44}, 32);
            screen.handleText = &kit::AddLabel(panel, "Handle", "", {0, -358}, {460, 26}, 17);
            kit::AddLocalizedLabel(panel, "SettingsTitle", text::Settings, {0, -315}, {460, 30}, 22).color =
                SectionColor;
            const engine::Vec2 size{225, 58};
            // Turns a grid cell into a position from the panel's centre: row 0 gives 180 - 440 =
            // -260. This holds only while the panel is built PanelHeight tall, which
            // closeUpHiddenButtons() also assumes.
            const auto at = [](int column, int row) {
              return engine::Vec2{column == 0 ? -ColumnX : ColumnX,
                                  FirstRow + RowStep * static_cast<float>(row) - PanelHeight / 2};
            };
            screen.musicButton =
                &kit::AddLocalizedButton(panel, GameMenuScreen::MusicButtonId, text::Music, at(0, 0), size);
            screen.soundButton =
                &kit::AddLocalizedButton(panel, GameMenuScreen::SoundButtonId, text::Sound, at(1, 0), size);
            screen.vibrationButton =
                &kit::AddLocalizedButton(panel, GameMenuScreen::VibrationButtonId, text::Vibration, at(0, 1), size);
            screen.floatingTextsButton = &kit::AddLocalizedButton(panel, GameMenuScreen::FloatingTextsButtonId,
                                                                  text::FloatingTexts, at(1, 1), size);
            screen.sleepButton =
                &kit::AddLocalizedButton(panel, GameMenuScreen::SleepButtonId, text::Sleep, at(0, 2), size);
            screen.frameRateButton = &kit::AddLocalizedButton(panel, GameMenuScreen::FrameRateButtonId, text::FrameRate,
                                                              at(1, 2), size, false);
            // The rows of the links, like the places of the version line and Close, hold only
            // until the first show with a config packs them.
            screen.languageButton = &kit::AddLocalizedButton(panel, GameMenuScreen::LanguageButtonId, text::Language,
                                                             at(0, 4), size, false);
            screen.supportButton =
                &kit::AddLocalizedButton(panel, GameMenuScreen::SupportButtonId, text::Support, at(1, 4), size, false);
            screen.rateButton =
                &kit::AddLocalizedButton(panel, GameMenuScreen::RateButtonId, text::Rate, at(0, 5), size, false);
            screen.facebookButton = &kit::AddLocalizedButton(panel, GameMenuScreen::FacebookButtonId, text::Facebook,
                                                             at(1, 5), size, false);
            screen.termsButton =
                &kit::AddLocalizedButton(panel, GameMenuScreen::TermsButtonId, text::Terms, at(0, 7), size, false);
            screen.privacyButton =
                &kit::AddLocalizedButton(panel, GameMenuScreen::PrivacyButtonId, text::Privacy, at(1, 7), size, false);
            screen.versionText = &kit::AddLabel(panel, "Version", "", {0, 300}, {470, 26}, 15);
            screen.versionText->color = SectionColor;
            screen.closeButton =
                &kit::AddLocalizedButton(panel, GameMenuScreen::CloseButtonId, text::Close, {0, 385}, {200, 56}, false);
            return screen;
          }};
}

}  // namespace varnok::ui
