// The layout skips what did not change: after any one change, the rectangles it leaves equal
// those of a layout of everything; and a frame that changes nothing lays out nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/ui/linear_layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace varnok::engine {
namespace {

// A canvas at 2 pixels per unit with a panel holding a label, a scaled box with an inset child
// and a stacked list; a scroll view over a stacked, fitted content; and a side panel with a badge.
struct Tree : testing::UiFixture {
  // Rectangles are in canvas units, each relative to its parent. The objects belong to the world;
  // the members are plain pointers kept so that the cases can reach them.
  Tree() {
    canvas = &MakeCanvas("Canvas");
    canvas->Get<Canvas>()->referenceSize = {200, 400};
    panel = &MakeWidget(*canvas, "Panel", {10, 20, 150, 300});
    label = &MakeWidget(*panel, "Label", {0, 0, 150, 20}).Add<Text>("Credits");
    scaled = &MakeWidget(*panel, "Scaled", {20, 30, 40, 20});
    scaled->Get<UiRect>()->SetScale({1.5f, 1.5f});
    inner = &world().Create("Inner", scaled);
    // Inset by 2 units on each side, it measures 36 by 16 in the scaled box's own units and
    // follows that box when its size or scale changes.
    inner->Add<UiRect>().SetStretch(2, 2, 2, 2);
    list = &MakeWidget(*panel, "List", {0, 100, 100, 0});
    stack = &list->Add<LinearLayout>();
    // The list is created with height 0 and takes it from its rows: 4 * 20 + 3 * 4 = 92 units once
    // the spacing is set.
    stack->SetFitContent(true);
    stack->SetSpacing(4);
    for (int i = 0; i < 4; ++i) MakeWidget(*list, "Row" + std::to_string(i), {0, 0, 100, 20});
    GameObject& viewport = MakeWidget(*canvas, "Viewport", {0, 330, 200, 60});
    view = &viewport.Add<ScrollView>();
    GameObject& content = MakeWidget(viewport, "Content", {0, 0, 200, 0});
    content.Add<LinearLayout>().SetFitContent(true);
    // Six items of 30 units need at least 180 in a viewport of 60, which leaves room for the
    // scroll cases, such as an offset of 70.
    for (int i = 0; i < 6; ++i) MakeWidget(content, "Item" + std::to_string(i), {0, 0, 200, 30});
    view->SetContent(content);
    side = &MakeWidget(*canvas, "Side", {160, 20, 30, 30});
    badge = &MakeWidget(*side, "Badge", {5, 5, 10, 10});
  }

  // The name must exist, since the result is dereferenced unchecked. Row and item names are
  // numbered and therefore unique in the tree.
  GameObject& Find(const char* name) { return *world().FindByName(name); }

  struct Placed {
    Rect local, screen;
    ScreenTransform toScreen;
    // Compares the floats exactly, with no tolerance: a skipped rectangle must hold the very
    // values that a fresh layout computes.
    bool operator==(const Placed&) const = default;
  };
  // Every shown rectangle by its object's path.
  std::map<std::string, Placed> Placement() {
    std::map<std::string, Placed> out;
    // A std::function, so that the lambda can call itself. An inactive or destroyed object drops
    // out together with its subtree; one without a rectangle gets no entry, but its children are
    // still visited.
    const std::function<void(GameObject&, const std::string&)> visit = [&](GameObject& o, const std::string& path) {
      if (!o.IsAlive() || !o.ActiveSelf()) return;
      if (const UiRect* r = o.Get<UiRect>()) out[path] = {r->LocalRect(), r->ScreenRect(), r->ToScreen()};
      for (GameObject* child : o.Children()) visit(*child, path + "/" + child->Name());
    };
    visit(*canvas, canvas->Name());
    return out;
  }
  // The reference: everything marked, so the next layout places every object afresh.
  void LayOutEverything() {
    // Marks hidden objects too, and goes through the whole tree because a change to one object is
    // laid out along its own path alone.
    const std::function<void(GameObject&)> mark = [&](GameObject& o) {
      o.MarkLayoutChanged();
      for (GameObject* child : o.Children()) mark(*child);
    };
    mark(*canvas);
    host.RunFrames(1);
  }

