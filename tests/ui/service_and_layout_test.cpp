/*
 * Drives service-layer screens, canvas alignment and the cross-promotion widget through a headless
 * engine. ServiceFixture puts a second screen controller beside the menu controller of UiFixture;
 * the closing tests push a notice on it, wait for its fade, send one input and then read the
 * stack, the hooks and the back-button counts. The canvas and promotion tests need only the plain
 * UiFixture. Queued input and alignment take effect when the host runs frames, so the checks on
 * them come after a run.
 */
#include <gtest/gtest.h>

#include "engine/fakes/fake_platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "ui/canvas_reference.h"
#include "ui/conditional_sub_ui.h"
#include "ui/message_boxes.h"
#include "ui/screen_aligned_ui.h"
#include "ui/screen_kit.h"
#include "ui/simple_button.h"
#include "ui_fixture.h"

namespace varnok::ui::testing {
namespace {

class NoticeScreen final : public CloseableScreen {};

// The root gets the screen and its fade first, then two widgets that close it: a button and an
// invisible catcher. The screen holds both as plain pointers, so they have to live as long as it
// does.
ScreenTemplate notice() {
  return {"Notice", "Notice", [](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<NoticeScreen>();
            kit::MakeFadingRoot(root, screen);
            screen.closeButton = &kit::AddButton(root, "NoticeClose", "Close", {0, 200}, {200, 60});
            auto& catcher = root.GetWorld().Create("Catcher", &root);
            // The catcher spans 100 units either side of -300 and the button 30 either side of
            // 200, so they do not overlap and a tap by id reaches the one it names.
            catcher.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, -300}, {540, 200});
            catcher.Add<engine::Image>(engine::Color{0, 0, 0, 0});
            screen.clickCatcher = &catcher.Add<SimpleButton>("NoticeCatcher");
            return screen;
          }};
}

struct ServiceFixture : UiFixture {
  ServiceFixture() {
    auto& layer = host.GetWorld().Create("ServiceScreens");
    layer.Add<engine::Canvas>().sortOrder = 10;
    service = &layer.Add<ServiceScreenController>(ScreenType::Menu);
    host.RunFrames(1);
  }
  // Pushes the notice and waits for its fade.
  std::vector<std::string>& Open() {
    // The flags separate the first show and the last hide from others, so a plain "show" or "hide"
    // in the journal would betray an extra call.
    auto config = std::make_shared<CloseableScreen::Config>("Notice");
    config->OnShow = [this](bool first) { hooks.push_back(first ? "show first" : "show"); };
    config->OnHide = [this](bool last) { hooks.push_back(last ? "hide last" : "hide"); };
    service->PushScreen(notice(), config);
    host.RunFor(0.5);
    return hooks;
  }
  ScreenController* service = nullptr;
  std::vector<std::string> hooks;
};

TEST(CloseableScreen, ClosesByItsButtonItsTapCatcherOrTheServiceBackButton) {
  const std::vector<std::function<void(ServiceFixture&)>> closers{
      [](ServiceFixture& f) { ASSERT_TRUE(f.ui.QueueTap("NoticeClose")); },
      [](ServiceFixture& f) { ASSERT_TRUE(f.ui.QueueTap("NoticeCatcher")); },
      [](ServiceFixture& f) { f.host.GetEngine().QueueInput({engine::InputEvent::Type::BackKey}); },
  };
  // Each way of closing gets a fresh fixture; in a failure text 0 is the button, 1 the catcher and
  // 2 the back key.
  for (size_t i = 0; i < closers.size(); ++i) {
    ServiceFixture f;
    f.Open();
    ASSERT_EQ(f.service->GetCurrentScreenId(), "Notice") << i;
    EXPECT_EQ(BackButtonStack::Instance(ScreenSystem::Service).ScreenCallbackCount(), 1);
    EXPECT_EQ(BackButtonStack::Instance(ScreenSystem::Game).ScreenCallbackCount(), 0);
    closers[i](f);
    f.host.RunFor(0.5);
    EXPECT_EQ(f.service->ScreenCount(), 0) << i;
    EXPECT_EQ(f.hooks, (std::vector<std::string>{"show first", "hide last"})) << i;
    EXPECT_EQ(BackButtonStack::Instance(ScreenSystem::Service).ScreenCallbackCount(), 0) << i;
  }
}

