/*
 * Drives the back key from the input queue through a listener into the stack of its screen system,
 * where the latest screen handler answers and the context callbacks get the key only if no screen
 * takes it. The remaining tests cover the run-once rules of callback lists and closing callbacks,
 * and the yes/no box that reports its answer through such a callback. The stacks are reached
 * through static instances, so handlers capturing a test's locals have to be removed before that
 * test ends. A frame must run before the first key press so that the listener can find the UI
 * system.
 */
#include <gtest/gtest.h>

#include "engine/core/input_event.h"
#include "ui/callback_list.h"
#include "ui/message_boxes.h"
#include "ui_fixture.h"

namespace varnok::ui::testing {
namespace {

// Queued input is handled during a frame, so the key has been delivered by the time this returns.
void pressBack(UiFixture& f) {
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::BackKey});
  f.host.RunFrames(1);
}

TEST(BackButton, TheBackKeyReachesTheTopScreensHandlerElseTheScenesContext) {
  UiFixture f;
  std::vector<std::string> heard;
  auto& stack = BackButtonStack::Instance();
  // The handle is kept because removal needs the same one that was added.
  const auto context1 = MakeBackAction([&] { heard.push_back("context 1"); });
  const auto context2 = MakeBackAction([&] { heard.push_back("context 2"); });
  stack.SetContextCallback(context1);
  stack.SetContextCallback(context2);
  f.host.RunFrames(1);  // the listener finds the UI system

  std::vector<ScreenResult> answers;
  auto config = std::make_shared<YesNoMessageBox::Config>();
  config->ClosedCallback = [&](const ScreenResult& result) { answers.push_back(result); };
  f.menu->PushScreen(YesNoBoxTemplate(), config);
  f.host.RunFor(0.5);
  ASSERT_EQ(f.menu->GetCurrentScreenId(), "YesNoMessageBox");
  EXPECT_EQ(stack.ScreenCallbackCount(), 1);

  pressBack(f);
  // The box answers Back but stays open; PopScreen below closes it.
  EXPECT_EQ(answers, std::vector<ScreenResult>{ScreenResult::Back()});
  EXPECT_TRUE(heard.empty()) << "only the screen hears it";
  EXPECT_EQ(f.log.Count("[INF] [BackButtonStack] Notify back button to screen."), 1);

  // The box keeps its handler while the flag is set, yet the key goes past it. Unlike screen
  // handlers, all contexts hear the key, in the order they were added.
  stack.SetIgnoreBackButtonOnScreen(true);
  pressBack(f);
  EXPECT_EQ(heard, (std::vector<std::string>{"context 1", "context 2"}));
  stack.SetIgnoreBackButtonOnScreen(false);

  f.menu->PopScreen("YesNoMessageBox");
  f.host.RunFor(0.5);
  EXPECT_EQ(stack.ScreenCallbackCount(), 0) << "the box removes its handler when closed";
  pressBack(f);
  // Two entries from the press with the screen ignored and two from this one.
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_EQ(f.log.Count("[INF] [BackButtonStack] Notify back button to context."), 2);

  stack.RemoveContextCallback(context1);
  stack.RemoveContextCallback(context2);
  pressBack(f);
  EXPECT_EQ(f.log.Count("[WRN] [BackButtonStack] Notify back button called, but no callbacks available."), 1);
}

TEST(BackButton, ScreenHandlersAreKeptOnceAndTheMostRecentAnswers) {
  UiFixture f;
  auto& stack = BackButtonStack::Instance();
  std::vector<int> heard;
  const auto first = MakeBackAction([&] { heard.push_back(1); });
  const auto second = MakeBackAction([&] { heard.push_back(2); });
  stack.AddCallback(first);
  stack.AddCallback(first);
  stack.AddCallback(nullptr);
  stack.AddCallback(second);
  // Four calls leave two handlers: the repeated one and the null one are dropped.
  EXPECT_EQ(stack.ScreenCallbackCount(), 2);
  EXPECT_EQ(f.log.Count("[INF] [BackButtonStack] Added screen callback: 2"), 1);
  // Only the latest handler runs, giving 2. Once it is removed, the next Notify falls back to the
  // first and gives 1.
  stack.Notify();
  stack.RemoveCallback(second);
  stack.Notify();
  EXPECT_EQ(heard, (std::vector<int>{2, 1}));
  EXPECT_EQ(f.log.Count("[INF] [BackButtonStack] Removed screen callback: 1"), 1);
  // The stack outlives this test, and the handler refers to a local vector.
  stack.RemoveCallback(first);
}

