/*
 * Drives the two consent screens through a simulated host and checks the answers they hand back.
 * Push opens a screen with a callback that stores its ScreenResult in results, and Play then feeds
 * it taps or back keys with simulated time between them. The tests compare that stored list with
 * the expected answers, and the consent manager's record with the answers given in the small
 * boxes. Opening a template with true instead of false makes the screen answer without input,
 * which the last test uses.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/fakes/fake_file_system.h"
#include "engine/ui/alpha_group.h"
#include "settings/dsgvo_manager.h"
#include "ui/consent_screens.h"
#include "ui_fixture.h"

namespace varnok::ui::testing {
namespace {

namespace ids = consent_ids;
using settings::FlowState;

// Not a widget id: Play recognises this text and queues a back key event instead of a tap, so both
// kinds of step fit in one list.
constexpr const char* BackKey = "<back key>";

// files must stay declared before consent, because members are built in declaration order and
// consent is constructed from files. The callback made in Push captures this, so the fixture must
// stay where it is while a screen is open.
struct ConsentFixture : UiFixture {
  engine::FakeFileSystem files;
  settings::DSGVOManager_v2 consent{files, "/fake/persistent-data"};
  std::vector<ScreenResult> results;

  void Push(ScreenTemplate screen) {
    auto config = std::make_shared<TypedScreenConfig<ScreenResult>>();
    config->ClosedCallback = [this](const ScreenResult& result) { results.push_back(result); };
    menu->PushScreen(std::move(screen), config);
    host.RunFor(0.5);
  }
  // Each step gets the time a fade needs.
  void Play(const std::vector<const char*>& steps) {
    for (const char* step : steps) {
      // Comparing through std::string compares the characters; two const char pointers would
      // compare addresses.
      if (step == std::string(BackKey)) {
        host.GetEngine().QueueInput({engine::InputEvent::Type::BackKey});
      } else {
        // The assertion leaves Play only, so the remaining steps are skipped while the calling
        // test carries on to its own checks.
        ASSERT_TRUE(ui.QueueTap(step)) << step;
      }
      host.RunFor(0.5);
    }
  }
};

TEST(ConsentScreens, TheManagementScreenAnswersWithTheSlidersAndItsBoxesAnswers) {
  struct Case {
    const char* what;
    std::vector<const char*> taps;
    std::optional<ScreenResult> result;  // none: the screen stays open
    settings::ConsentRecord answers;     // only the three box answers are compared
  };
  // The age answer is fixed to true because accepting needs the age slider on, so an accepted
  // result cannot carry false there.
  const auto chosen = [](bool ads, bool analytics) {
    return ScreenResult{.personalAds = ads, .analytics = analytics, .overAge16 = true};
  };
  // In the first row the age slider goes on and the ads slider stays off, so Accept opens the
  // confirmation box; DeclineNo then closes with ads false and records Decline. With DeclineYes
  // the same path returns ads true. The row with analytics only shows that the box depends on the
  // ads slider alone.
  const std::vector<Case> cases{
      {"ads declined, confirmed in the box", {ids::OverAge16, ids::Accept, ids::DeclineNo}, chosen(false, false),
       {.AreYouSurePersonalAds = FlowState::Decline}},
      {"ads declined, allowed in the box", {ids::OverAge16, ids::Accept, ids::DeclineYes}, chosen(true, false),
       {.AreYouSurePersonalAds = FlowState::Accept}},
      {"back in the box stays on the screen", {ids::OverAge16, ids::Accept, BackKey}, std::nullopt,
       {.AreYouSurePersonalAds = FlowState::Back}},
      {"everything on asks nothing", {ids::PersonalAds, ids::Analytics, ids::OverAge16, ids::Accept},
       chosen(true, true), {}},
      {"analytics only", {ids::Analytics, ids::OverAge16, ids::Accept, ids::DeclineNo}, chosen(false, true),
       {.AreYouSurePersonalAds = FlowState::Decline}},
      {"the ads info allows ads", {ids::InfoPersonalAds, ids::InfoPersonalAdsYes, ids::OverAge16, ids::Accept},
       chosen(true, false), {.MoreInfoPersonalAds = FlowState::Accept}},
      {"the analytics info declined leaves the slider",
       {ids::Analytics, ids::InfoAnalytics, ids::InfoAnalyticsNo, ids::OverAge16, ids::Accept, ids::DeclineNo},
       chosen(false, true), {.AreYouSurePersonalAds = FlowState::Decline, .MoreInfoAnalytics = FlowState::Decline}},
      {"the back button", {ids::PersonalAds, ids::Back}, ScreenResult::Back(), {}},
      {"the back key", {ids::PersonalAds, BackKey}, ScreenResult::Back(), {}},
      {"no accepting without the age slider, whatever the others show",
       {ids::PersonalAds, ids::Analytics, ids::Accept}, std::nullopt, {}},
      {"the age slider switched off again", {ids::OverAge16, ids::OverAge16, ids::Accept}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case keeps results and recorded box answers from leaking into the
    // next one.
    ConsentFixture f;
    f.Push(DSGVOManageScreenTemplate(f.consent, false));
    f.Play(c.taps);
    if (c.result) {
      // Comparing the whole list also proves that the callback ran exactly once.
      EXPECT_EQ(f.results, std::vector<ScreenResult>{*c.result});
    } else {
      EXPECT_TRUE(f.results.empty());
      // Only the management screen may be left on the stack, so in the back key case the box
      // itself must have closed.
      EXPECT_EQ(f.StackIds(), std::vector<std::string>{DSGVOManageScreen_v2::Id});
    }
    EXPECT_EQ(f.consent.Record().AreYouSurePersonalAds, c.answers.AreYouSurePersonalAds);
    EXPECT_EQ(f.consent.Record().MoreInfoPersonalAds, c.answers.MoreInfoPersonalAds);
    EXPECT_EQ(f.consent.Record().MoreInfoAnalytics, c.answers.MoreInfoAnalytics);
    EXPECT_FALSE(f.consent.Accepted()) << "the screens only answer; the boot sequence accepts";
  }
}

TEST(ConsentScreens, TheAcceptButtonIsEnabledExactlyWhileTheAgeSliderIsOn) {
  ConsentFixture f;
  f.Push(DSGVOManageScreenTemplate(f.consent, false));
  // The cast to a reference throws if another screen is on top, so the checks below cannot run
  // against the wrong type.
  auto& screen = dynamic_cast<DSGVOManageScreen_v2&>(*f.menu->GetCurrentScreen());
  EXPECT_FALSE(screen.accept->State());
  f.Play({ids::PersonalAds, ids::Analytics});
  EXPECT_FALSE(screen.accept->State());
  f.Play({ids::OverAge16});
  EXPECT_TRUE(screen.accept->State());
  f.Play({ids::OverAge16});
  EXPECT_FALSE(screen.accept->State());
}

TEST(ConsentScreens, TheSlidersStartFromTheStoredChoices) {
  ConsentFixture f;
  // Ads off, analytics on, age confirmed. No slider is tapped afterwards: Accept works only
  // because the age slider starts on, and the box appears only because the ads slider starts off.
  f.consent.AcceptDSGVO(false, true, true);
  f.Push(DSGVOManageScreenTemplate(f.consent, false));
  f.Play({ids::Accept, ids::DeclineNo});
  EXPECT_EQ(f.results, (std::vector<ScreenResult>{{.analytics = true, .overAge16 = true}}));
}

TEST(ConsentScreens, TheFirstScreenAnswersByItsButtonsAndIgnoresTheBackKey) {
  for (const auto& [tap, accepted] : {std::pair{ids::AcceptAll, true}, std::pair{ids::ManageData, false}}) {
    ConsentFixture f;
    f.Push(DSGVOScreenTemplate(false));
    // The back key comes first on the same screen that is then answered, which shows that ignoring
    // it leaves the buttons working.
    f.Play({BackKey});
    EXPECT_TRUE(f.results.empty()) << "the back key does not skip the consent";
    f.Play({tap});
    EXPECT_EQ(f.results, std::vector<ScreenResult>{accepted ? ScreenResult::Yes() : ScreenResult::No()});
  }
}

TEST(ConsentScreens, TheFirstScreenFadesInFromTransparent) {
  ConsentFixture f;
  // Pushed directly because Push runs half a second, by which time the fade would be over.
  f.menu->PushScreen(DSGVOScreenTemplate(false), std::make_shared<TypedScreenConfig<ScreenResult>>());
  f.host.RunFrames(1);
  ASSERT_EQ(f.menu->GetCurrentScreenId(), DSGVOScreenTemplate(false).screenId);
  auto* root = f.menu->GetCurrentScreen()->Object().Get<engine::AlphaGroup>();
  ASSERT_NE(root, nullptr);
  EXPECT_LT(root->alpha, 0.5f) << "fading in";
  f.host.RunFor(0.5);
  EXPECT_FLOAT_EQ(root->alpha, 1.0f);
}

TEST(ConsentScreens, WithNobodyToAnswerTheyGiveTheMostPrivateAnswerAndSaySo) {
  ConsentFixture f;
  f.Push(DSGVOScreenTemplate(true));
  EXPECT_EQ(f.results, std::vector<ScreenResult>{ScreenResult::No()}) << "the choice, not accept-all";
  f.menu->PopTopScreen();
  // Drops the first screen's answer so that the next comparison sees the management screen's
  // answer alone.
  f.results.clear();
  f.consent.AcceptAllDSGVO();  // even over an earlier, more open choice
  f.Push(DSGVOManageScreenTemplate(f.consent, true));
  f.host.RunFor(0.5);  // behind the first screen's fade-out
  EXPECT_EQ(f.results, (std::vector<ScreenResult>{{.personalAds = false, .analytics = false, .overAge16 = true}}));
  // The count covers the log of both screens, so the message may appear once in total, not once
  // per screen.
  EXPECT_EQ(f.log.Count("[INF] [Consent] Nobody to answer the consent screens: no personalised ads, no analytics."), 1);
}

}  // namespace
}  // namespace varnok::ui::testing