TEST(CloseableScreen, WithoutBackButtonItLeavesTheKeyToTheContext) {
  ServiceFixture f;
  auto& stack = BackButtonStack::Instance(ScreenSystem::Service);
  int context = 0;
  const auto handler = MakeBackAction([&] { ++context; });
  stack.SetContextCallback(handler);
  auto withoutBack = notice();
  // Copied out before it is replaced: the new function calls the old one, and reading it through
  // withoutBack by reference would make it call itself without end.
  const auto build = withoutBack.build;
  withoutBack.build = [build](engine::GameObject& root) -> IScreen& {
    auto& screen = dynamic_cast<CloseableScreen&>(build(root));
    screen.disableBackButton = true;
    return screen;
  };
  f.service->PushScreen(withoutBack, std::make_shared<CloseableScreen::Config>("Notice"));
  f.host.RunFor(0.5);
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::BackKey});
  f.host.RunFrames(1);
  EXPECT_EQ(context, 1);
  EXPECT_EQ(f.service->ScreenCount(), 1);
  // UiFixture resets only the Game back-button stack, and the handler captures a local counter, so
  // the test takes it off the Service stack itself.
  stack.RemoveContextCallback(handler);
}

TEST(CanvasReference, OneReferencePerTypeAndAlignmentToItsEdgesAFrameLater) {
  UiFixture f;
  auto& canvasObject = f.host.GetWorld().Create("Main");
  canvasObject.Add<engine::Canvas>();
  canvasObject.Add<engine::UiRect>().SetStretch();
  auto& reference = canvasObject.Add<CanvasReference>(CanvasReferenceType::MainCanvas);
  EXPECT_EQ(CanvasReference::GetReference(CanvasReferenceType::MainCanvas), &reference);
  f.host.GetWorld().Create("Other").Add<CanvasReference>(CanvasReferenceType::MainCanvas);
  EXPECT_EQ(f.log.Count("[ERR] [CanvasReference] Multiple Instances of Reference Type: MainCanvas"), 1);
  EXPECT_EQ(CanvasReference::GetReference(CanvasReferenceType::MainCanvas), &reference);
  EXPECT_EQ(CanvasReference::GetReference(CanvasReferenceType::DebugCanvas), nullptr);

  auto& panel = f.host.GetWorld().Create("Panel", &canvasObject);
  panel.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, 0}, {100, 50});
  // No type is set here, and the check below expects the right edge, so this relies on that being
  // the default.
  auto& right = panel.Add<ScreenAllignedUI>();
  auto& leftObject = f.host.GetWorld().Create("LeftPanel", &canvasObject);
  leftObject.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, 100}, {100, 50});
  auto& left = leftObject.Add<ScreenAllignedUI>();
  left.type = ScreenAlignment::Left;
  f.host.RunFrames(1);
  right.Allign();
  left.Allign();
  f.host.RunFrames(1);
  EXPECT_EQ(panel.Get<engine::UiRect>()->AnchoredPosition().x, 0) << "waits a frame for the layout";
  f.host.RunFrames(2);
  // The panel is 100 wide on a 540 wide surface: at the right edge its left side is at 440, and
  // 440 + 100 = 540.
  EXPECT_FLOAT_EQ(panel.Get<engine::UiRect>()->ScreenRect().x + 100, 540);
  EXPECT_FLOAT_EQ(leftObject.Get<engine::UiRect>()->ScreenRect().x, 0);

  canvasObject.Destroy();
  f.host.RunFrames(1);
  EXPECT_EQ(CanvasReference::GetReference(CanvasReferenceType::MainCanvas), nullptr);
}

TEST(ConditionalXPromoUI, OpensTheStoreLinkOfTheRunningPlatform) {
  UiFixture f;
  engine::FakeUrlOpener urls;
  for (const auto& [platform, expected] :
       std::vector<std::pair<std::string, std::vector<std::string>>>{{"Android", {"https://play.example/x"}},
                                                                     {"IPhonePlayer", {"https://apps.example/x"}},
                                                                     {"LinuxPlayer", {}}}) {
    urls.opened.clear();
    auto& object = f.host.GetWorld().Create("XPromo");
    auto& promo = object.Add<ConditionalXPromoUI>(urls, platform);
    auto& button = object.Add<StatefulButton>();
    promo.button = &button;
    promo.androidURL = "https://play.example/x";
    promo.iosURL = "https://apps.example/x";
    // Clicks count only between OnShow and OnHide, so the second click must add nothing and each
    // expected list has at most one link.
    promo.OnShow();
    button.InjectClick();
    promo.OnHide();
    button.InjectClick();
    EXPECT_EQ(urls.opened, expected) << platform;
    object.Destroy();
    f.host.RunFrames(1);
  }
}

}  // namespace
}  // namespace varnok::ui::testing
