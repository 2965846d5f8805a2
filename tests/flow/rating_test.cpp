/*
 * Follows the rating prompt from a ship purchase on the event bus to the stored preferences, the
 * opened link and the recorded telemetry. A purchase makes RatingContext queue a popup, which
 * appears once the menu layer is empty; dismissing or rating it then decides what is stored. The
 * next prompt time and the rated flag live in the fake preferences, so they outlast the prompt and
 * gate later purchases. RatingFixture starts the clock at a fixed moment, which lets the tests
 * compare exact timestamps.
 */
#include <gtest/gtest.h>

#include "engine/fakes/fake_platform.h"
#include "engine/host/headless_host.h"
#include "engine/ui/ui_system.h"
#include "flow/game_services.h"
#include "flow/rating_context.h"
#include "statemachine/script_text.h"
#include "recording_telemetry.h"
#include "support/log_capture.h"
#include "ui/back_button.h"
#include "ui/rating_screen.h"
#include "ui/screen_controller.h"
#include "ui/screen_layers.h"

namespace varnok::game::testing {
namespace {

// What the tower publishes when the player buys a ship.
struct ShipPurchase {};

// In seconds, the unit JumpWallClock takes.
constexpr double Hour = 3600;
// 2026-03-10 10:00 UTC.
constexpr int64_t Start = UnixEpochTicks + 1773136800LL * TicksPerSecond;

using Events = std::vector<std::pair<std::string, float>>;

// Members are built in the order they are declared: the services need the fakes and the UI needs
// the host's engine, so reordering the fields would hand out references to objects that do not
// exist yet.
struct RatingFixture {
  explicit RatingFixture(std::string storeLink = "https://store.example/varnok-tower")
      : services(fakes.Services()),
        host(engine::HeadlessOptions{.frameStep = 0.1, .startUtcTicks = Start}),
        ui(host.GetEngine()) {
    // Replaced before the RatingContext is created, so that the prompt's events go to the recorder
    // from the start.
    services.telemetry = std::make_unique<RecordingTelemetry>();
    // The back button stack is shared by the whole process; without the reset, handlers left by an
    // earlier test could take this test's back key.
    ui::BackButtonStack::Instance().Reset();
    host.GetEngine().SetSurfaceSize(540, 960);
    ui::CreateScreenLayers(host.GetWorld());
    rating = &host.GetWorld().Create("RatingContext").Add<RatingContext>(services);
    rating->storeLink = std::move(storeLink);
    rating->ListenToShipPurchases<ShipPurchase>(bus);
    host.RunFrames(1);
  }

  ui::ScreenController& Menu() { return *ui::ScreenController::MenuInstance(); }
  bool PromptShown() { return Menu().GetCurrentScreenId() == ui::RatingScreen::Id; }
  void BuyShip() {
    // Notify alone shows nothing. The second that follows is ten frames of 0.1, enough for the
    // queued prompt to appear if the menu layer is free.
    bus.Notify(ShipPurchase{});
    host.RunFor(1);
  }
  // Waits out the close button, then dismisses.
  void Dismiss() {
    host.RunFor(rating->closeWait + 0.5);
    ASSERT_TRUE(ui.QueueTap(ui::RatingScreen::CloseButtonId));
    host.RunFor(1);
  }
  void Rate() {
    ASSERT_TRUE(ui.QueueTap(ui::RatingScreen::RateButtonId));
    host.RunFor(1);
  }
  // The cast to a reference throws std::bad_cast if another telemetry service is installed, so a
  // wrong setup cannot pass as an empty list.
  const Events& Telemetry() {
    return dynamic_cast<RecordingTelemetry&>(*services.telemetry).events;
  }
  // The fallback text tells a preference that was not written from one that was.
  std::string NextPop() { return fakes.preferences.GetString("NextRatingPop", "absent"); }

