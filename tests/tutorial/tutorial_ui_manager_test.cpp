// The tutorial's grip on the interface: blocking refuses taps except for allowed ids and exempt
// buttons, wishes per id reach elements created later, and the id listing tells what a script
// can tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host/headless_host.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "tutorial/interface_id_listing.h"
#include "tutorial/tutorial_ui_manager.h"
#include "ui/highlightable_ui.h"
#include "ui/screen_kit.h"
#include "ui/ui_manager.h"

namespace varnok::tutorial {
namespace {

// Records what the gating asks of it, registered by hand under its id.
class RecordingElement final : public ui::IHighlightableUI {
 public:
  explicit RecordingElement(std::string id) : id(std::move(id)) {}
  // The UI manager is a singleton that outlives this element, so the element must leave it before
  // its memory goes. Registering is left to the test, which chooses the moment.
  ~RecordingElement() override { ui::UIManager::Instance().UnregisterUI(*this); }
  std::string InterfaceId() const override { return id; }
  void EnableHighlight() override { calls.push_back("highlight"); }
  void DisableHighlight() override { calls.push_back("unhighlight"); }
  void ShowUI() override { calls.push_back("show"); }
  void HideUI() override { calls.push_back("hide"); }
  bool IsVisible() const override { return true; }
  engine::Vec2 Position() const override { return {}; }

  std::string id;
  std::vector<std::string> calls;
};

// Both managers are singletons shared by all tests in the process, so the tutorial state is reset
// on entry and on exit, and the click subscription lasts only as long as the fixture.
struct GatingFixture {
  GatingFixture() : ui(host.GetEngine()), canvas(host.GetWorld().Create("Canvas")) {
    host.GetEngine().SetSurfaceSize(540, 960);
    canvas.Add<engine::Canvas>();
    TutorialUIManager::Instance().Reset();
    // The lambda captures this, so the returned id is kept for the destructor to disconnect before
    // the fixture is gone.
    clickedId = ui::UIManager::Instance().ButtonClicked.Connect(
        [this](const std::string& id) { reported.push_back(id); });
  }
  ~GatingFixture() {
    ui::UIManager::Instance().ButtonClicked.Disconnect(clickedId);
    TutorialUIManager::Instance().Reset();
  }

  ui::StatefulButton& Button(const std::string& id, float y) {
    auto& button = ui::kit::AddButton(canvas, id, id, {0, y}, {200, 60});
    button.Clicked.Connect([this](ui::StatefulButton& b) { clicked.push_back(b.InterfaceId()); });
    return button;
  }
  // Runs one frame per tap so that each is handled before the next is queued. QueueTap has to
  // succeed even for a blocked button, since the refusal comes later. A failed ASSERT leaves only
  // this helper, not the calling test.
  void TapAll(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
      ASSERT_TRUE(ui.QueueTap(id)) << id;
      host.RunFrames(1);
    }
  }

