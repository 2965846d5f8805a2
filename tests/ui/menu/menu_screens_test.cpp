// The game menu and the leave question: every switch stores its setting and puts it into force at
// once, the frame-rate button steps through the three levels, links and missing services, the
// language selection, and the ways each screen closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/tower_context.h"
#include "tower_screen_fixture.h"
#include "ui/menu/game_menu_screen.h"
#include "ui/language/language_select_screen.h"
#include "ui/menu/leave_game_screen.h"

namespace varnok::game::testing {
namespace {

using ui::GameMenuScreen;

struct MenuFixture : TowerScreenFixture {
  void OpenMenu() {
    TowerContext::Instance()->ShowGameMenu();
    host.RunFor(0.6);
    ASSERT_EQ(TopScreen(), GameMenuScreen::Id);
  }
  // Takes the first object under this id that is a StatefulButton and returns its text. With no
  // such button the result is empty, so a caption comparison fails instead of the test crashing.
  std::string Caption(const char* id) {
    for (auto* object : ui::UIManager::Instance().GetUIObjects(id)) {
      if (auto* button = dynamic_cast<ui::StatefulButton*>(object)) {
        return button->Object().GetInChildren<engine::Text>()->text;
      }
    }
    return "";
  }
  // The result stays optional, so two readings also differ when only one of them holds a value.
  std::optional<float> Volume(const char* parameter) { return services.mixer.GetParameter(parameter); }
};

TEST(GameMenu, EachSwitchStoresItsSettingAndAppliesItAtOnce) {
  MenuFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.OpenMenu();
  auto& settings = *f.services.localSettings;
  // All five settings have to start switched on, because each first tap below is expected to
  // switch its setting off.
  ASSERT_TRUE(settings.Music() && settings.SFX() && settings.SleepMode() && settings.Vibration() && settings.TextsOn());
  // The level is remembered rather than written as a number, so the test holds whatever volume
  // "on" stands for in the mixer.
  const auto musicOn = f.Volume(settings::AudioManager::MusicParameter);

  ASSERT_TRUE(f.Tap(GameMenuScreen::MusicButtonId));
  EXPECT_FALSE(settings.Music());
  EXPECT_NE(f.Volume(settings::AudioManager::MusicParameter), musicOn) << "the mixer follows at once";
  EXPECT_EQ(f.Caption(GameMenuScreen::MusicButtonId), "Music: off");
  // Music is still off at this point. That it stays off while sound changes shows that the two
  // switches do not share a setting.
  ASSERT_TRUE(f.Tap(GameMenuScreen::SoundButtonId));
  EXPECT_FALSE(settings.SFX());
  EXPECT_FALSE(settings.Music()) << "one switch changes one setting";
  EXPECT_TRUE(settings.SleepMode());
  ASSERT_TRUE(f.Tap(GameMenuScreen::SleepButtonId));
  EXPECT_FALSE(settings.SleepMode());
  // With sleep mode off the display must never time out; the setting reaches the display without
  // closing the menu.
  EXPECT_EQ(f.fakes.display.SleepTimeout(), engine::SleepTimeoutNever);
  ASSERT_TRUE(f.Tap(GameMenuScreen::VibrationButtonId));
  EXPECT_FALSE(settings.Vibration());
  ASSERT_TRUE(f.Tap(GameMenuScreen::FloatingTextsButtonId));
  EXPECT_FALSE(settings.TextsOn());

  ASSERT_TRUE(f.Tap(GameMenuScreen::MusicButtonId));
  EXPECT_TRUE(settings.Music());
  // Switching back on must restore exactly the earlier level, not just some other audible one.
  EXPECT_EQ(f.Volume(settings::AudioManager::MusicParameter), musicOn);

  // A first start stores the medium level; the button steps on to high, low, medium.
  f.fakes.display.refreshRateHz = 75;
  // The high level follows the display, here 75 Hz, while low and medium are 30 and 60. Starting
  // from medium, three taps go once round and end on medium again.
  const std::vector<std::pair<std::string, int>> steps = {
      {"Frame rate: high", 75}, {"Frame rate: low", 30}, {"Frame rate: medium", 60}};
  EXPECT_EQ(f.Caption(GameMenuScreen::FrameRateButtonId), "Frame rate: medium");
  for (const auto& [caption, fps] : steps) {
    ASSERT_TRUE(f.Tap(GameMenuScreen::FrameRateButtonId));
    EXPECT_EQ(f.Caption(GameMenuScreen::FrameRateButtonId), caption);
    EXPECT_EQ(f.fakes.appInfo.TargetFrameRate(), fps) << caption;
  }
}

TEST(GameMenu, TheVersionLineNamesTheBuildTheEngineAndWhatIsNotSynced) {
  MenuFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.OpenMenu();
  EXPECT_EQ(f.Find<GameMenuScreen>()->versionText->text, "v1.0.0 - 0123abc(2.0.0) (not synced: 0)");
  // Without a hash the line keeps its shape: nothing stands between "- " and "(2.0.0)". The menu
  // stays open, so the change can only come from reading the value again.
  f.fakes.appInfo.buildHash.clear();
  f.host.RunFor(0.1);
  EXPECT_EQ(f.Find<GameMenuScreen>()->versionText->text, "v1.0.0 - (2.0.0) (not synced: 0)")
      << "a build without its record, read again every frame";
}

TEST(GameMenu, LinksWithoutAnAddressAndMissingServicesOfferNoButton) {
  MenuFixture f;
  ASSERT_TRUE(f.BootToTower());
  // Only the terms address is set. The other links and the callbacks for language and support stay
  // empty, which is what should hide their buttons.
  auto config = std::make_shared<GameMenuScreen::Config>();
  config->Settings = f.services.localSettings.get();
  config->TermsLink = "https://example.org/terms";
  std::vector<std::string> opened;
  // Records the address instead of opening it, so the test can compare exactly what the button
  // passes on.
  config->OpenUrl = [&](const std::string& url) { opened.push_back(url); };
  config->VersionLine = [] { return std::string("v1.2.3"); };
  ui::ScreenController::MenuInstance()->PushScreen(ui::GameMenuScreenTemplate(), config);
  f.host.RunFor(0.6);
  ASSERT_TRUE(f.Tap(GameMenuScreen::TermsButtonId));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/terms"});
  // Three of these lack an address and two lack a callback; both kinds of gap must leave nothing
  // to tap.
  for (const char* id : {GameMenuScreen::PrivacyButtonId, GameMenuScreen::RateButtonId,
                         GameMenuScreen::FacebookButtonId, GameMenuScreen::LanguageButtonId,
                         GameMenuScreen::SupportButtonId}) {
    EXPECT_FALSE(f.ui.QueueTap(id)) << id;
  }
  EXPECT_EQ(f.Find<GameMenuScreen>()->versionText->text, "v1.2.3");
}

// Whichever links a platform offers, the shown buttons sit inside the panel without touching each
// other, Close comes last, and hidden links leave no hole: the panel is shorter without them.
TEST(GameMenu, TheShownButtonsCloseUpInsideAPanelThatEndsBelowClose) {
  // The switches are expected in both passes, the links only in the second. Apart from Close, the
  // order in these lists is not checked against the layout.
  const std::vector<const char*> switches{GameMenuScreen::MusicButtonId,     GameMenuScreen::SoundButtonId,
                                          GameMenuScreen::VibrationButtonId, GameMenuScreen::FloatingTextsButtonId,
                                          GameMenuScreen::SleepButtonId,     GameMenuScreen::FrameRateButtonId};
  const std::vector<const char*> links{GameMenuScreen::LanguageButtonId, GameMenuScreen::SupportButtonId,
                                       GameMenuScreen::RateButtonId,     GameMenuScreen::FacebookButtonId,
                                       GameMenuScreen::TermsButtonId,    GameMenuScreen::PrivacyButtonId};
  // The comparisons are strict, so rectangles that only share an edge do not overlap: with x 0 and
  // width 100 next to x 100, the test 100 < 0 + 100 is false.
  const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  std::vector<float> heights;
  // The pass without links runs first; the height comparison at the end relies on this order.
  for (const bool allLinks : {false, true}) {
    SCOPED_TRACE(allLinks ? "every link" : "no link");
    // Built anew in each pass, so the second menu does not open on top of the first.
    MenuFixture f;
    ASSERT_TRUE(f.BootToTower());
    auto config = std::make_shared<GameMenuScreen::Config>();
    config->Settings = f.services.localSettings.get();
    if (allLinks) {
      config->StoreLink = config->FacebookLink = config->TermsLink = config->PrivacyLink = "https://example.org";
      // Empty functions are enough here: the buttons appear because a callback is set, and nothing
      // taps them.
      config->ShowSupport = config->ShowLanguageSelection = [] {};
    }
    ui::ScreenController::MenuInstance()->PushScreen(ui::GameMenuScreenTemplate(), config);
    f.host.RunFor(0.6);
    const auto panel = f.ui.ScreenRectOf(std::string("MenuScreens/") + GameMenuScreen::Id + "/Content");
    ASSERT_TRUE(panel);
    heights.push_back(panel->height);
    std::vector<const char*> shown = switches;
    if (allLinks) shown.insert(shown.end(), links.begin(), links.end());
    // Close goes in last, after 6 switches or after 6 switches and 6 links, so the list holds 7 or
    // 13 ids. The checks below depend on it being the last entry.
    shown.push_back(GameMenuScreen::CloseButtonId);
    std::vector<engine::Rect> rects;
    for (const char* id : shown) {
      const auto rect = f.ui.ScreenRectOf(id);
      ASSERT_TRUE(rect) << id;
      EXPECT_TRUE(rect->x >= panel->x && rect->y >= panel->y && rect->x + rect->width <= panel->x + panel->width &&
                  rect->y + rect->height <= panel->y + panel->height)
          << id << " leaves the panel";
      // Each new rectangle is compared with all earlier ones, so every pair is checked once. Each
      // id adds exactly one rectangle, or the test stops, so rects[i] always belongs to shown[i].
      for (size_t i = 0; i < rects.size(); ++i) EXPECT_FALSE(overlap(*rect, rects[i])) << id << " and " << shown[i];
      rects.push_back(*rect);
    }
    // A larger y lies further down. The last rectangle is Close, and the loop stops before it so
    // that it is not compared with itself.
    for (size_t i = 0; i + 1 < rects.size(); ++i) EXPECT_GT(rects.back().y, rects[i].y) << "Close below " << shown[i];
    const auto version = f.ui.ScreenRectOf(std::string("MenuScreens/") + GameMenuScreen::Id + "/Content/Version");
    ASSERT_TRUE(version);
    EXPECT_FALSE(overlap(*version, rects.back())) << "the version line and Close";
    // The entry before Close: the frame-rate button without links, the privacy button with them.
    EXPECT_FALSE(overlap(*version, rects[rects.size() - 2])) << "the version line and the last button";
  }
  // The margin of 100 asks for a real loss of height, so a panel that merely shrinks by a few
  // units fails.
  EXPECT_LT(heights[0], heights[1] - 100) << "without links the panel is shorter by their rows";
}

TEST(GameMenu, ClosesByItsButtonTheBackKeyAndATapOutside) {
  MenuFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.OpenMenu();
  ASSERT_TRUE(f.Tap(GameMenuScreen::CloseButtonId));
  EXPECT_FALSE(f.Shows(GameMenuScreen::Id));
  f.OpenMenu();
  // The back key also opens the leave question when no menu is in the way, so one press must be
  // used up by closing the menu.
  f.Back();
  EXPECT_FALSE(f.Shows(GameMenuScreen::Id));
  EXPECT_FALSE(f.Shows(ui::LeaveGameScreen::Id)) << "the back key closed the menu, nothing more";
  f.OpenMenu();
  f.TapOutside();
  EXPECT_FALSE(f.Shows(GameMenuScreen::Id));
}

TEST(GameMenu, TheLanguageButtonOpensTheSelectionWhoseChoiceTheMenuThenSpeaks) {
  MenuFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.OpenMenu();
  ASSERT_TRUE(f.Tap(GameMenuScreen::LanguageButtonId));
  ASSERT_EQ(f.TopScreen(), ui::LanguageSelectScreen::Id);
  // Choosing a language closes the selection by itself and brings back the menu underneath.
  ASSERT_TRUE(f.Tap(ui::LanguageSelectScreen::ButtonId(com::varnokgames::loca::SupportedLanguages::DE)));
  EXPECT_EQ(f.TopScreen(), GameMenuScreen::Id);
  EXPECT_EQ(com::varnokgames::loca::LanguageManager::Current(), com::varnokgames::loca::SupportedLanguages::DE);
  // The captions are read after closing and reopening, so the test does not require an open menu
  // to change its texts in place.
  ASSERT_TRUE(f.Tap(GameMenuScreen::CloseButtonId));
  f.OpenMenu();
  EXPECT_EQ(f.Caption(GameMenuScreen::MusicButtonId), "Musik: an");
  EXPECT_EQ(f.Caption(GameMenuScreen::FrameRateButtonId), "Bildrate: mittel");
}

TEST(LeaveGame, StayingByButtonBackKeyOrTapOutsideKeepsTheGameRunning) {
  MenuFixture f;
  ASSERT_TRUE(f.BootToTower());
  // The stay actions sit in void functions because ASSERT_TRUE returns from the function around
  // it; a failure there ends only that action, and the checks after stay() still run.
  const std::vector<std::function<void()>> stays = {
      [&] { ASSERT_TRUE(f.Tap(ui::LeaveGameScreen::StayButtonId)); }, [&] { f.Back(); }, [&] { f.TapOutside(); }};
  for (const auto& stay : stays) {
    // Each round opens the question again with the back key. In the second round the same key then
    // has to close it, not leave the game.
    f.Back();
    ASSERT_EQ(f.TopScreen(), ui::LeaveGameScreen::Id);
    stay();
    EXPECT_FALSE(f.Shows(ui::LeaveGameScreen::Id));
    EXPECT_FALSE(f.host.GetEngine().HasQuit());
  }
  f.Back();
  ASSERT_TRUE(f.Tap(ui::LeaveGameScreen::LeaveButtonId));
  // Leaving is checked two frames after the tap, so the quit need not happen within the tap
  // itself.
  f.host.RunFrames(2);
  EXPECT_TRUE(f.host.GetEngine().HasQuit());
}

}  // namespace
}  // namespace varnok::game::testing