  varnok::testing::LogCapture log;
  engine::FakePlatform fakes;
  GameServices services;
  engine::HeadlessHost host;
  engine::UiSystem ui;
  EventBus bus;
  RatingContext* rating = nullptr;
};

TEST(RatingPrompt, OverAVirtualDayItAppearsOnceADayUntilThePlayerRates) {
  RatingFixture f;
  // Never prompted: the first purchase prompts.
  f.BuyShip();
  ASSERT_TRUE(f.PromptShown());
  // The fixture's own frame moves the clock from 10:00:00.0 to 10:00:00.1, and the first frame
  // after the purchase to 10:00:00.2. The prompt shows then, and one day is added to that time.
  EXPECT_EQ(f.NextPop(), "2026-03-11T10:00:00.2000000Z") << "a day after it was shown";
  f.Dismiss();
  EXPECT_FALSE(f.PromptShown());

  // Prompted: a purchase within the day asks nothing.
  f.host.JumpWallClock(23 * Hour);
  f.BuyShip();
  EXPECT_FALSE(f.PromptShown());
  EXPECT_FALSE(f.rating->QueuedPopup());

  // A day after it was shown, it comes back; this time the player rates.
  f.host.JumpWallClock(Hour);
  f.BuyShip();
  ASSERT_TRUE(f.PromptShown());
  f.Rate();
  EXPECT_FALSE(f.PromptShown());
  EXPECT_EQ(f.fakes.urlOpener.opened, std::vector<std::string>{"https://store.example/varnok-tower"});
  EXPECT_EQ(f.fakes.preferences.GetInt("HasRated", 0), 1);

  // Rated: never again.
  f.host.JumpWallClock(3 * 24 * Hour);
  f.BuyShip();
  f.BuyShip();
  EXPECT_FALSE(f.PromptShown());
  EXPECT_EQ(f.Telemetry(), (Events{{"RatingShow", 1}, {"RatingDismiss", 1}, {"RatingShow", 1}, {"RatingAccept", 1}}));
}

TEST(RatingPrompt, TwoPurchasesQueueOnePromptThatWaitsForAnEmptyMenuLayer) {
  RatingFixture f;
  // A placeholder screen keeps the menu layer occupied, so the prompt has to stay queued.
  f.Menu().PushScreen({"Shop", "Shop", [](engine::GameObject& root) -> ui::IScreen& { return root.Add<ui::IScreen>(); }});
  f.host.RunFor(1);
  f.BuyShip();
  f.BuyShip();
  EXPECT_TRUE(f.rating->QueuedPopup());
  EXPECT_EQ(f.Menu().GetCurrentScreenId(), "Shop");
  f.Menu().PopTopScreen();
  f.host.RunFor(1);
  EXPECT_TRUE(f.PromptShown());
  EXPECT_EQ(f.Menu().ScreenCount(), 1);
  EXPECT_EQ(f.Telemetry(), (Events{{"RatingShow", 1}}));
}

TEST(RatingPrompt, TheCloseButtonAndTheBackKeyCannotDismissItEarly) {
  RatingFixture f;
  f.BuyShip();
  ASSERT_TRUE(f.PromptShown());
  // Tries the three ways out together: the close button, the back key and a tap beside the prompt.
  ASSERT_TRUE(f.ui.QueueTap(ui::RatingScreen::CloseButtonId));
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::BackKey});
  ASSERT_TRUE(f.ui.QueueTap(ui::RatingScreen::ClickCatcherId));
  f.host.RunFor(1);
  EXPECT_TRUE(f.PromptShown()) << "still within closeWait";
  f.Dismiss();
  EXPECT_FALSE(f.PromptShown());
  // A dismissal leaves the rated flag unset, so the prompt may return on a later day.
  EXPECT_FALSE(f.fakes.preferences.Has("HasRated"));
  EXPECT_EQ(f.Telemetry(), (Events{{"RatingShow", 1}, {"RatingDismiss", 1}}));
}

TEST(RatingPrompt, ADamagedNextPromptTimeCountsAsAbsent) {
  // The last two are near misses: a time without the seven-digit fraction, and one in the right
  // format for a day that February does not have.
  for (const char* stored : {"tomorrow", "", "2026-03-11T10:00:00Z", "2026-02-30T10:00:00.0000000Z"}) {
    SCOPED_TRACE(stored);
    RatingFixture f;
    f.fakes.preferences.SetString("NextRatingPop", stored);
    f.BuyShip();
    EXPECT_TRUE(f.PromptShown());
    // The unreadable value does not block the prompt and is replaced by a proper time when the
    // prompt shows.
    EXPECT_EQ(f.NextPop(), "2026-03-11T10:00:00.2000000Z");
    EXPECT_EQ(f.log.Count("Ignoring the unreadable NextRatingPop"), 1);
  }
}

TEST(RatingPrompt, WithoutAStorePageThatOpensNothingIsRecorded) {
  {
    RatingFixture noLink("");
    noLink.BuyShip();
    EXPECT_FALSE(noLink.rating->QueuedPopup()) << "no prompt leads nowhere";
    EXPECT_FALSE(noLink.PromptShown());
    EXPECT_EQ(noLink.NextPop(), "absent");
  }
  RatingFixture refused("market://details?id=varnok");  // not a link the opener may open
  refused.BuyShip();
  ASSERT_TRUE(refused.PromptShown());
  refused.Rate();
  EXPECT_FALSE(refused.PromptShown());
  // The screen closes although the link was refused, but neither the flag nor a RatingAccept event
  // is written, so the player still counts as not having rated.
  EXPECT_FALSE(refused.fakes.preferences.Has("HasRated"));
  EXPECT_TRUE(refused.fakes.urlOpener.opened.empty());
  EXPECT_EQ(refused.Telemetry(), (Events{{"RatingShow", 1}}));
  EXPECT_EQ(refused.log.Count("The store page could not be opened; no rating recorded."), 1);
}

TEST(RatingPrompt, TheConfiguredConditionGatesTheQueue) {
  RatingFixture f;
  // The script's condition does not hold in this run, so the purchase is dropped before anything
  // is queued and no next time is stored.
  f.rating->condition = com::varnokgames::statemachine::CompileScript(
                            "conditions c { PlatformCondition comp=isFalse platform=linux\n}\n")
                            .at(0)
                            .conditions;
  f.BuyShip();
  EXPECT_FALSE(f.rating->QueuedPopup());
  EXPECT_EQ(f.NextPop(), "absent");
}

}  // namespace
}  // namespace varnok::game::testing