TEST(BackButton, EachScreenSystemHasItsOwnStack) {
  UiFixture f;
  int game = 0, service = 0;
  const auto gameHandler = MakeBackAction([&] { ++game; });
  const auto serviceHandler = MakeBackAction([&] { ++service; });
  BackButtonStack::Instance(ScreenSystem::Game).AddCallback(gameHandler);
  BackButtonStack::Instance(ScreenSystem::Service).AddCallback(serviceHandler);
  f.host.RunFrames(1);
  pressBack(f);
  EXPECT_EQ(game, 1);
  EXPECT_EQ(service, 1) << "each system's listener hears the key";
  EXPECT_NE(f.host.GetWorld().FindByName("BackButtonListener"), nullptr);
  BackButtonStack::Instance(ScreenSystem::Service).RemoveCallback(serviceHandler);
  // Notifying the now empty Service stack must not fall through to the Game stack, so game stays
  // at 1.
  BackButtonStack::Instance(ScreenSystem::Service).Notify();
  EXPECT_EQ(game, 1);
  BackButtonStack::Instance(ScreenSystem::Game).RemoveCallback(gameHandler);
}

// A call uses up the list. The first runs "first" and "shared", the second only the action added
// meanwhile, and the third nothing, which leaves three entries in total.
TEST(CallbackList, RunsEachCallbackOnceInOrderAndSkipsEmptyAndRepeatedOnes) {
  CallbackList list;
  std::vector<std::string> calls;
  auto shared = std::make_shared<CallbackList::Action>([&] { calls.push_back("shared"); });
  // Adds to the list while it is being run, so Call must not iterate over a container that this
  // changes.
  list.Add([&] {
    calls.push_back("first");
    list.Add([&] { calls.push_back("added while calling"); });
  });
  list.Add(shared);
  list.Add(shared);
  list.Add(CallbackList::Action{});
  list.Add(std::shared_ptr<CallbackList::Action>{});
  list.Call();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "shared"}));
  list.Call();
  EXPECT_EQ(calls.back(), "added while calling") << "an action added during a call waits for the next";
  list.Call();
  EXPECT_EQ(calls.size(), 3u);
}

TEST(ScreenConfig, ClosedCallbacksRunAtMostOnce) {
  int plain = 0;
  ScreenConfig config;
  config.ClosedCallback = [&] {
    ++plain;
    // The callback has to be given up before it is run; otherwise this inner call would recurse
    // without end.
    config.CallClosedCallback();  // closing again from inside is harmless
  };
  config.CallClosedCallback();
  config.CallClosedCallback();
  EXPECT_EQ(plain, 1);

  std::vector<int> values;
  TypedScreenConfig<int> typed;
  typed.ClosedCallback = [&](const int& v) { values.push_back(v); };
  // The first value, 4, uses up the callback, so the 5 that follows is dropped.
  typed.CallClosedCallback(4);
  typed.CallClosedCallback(5);
  EXPECT_EQ(values, std::vector<int>{4});
}

TEST(YesNoMessageBox, AnswersYesOrNoFillsItsTextsAndLeavesClosingToTheCaller) {
  UiFixture f;
  // Both pairs deduce to const char* and ScreenResult, so they fit into one initializer list
  // although the button names differ in length.
  for (const auto& [button, expected] : {std::pair{"YesNoOk", ScreenResult::Yes()}, std::pair{"YesNoCancel", ScreenResult::No()}}) {
    std::vector<ScreenResult> answers;
    auto config = std::make_shared<YesNoMessageBox::Config>();
    config->message = "Sell the ship?";
    config->ClosedCallback = [&](const ScreenResult& result) { answers.push_back(result); };
    f.menu->PushScreen(YesNoBoxTemplate(), config);
    f.host.RunFor(0.5);
    ASSERT_TRUE(f.ui.QueueTap(button)) << button;
    f.host.RunFrames(2);
    EXPECT_EQ(answers, std::vector<ScreenResult>{expected}) << button;
    EXPECT_EQ(f.menu->GetCurrentScreenId(), "YesNoMessageBox") << "the box does not close itself";
    auto* message = f.ui.FindWidget("MenuScreens/YesNoMessageBox/Content/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Get<engine::Text>()->text, "Sell the ship?");
    EXPECT_EQ(f.ui.FindWidget("MenuScreens/YesNoMessageBox/Content/Header")->Get<engine::Text>()->text, "{0}")
        << "an empty header keeps the authored text";
    // The caller has to close the box. The count is then asserted so that the second pass starts
    // from an empty menu and can't find the first box.
    f.menu->PopScreen("YesNoMessageBox");
    f.host.RunFor(0.5);
    ASSERT_EQ(f.menu->ScreenCount(), 0);
  }
}

}  // namespace
}  // namespace varnok::ui::testing
