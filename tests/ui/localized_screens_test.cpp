/*
 * Opens the game's screens one after another with the shipped texts and reads every label under
 * each screen's root, first in English and then after a switch to German. A table gives for each
 * screen its id, a function that pushes it and whether all labels must be filled. Each round
 * builds its own fixture, file system, language manager and menu layer, then pushes, waits,
 * collects the texts and compares them. The boot prompts take a second way in, through
 * GameMenuLayer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/fakes/fake_file_system.h"
#include "localization/language_content.h"
#include "localization/language_manager.h"
#include "settings/dsgvo_manager.h"
#include "ui/consent_screens.h"
#include "ui/crew/crew_member_list_screen.h"
#include "ui/crew/crew_member_received_screen.h"
#include "ui/floor/floor_upgrade_screen.h"
#include "ui/floor/new_ship_screen.h"
#include "ui/game_menu_layer.h"
#include "ui/language/language_select_screen.h"
#include "ui/map/map_screen.h"
#include "ui/menu/game_menu_screen.h"
#include "ui/menu/leave_game_screen.h"
#include "ui/minigame/mini_game_screens.h"
#include "ui/rating_screen.h"
#include "ui/sync_down_offer.h"
#include "ui/tower/tower_screens.h"
#include "ui_fixture.h"

namespace varnok::ui::testing {
namespace {

namespace loca = com::varnokgames::loca;

// Appends to out, parent before children, without asking whether an object is active, so labels
// that are hidden at the time are read as well. The fixed order lets two passes over the same
// screen be compared entry by entry.
void collectTexts(const engine::GameObject& object, std::vector<std::string>& out) {
  if (const auto* text = object.Get<engine::Text>()) out.push_back(text->text);
  for (const auto* child : object.Children()) collectTexts(*child, out);
}

// Every screen made in code shows the shipped content's texts: no key is missing, no label
// stays empty, and the German texts replace the English ones while the screen is open.
TEST(LocalizedScreens, EveryTextOfTheGamesOwnScreensIsInTheContentInEveryLanguage) {
  struct Case {
    std::string screenId;
    std::function<void(UiFixture&, settings::DSGVOManager_v2&)> push;
    bool allFilled = true;  // false: some labels wait for values the screen's configuration gives
  };
  // Wraps a function that makes a template into one that also pushes it. The maker is copied into
  // the returned function and called only when the case runs, when that round's consent manager
  // and texts exist.
  const auto pushTemplate = [](std::function<ScreenTemplate(settings::DSGVOManager_v2&)> make) {
    return [make](UiFixture& f, settings::DSGVOManager_v2& consent) { f.menu->PushScreen(make(consent)); };
  };
  // Does nothing on purpose: the menu stays empty, and the loop takes that as the sign to push the
  // screen by id through the GameMenuLayer.
  const auto pushPrompt = [](UiFixture&, settings::DSGVOManager_v2&) {};
  const std::vector<Case> cases{
      {DSGVOScreen_v2::Id, pushTemplate([](auto&) { return DSGVOScreenTemplate(false); })},
      {DSGVOManageScreen_v2::Id, pushTemplate([](auto& consent) { return DSGVOManageScreenTemplate(consent, false); })},
      {DSGVOManageScreen_v2::ConfirmDeclinePersonalScreen,
       pushTemplate([](auto&) { return ConsentBoxTemplate(DSGVOManageScreen_v2::ConfirmDeclinePersonalScreen); })},
      {DSGVOManageScreen_v2::InfoPersonalScreen,
       pushTemplate([](auto&) { return ConsentBoxTemplate(DSGVOManageScreen_v2::InfoPersonalScreen); })},
      {DSGVOManageScreen_v2::InfoAnalyticsScreen,
       pushTemplate([](auto&) { return ConsentBoxTemplate(DSGVOManageScreen_v2::InfoAnalyticsScreen); })},
      {RatingScreen::Id, pushTemplate([](auto&) { return RatingScreenTemplate(3); })},
      {NewerSyncScreen::Id, pushTemplate([](auto&) { return MakeSyncDownOfferTemplate(); })},
      {LanguageSelectScreen::Id,
       pushTemplate([](auto&) { return LanguageSelectScreenTemplate({loca::SupportedLanguages::EN}); })},
      {"NoConnectionScreen", pushPrompt},
      {"DatabaseErrorScreen", pushPrompt},
      {"StartErrorScreen", pushPrompt},
      {GameMenuScreen::Id, pushTemplate([](auto&) { return GameMenuScreenTemplate(); }), false},
      {LeaveGameScreen::Id, pushTemplate([](auto&) { return LeaveGameScreenTemplate(); })},
      {NewShipScreen::Id, pushTemplate([](auto&) { return NewShipScreenTemplate(); }), false},
      {FloorUpgradeScreen::Id, pushTemplate([](auto&) { return FloorUpgradeScreenTemplate(4); }), false},
      {MapScreen::Id, pushTemplate([](auto&) { return MapScreenTemplate({}); })},
      {CrewMemberListScreen::Id, pushTemplate([](auto&) { return CrewMemberListScreenTemplate(); }), false},
      {CrewMemberReceivedScreen::Id, pushTemplate([](auto&) { return CrewMemberReceivedScreenTemplate(); }), false},
      {IdleRewardScreen::NoAdsId, pushTemplate([](auto&) { return IdleRewardScreenTemplate(false); }), false},
      {IdleRewardScreen::VipId, pushTemplate([](auto&) { return IdleRewardScreenTemplate(true); }), false},
      {LevelUpScreen::Id, pushTemplate([](auto&) { return LevelUpScreenTemplate(); }), false},
      {minigame_screens::Start().screenId,
       pushTemplate([](auto&) { return MiniGameScreenTemplate(minigame_screens::Start()); }), false},
      {minigame_screens::Continue().screenId,
       pushTemplate([](auto&) { return MiniGameScreenTemplate(minigame_screens::Continue()); }), false},
      {minigame_screens::NoEnergy().screenId,
       pushTemplate([](auto&) { return MiniGameScreenTemplate(minigame_screens::NoEnergy()); }), false},
      {minigame_screens::Pause().screenId,
       pushTemplate([](auto&) { return MiniGameScreenTemplate(minigame_screens::Pause()); }), false},
      {minigame_screens::Score().screenId,
       pushTemplate([](auto&) { return MiniGameScreenTemplate(minigame_screens::Score()); }), false},
      {minigame_screens::LeaveOffer().screenId,
       pushTemplate([](auto&) { return MiniGameScreenTemplate(minigame_screens::LeaveOffer()); }), false},
      {minigame_screens::OfferReward().screenId,
       pushTemplate([](auto&) { return MiniGameScreenTemplate(minigame_screens::OfferReward()); }), false},
      {minigame_screens::EnergyConfirm().screenId,
       pushTemplate([](auto&) { return MiniGameScreenTemplate(minigame_screens::EnergyConfirm()); }), false},
      {minigame_screens::NotEnoughZuvizUvov().screenId,
       pushTemplate([](auto&) { return MiniGameScreenTemplate(minigame_screens::NotEnoughZuvizUvov()); }), false},
      {minigame_screens::TowerNoEnergy().screenId,
       pushTemplate([](auto&) { return MiniGameScreenTemplate(minigame_screens::TowerNoEnergy()); }), false},
      {"EnergyShopScreen", pushTemplate([](auto&) { return MiniGameScreenTemplate(minigame_screens::EnergyShop({})); }),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screenId);
    UiFixture f;
    engine::FakeFileSystem files;
    // Built before a screen is pushed, so that the labels find their texts on creation. The
    // content is the real one from the content directory, starting in English.
    loca::LanguageManager languages(files, "/data", "en", loca::LoadLanguages(VARNOK_CONTENT_DIR));
    settings::DSGVOManager_v2 consent(files, "/data");
    // Without automatic answers a prompt stays as it is while its texts are read.
    GameMenuLayer layer(GameMenuLayer::Options{.answerByItself = false});
    RegisterBootPrompts(layer);
    if (c.push) c.push(f, consent);
    // Reached with an empty menu, as the three prompts leave it; their ids are known to the layer
    // through RegisterBootPrompts.
    if (f.menu->ScreenCount() == 0) layer.PushScreen(c.screenId, nullptr);
    f.host.RunFor(0.5);
    const auto* root = f.ui.FindWidget("MenuScreens/" + c.screenId);
    ASSERT_NE(root, nullptr);

    std::vector<std::string> english;
    collectTexts(*root, english);
    // The log reaches back to the start of the round, so keys looked up while the screen was made
    // count too.
    EXPECT_EQ(f.log.Count("No text has the key"), 0);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(english.empty());
    if (c.allFilled) {
      for (const auto& text : english) EXPECT_FALSE(text.empty());
    }

    // The screen stays open and root is used again, so the second pass reads the same objects and
    // not a newly made screen.
    languages.SetLanguage(loca::SupportedLanguages::DE);
    std::vector<std::string> german;
    collectTexts(*root, german);
    // One differing label is enough: {OK, Yes} against {OK, Ja} passes, so words shared by both
    // languages do no harm.
    EXPECT_NE(german, english) << "the open screen follows the change of language";
  }
}

}  // namespace
}  // namespace varnok::ui::testing
