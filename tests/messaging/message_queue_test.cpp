// The outgoing queue and its one-shot waiter: texts leave in order, a waiter completes with true
// on the next text and with false once its cancellation is requested, before or after it began.
#include <gtest/gtest.h>

#include <thread>

#include "engine/async/cancellation.h"
#include "messaging/concurrent_message_queue.h"
#include "support/virtual_loop.h"

namespace VarnokGames::BinaryMessaging::testing {
namespace {

namespace engine = varnok::engine;

TEST(ConcurrentMessageQueue, TextsFromSeveralThreadsLeaveInTheOrderOfEachThread) {
  ConcurrentMessageQueue queue;
  std::thread a([&] {
    for (int i = 0; i < 500; ++i) queue.Enqueue("a" + std::to_string(i));
  });
  std::thread b([&] {
    for (int i = 0; i < 500; ++i) queue.Enqueue("b" + std::to_string(i));
  });
  a.join();
  b.join();
  EXPECT_EQ(queue.Count(), 1000u);
  int nextA = 0, nextB = 0;
  std::string text;
  while (queue.TryDequeue(text)) {
    int& next = text[0] == 'a' ? nextA : nextB;
    EXPECT_EQ(text.substr(1), std::to_string(next));
    ++next;
  }
  EXPECT_EQ(nextA + nextB, 1000);
}

TEST(WaitForMessageTask, TrueOnTheNextTextFalseOnCancellation) {
  varnok::testing::VirtualLoop loop;
  enum class Step { Enqueue, CancelAfter, CancelBefore, EnqueueAfterCancel };
  const std::pair<Step, bool> cases[] = {
      {Step::Enqueue, true},
      {Step::CancelAfter, false},
      {Step::CancelBefore, false},
      {Step::EnqueueAfterCancel, false},
  };
  for (const auto& [step, expected] : cases) {
    ConcurrentMessageQueue queue;
    engine::CancellationSource source;
    if (step == Step::CancelBefore) source.Cancel();
    const auto result = WaitForMessageTask(queue, source.Token()).Task();
    loop.Settle();
    EXPECT_EQ(result.IsDone(), step == Step::CancelBefore);
    if (step == Step::Enqueue) queue.Enqueue("text");
    if (step == Step::CancelAfter) source.Cancel();
    if (step == Step::EnqueueAfterCancel) {
      source.Cancel();
      queue.Enqueue("text");
    }
    ASSERT_TRUE(loop.WaitFor([&] { return result.IsDone(); }));
    EXPECT_EQ(result.Get(), expected);
  }
}

// A text whose request gave up while it waited is dropped; the ones around it leave in order.
TEST(ConcurrentMessageQueue, TextsNoLongerWantedAreDroppedWhenTheirTurnComes) {
  ConcurrentMessageQueue queue;
  bool secondWanted = true;
  queue.Enqueue("first", [] { return true; });
  queue.Enqueue("second", [&] { return secondWanted; });
  queue.Enqueue("third");
  queue.Enqueue("fourth", [] { return false; });
  secondWanted = false;
  std::vector<std::string> sent;
  std::string text;
  while (queue.TryDequeue(text)) sent.push_back(text);
  EXPECT_EQ(sent, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(queue.Count(), 0u);
}

}  // namespace
}  // namespace VarnokGames::BinaryMessaging::testing