  // Declared first because ui and canvas are initialised from it; members are also destroyed in
  // reverse order, so the host goes last.
  engine::HeadlessHost host;
  engine::UiSystem ui;
  engine::GameObject& canvas;
  std::vector<std::string> reported;  // ButtonClicked
  std::vector<std::string> clicked;   // the buttons' own Clicked
  int clickedId = 0;
};

// One set of three taps is repeated under each gating state. The two lists tell whether a button
// acted and whether the UI manager reported the click.
TEST(TutorialUIManager, BlockingLetsOnlyAllowedAndExemptButtonsAct) {
  GatingFixture f;
  auto& gating = TutorialUIManager::Instance();
  f.Button("Shop", -200);
  f.Button("Map", 0);
  f.Button("Close", 200).ignoreTutorial = true;
  f.host.RunFrames(1);
  const std::vector<std::string> all{"Shop", "Map", "Close"};

  gating.BlockButtons();
  f.TapAll(all);
  EXPECT_EQ(f.clicked, std::vector<std::string>{"Close"}) << "nothing allowed: only the exempt one";
  EXPECT_EQ(f.reported, std::vector<std::string>{"Close"}) << "a refused tap is not reported";

  f.clicked.clear();
  gating.AllowButton("Map");
  f.TapAll(all);
  EXPECT_EQ(f.clicked, (std::vector<std::string>{"Map", "Close"}));

  f.clicked.clear();
  gating.UnblockButtons();
  f.TapAll(all);
  EXPECT_EQ(f.clicked, all) << "unblocked, every button acts";

  f.clicked.clear();
  // reported has been growing since the first round, so it must be emptied before it is compared
  // again.
  f.reported.clear();
  gating.BlockButtons();
  // Map was allowed in the earlier blocking phase and is refused now.
  f.TapAll(all);
  EXPECT_EQ(f.clicked, std::vector<std::string>{"Close"}) << "blocking again starts from an empty allowed set";
  EXPECT_EQ(f.reported, std::vector<std::string>{"Close"});

  f.clicked.clear();
  // Reset is called while blocking is active and must lift it.
  gating.Reset();
  f.TapAll(all);
  EXPECT_EQ(f.clicked, all);
}

TEST(TutorialUIManager, WishesReachElementsRegisteredLaterAndResetForgetsThem) {
  GatingFixture f;
  auto& gating = TutorialUIManager::Instance();
  gating.HideUI("Badge");
  gating.HighlightUI("Badge");
  // The wish is stored although no element with this id exists yet. StateOf returns null for an id
  // with no stored wish, as it does after the reset below.
  ASSERT_NE(gating.StateOf("Badge"), nullptr);

  RecordingElement badge("Badge");
  ui::UIManager::Instance().RegisterUI(badge);
  // Registration alone applies both stored wishes.
  EXPECT_EQ(badge.calls, (std::vector<std::string>{"hide", "highlight"}));

  badge.calls.clear();
  gating.ShowUI("Badge");
  gating.UnhighlightUI("Badge");
  EXPECT_EQ(badge.calls, (std::vector<std::string>{"show", "unhighlight"})) << "live elements follow";

  RecordingElement other("Other");
  ui::UIManager::Instance().RegisterUI(other);
  EXPECT_TRUE(other.calls.empty()) << "an id without a wish is left alone";

  gating.Reset();
  EXPECT_EQ(gating.StateOf("Badge"), nullptr);
  // The first badge is still registered, so two elements share the id here. The old wishes must
  // not reach the new one.
  RecordingElement late("Badge");
  ui::UIManager::Instance().RegisterUI(late);
  EXPECT_TRUE(late.calls.empty());

  // A real button hidden by a wish before it exists takes no taps once it does.
  gating.HideUI("Shop");
  auto& shop = f.Button("Shop", 0);
  f.host.RunFrames(1);
  EXPECT_FALSE(shop.IsVisible());
  f.ui.QueueTap("Shop");
  f.host.RunFrames(1);
  EXPECT_TRUE(f.clicked.empty());
}

TEST(InterfaceIdListing, TellsPathVisibilityAndWhetherATapWouldAct) {
  GatingFixture f;
  auto& panel = f.host.GetWorld().Create("Panel", &f.canvas);
  panel.Add<engine::UiRect>().SetStretch();
  f.Button("Ready", -300);
  // This button is allowed by the tutorial further down, so its "disabled" can come only from its
  // own state.
  f.Button("Broke", -150).SetState(false);
  f.Button("Hidden", 0).HideUI();
  auto& gone = f.Button("Gone", 150);
  // Deactivates the object itself instead of calling HideUI. The listing must still find it and
  // show it as hidden.
  gone.Object().SetActive(false);
  f.Button("Blocked", 300);
  auto& badgeObject = f.host.GetWorld().Create("Badge", &panel);
  // A highlightable element that is not a button, so its tap column shows "-" instead of enabled
  // or disabled.
  badgeObject.Add<ui::HighlightableUI>("Badge").container = &badgeObject;
  // Has no interface id and must produce no line.
  f.host.GetWorld().Create("Nameless", &panel).Add<ui::HighlightableUI>();
  TutorialUIManager::Instance().BlockButtons();
  // Allowing Ready, Broke and Hidden rules out blocking as the reason for their tap state. Blocked
  // is visible and working but not allowed, so only the gating disables it.
  TutorialUIManager::Instance().AllowButton("Ready");
  TutorialUIManager::Instance().AllowButton("Broke");
  TutorialUIManager::Instance().AllowButton("Hidden");
  f.host.RunFrames(1);

  std::vector<std::string> lines;
  for (const auto& entry : ListInterfaceIds()) {
    // Keeps only elements below this fixture's canvas, so ids elsewhere in the world don't disturb
    // the comparison.
    if (entry.path.starts_with("Canvas/")) {
      lines.push_back(FormatInterfaceIds({entry}));
    }
  }
  // Lines come sorted by id, not by creation: Badge was created after the buttons but stands
  // first. The columns are id, path, visibility and tap state, separated by tabs.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Badge\tCanvas/Panel/Badge\tvisible\t-\n",
                       "Blocked\tCanvas/Blocked\tvisible\tdisabled\n",
                       "Broke\tCanvas/Broke\tvisible\tdisabled\n",
                       "Gone\tCanvas/Gone\thidden\tdisabled\n",
                       "Hidden\tCanvas/Hidden\thidden\tdisabled\n",
                       "Ready\tCanvas/Ready\tvisible\tenabled\n",
                   }));
}

}  // namespace
}  // namespace varnok::tutorial