  GameObject* canvas;
  GameObject* panel;
  Text* label;
  GameObject* scaled;
  GameObject* inner;
  GameObject* list;
  LinearLayout* stack;
  ScrollView* view;
  GameObject* side;
  GameObject* badge;
};

// Gives failed comparisons readable output. It prints the screen rectangle alone, so two
// placements that differ just in the local rectangle or the transform look the same in a message.
std::ostream& operator<<(std::ostream& os, const Tree::Placed& p) {
  return os << "screen " << p.screen.x << "," << p.screen.y << " " << p.screen.width << "x" << p.screen.height;
}

struct ChangeCase {
  const char* name;
  std::function<void(Tree&)> change;
  // False for a change that must leave the rectangles as they were, such as new text in a label of
  // fixed size.
  bool movesSomething = true;
};

TEST(UiLayoutSkip, AfterEachChangeTheRectanglesEqualAFullLayout) {
  const ChangeCase cases[] = {
      {"anchors", [](Tree& t) { t.panel->Get<UiRect>()->SetAnchorMax({0.5f, 0}); }},
      {"anchored position", [](Tree& t) { t.inner->Get<UiRect>()->SetAnchoredPositionX(3); }},
      {"size of a stacked row", [](Tree& t) { t.Find("Row1").Get<UiRect>()->SetSizeDeltaY(35); }},
      {"pivot", [](Tree& t) { t.scaled->Get<UiRect>()->SetPivot({0, 1}); }},
      {"scale", [](Tree& t) { t.scaled->Get<UiRect>()->SetScale({0.5f, 2}); }},
      {"parent", [](Tree& t) { t.badge->SetParent(t.scaled); }},
      {"row hidden", [](Tree& t) { t.Find("Row2").SetActive(false); }},
      {"changed while hidden, then shown",
       [](Tree& t) {
         // The frames in between matter: the edits are made while the panel is hidden and pass
         // through a frame that does not show them. They must still be applied once the panel
         // returns.
         t.panel->SetActive(false);
         t.host.RunFrames(1);
         t.inner->Get<UiRect>()->SetSizeDeltaX(8);
         t.Find("Row0").Get<UiRect>()->SetSizeDeltaY(50);
         t.host.RunFrames(1);
         t.panel->SetActive(true);
       }},
      {"text", [](Tree& t) { t.label->text = "Credits: 1.2M"; }, false},
      {"scroll offset", [](Tree& t) { t.view->SetOffset({0, 70}); }},
      {"scroll position by fraction", [](Tree& t) { t.view->SetNormalizedPosition({0, 1}); }},
      {"scroll content grows", [](Tree& t) {
         // Scrolls and settles first, so the last item grows from 30 to 90 under a view that has
         // already moved. The content's new height must then reach the scroll position as well.
         t.view->SetNormalizedPosition({0, 1});
         t.host.RunFrames(1);
         t.Find("Item5").Get<UiRect>()->SetSizeDeltaY(90);
       }},
      {"surface resized", [](Tree& t) { t.engine().SetSurfaceSize(600, 800); }},
      {"canvas reference size", [](Tree& t) { t.canvas->Get<Canvas>()->referenceSize = {100, 200}; }},
      {"row added", [](Tree& t) { t.MakeWidget(*t.list, "Row4", {0, 0, 100, 25}); }},
      {"row destroyed", [](Tree& t) { t.Find("Row0").Destroy(); }},
      {"list spacing", [](Tree& t) { t.stack->SetSpacing(9); }},
      {"list padding", [](Tree& t) { t.stack->SetPadding(6, 2); }},
      {"list axis", [](Tree& t) { t.stack->SetAxis(LinearLayout::Axis::Horizontal); }},
      {"list disabled, then a row resized", [](Tree& t) {
         // With the layout off, the row's new height must show in its own rectangle without the
         // list stacking its rows again.
         t.stack->SetEnabled(false);
         t.Find("Row3").Get<UiRect>()->SetSizeDeltaY(45);
       }},
      {"rectangle added", [](Tree& t) { t.world().Create("Bare", t.side).Add<UiRect>().SetAnchored({0, 0}, {1, 2}, {3, 4}); }},
  };
  for (const ChangeCase& c : cases) {
    // A fresh tree for each case, so that changes do not pile up.
    Tree t;
    t.host.RunFrames(1);
    const auto before = t.Placement();
    c.change(t);
    t.host.RunFrames(1);
    // Taken before the full layout, which overwrites the same rectangles. Reading it afterwards
    // would compare the full layout with itself.
    const auto skipping = t.Placement();
    t.LayOutEverything();
    EXPECT_EQ(skipping, t.Placement()) << c.name;
    // Without this check a change that was missed by both layouts, or had no effect, would pass as
    // equal.
    if (c.movesSomething) {
      EXPECT_NE(skipping, before) << c.name << ": the change shows";
    } else {
      EXPECT_EQ(skipping, before) << c.name;
    }
  }
}

TEST(UiLayoutSkip, AnUnchangedFrameLaysOutNothingAndAChangeOnlyItsPath) {
  Tree t;
  t.host.RunFrames(2);
  // The counters keep running from frame to frame, so the checks below compare against this
  // snapshot or look at differences.
  const UiSystem::LayoutWork settled = t.ui.LayoutWorkDone();
  t.host.RunFrames(10);
  t.label->text = "Credits: 7";
  // Setting a value equal to the current one must not mark the object. Neither must the label's
  // new text, nor the rectangle query after the frame.
  t.badge->Get<UiRect>()->SetAnchoredPosition({5, 5});  // where it is already
  t.host.RunFrames(1);
  ASSERT_TRUE(t.ui.ScreenRectOf("Canvas/Side/Badge"));
  EXPECT_EQ(t.ui.LayoutWorkDone().objectsVisited, settled.objectsVisited);
  EXPECT_EQ(t.ui.LayoutWorkDone().rectsResolved, settled.rectsResolved);
  EXPECT_EQ(t.ui.LayoutWorkDone().listsArranged, settled.listsArranged);

  t.badge->Get<UiRect>()->SetAnchoredPosition({6, 5});
  t.host.RunFrames(1);
  // Canvas and side are visited on the way down to the badge, but their own rectangles are kept,
  // so a single one is resolved.
  EXPECT_EQ(t.ui.LayoutWorkDone().objectsVisited - settled.objectsVisited, 3) << "canvas, side, badge";
  EXPECT_EQ(t.ui.LayoutWorkDone().rectsResolved - settled.rectsResolved, 1);
  EXPECT_EQ(t.ui.LayoutWorkDone().listsArranged, settled.listsArranged);

  // A row's size re-stacks its list and, through the fitted list, places the list again.
  const UiSystem::LayoutWork moved = t.ui.LayoutWorkDone();
  // One unit more makes the fitted list 93 high instead of 92. Row3 is the last in the stack, yet
  // the rows above it are resolved again too, because their parent's rectangle changed.
  t.Find("Row3").Get<UiRect>()->SetSizeDeltaY(21);
  t.host.RunFrames(1);
  EXPECT_EQ(t.ui.LayoutWorkDone().listsArranged - moved.listsArranged, 1);
  EXPECT_EQ(t.ui.LayoutWorkDone().rectsResolved - moved.rectsResolved, 5) << "the list and its four rows";
}

}  // namespace
}  // namespace varnok::engine
