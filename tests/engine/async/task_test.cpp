/*
 * Runs coroutine tasks, delays, cancellation and worker jobs against a headless host whose frames
 * the test steps by hand. Start runs a task until it first has to wait and hands back a future,
 * which the test polls with IsDone and reads with Get. A task that waits on a promise, a delay or
 * a worker goes on only when a later RunFrames resumes it, so the checks before and after a given
 * number of frames carry the meaning. The host has to exist before a task is started, and objects
 * that a task writes to through a pointer must live until it is done or destroyed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/delay.h"
#include "engine/async/task.h"
#include "engine/async/worker.h"
#include "engine/host/headless_host.h"
#include "support/log_capture.h"

namespace varnok::engine {
namespace {

Task<int> answer() { co_return 42; }

// No child ever waits, so the whole loop runs inside Start: for n = 3 the sum is 3 * 42 = 126,
// with no frame run.
Task<int> sumOfAnswers(int n) {
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += co_await answer();
  co_return sum;
}

// The future is taken by value so that the coroutine frame holds it. A reference to the caller's
// temporary would dangle after the first suspension.
Task<int> awaitPromise(Future<int> future) {
  const int value = co_await future;
  co_return value + 1;
}

// The co_return is never reached, but it makes this a coroutine. Without it the exception would
// leave the call to throwing() itself, before Start had a task to run.
Task<> throwing() {
  throw std::runtime_error("boom");
  co_return;
}

TEST(Task, NestedTasksReturnValuesWithoutSuspending) {
  HeadlessHost host;
  auto future = Start(sumOfAnswers(3));
  ASSERT_TRUE(future.IsDone());
  EXPECT_EQ(future.Get(), 126);
}

TEST(Task, ManySynchronousChildrenDoNotGrowTheStack) {
  HeadlessHost host;
  // If each finished child resumed its parent through a nested call, the stack would deepen with
  // every iteration and overflow long before 200,000.
  auto future = Start(sumOfAnswers(200'000));
  ASSERT_TRUE(future.IsDone());
  EXPECT_EQ(future.Get(), 42 * 200'000);
}

TEST(Task, AwaitedPromiseResumesOnTheExecutorNotInSetResult) {
  HeadlessHost host;
  Promise<int> promise;
  auto future = Start(awaitPromise(promise.GetFuture()));
  promise.SetResult(1);
  EXPECT_FALSE(future.IsDone()) << "continuations are posted, never run by the completer";
  host.RunFrames(1);
  ASSERT_TRUE(future.IsDone());
  EXPECT_EQ(future.Get(), 2);
}

TEST(Task, CompletedFutureContinuesAtOnce) {
  HeadlessHost host;
  // The awaited future is already complete, so the task does not suspend and 5 + 1 = 6 is there
  // without a frame.
  auto future = Start(awaitPromise(FromResult(5)));
  ASSERT_TRUE(future.IsDone());
  EXPECT_EQ(future.Get(), 6);
}

TEST(Task, ExceptionsReachTheFuture) {
  HeadlessHost host;
  auto future = Start(throwing());
  ASSERT_TRUE(future.IsFaulted());
  EXPECT_THROW(future.Get(), std::runtime_error);
}

TEST(Task, SpawnLogsFailuresButNotCancellation) {
  testing::LogCapture log;
  HeadlessHost host;
  // Spawn leaves the caller no future to inspect, so the log is where a failure shows. The second
  // argument is the name that appears in the message.
  Spawn(throwing(), "loop");
  CancellationSource source;
  source.Cancel();
  // The token is canceled before the delay begins, so this task ends at once with a cancellation,
  // and the log must still hold just the line from "loop".
  Spawn(Delay(1, source.Token()), "canceled");
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"[ERR] [Engine] Task loop failed: boom"});
}

Task<> recordAfterDelay(double seconds, std::vector<int>* order, int id) {
  co_await Delay(seconds);
  order->push_back(id);
}

TEST(Delay, FiresOnTheEngineClockInDueThenRequestOrder) {
  HeadlessHost host(HeadlessOptions{.frameStep = 0.1});
  std::vector<int> order;
  // The longest delay is requested first, so running the tasks in plain start order would put 3 at
  // the front.
  auto late = Start(recordAfterDelay(1.0, &order, 3));
  auto first = Start(recordAfterDelay(0.5, &order, 1));
  auto second = Start(recordAfterDelay(0.5, &order, 2));
  // Four frames of 0.1 s reach 0.4 s, short of 0.5. The fifth makes both short delays due
  // together, and the one requested first goes first; five more reach 1.0 s.
  host.RunFrames(4);
  EXPECT_TRUE(order.empty());
  host.RunFrames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  host.RunFrames(5);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Delay, RunsWhilePausedBecauseTheExecutorKeepsDraining) {
  HeadlessHost host(HeadlessOptions{.frameStep = 0.1});
  std::vector<int> order;
  auto f = Start(recordAfterDelay(0.3, &order, 1));
  host.Pause();
  host.RunFrames(4);
  EXPECT_EQ(order, std::vector<int>{1});
}

TEST(Cancellation, CancelEndsADelayWithOperationCanceled) {
  HeadlessHost host;
  CancellationSource source;
  auto f = Start(Delay(60, source.Token()));
  host.RunFrames(2);
  EXPECT_FALSE(f.IsDone());
  source.Cancel();
  // A frame is run before the future is checked, so the test does not rely on Cancel resuming the
  // waiting task itself.
  host.RunFrames(1);
  ASSERT_TRUE(f.IsFaulted());
  EXPECT_THROW(f.Get(), OperationCanceled);
}

TEST(Cancellation, AlreadyCanceledTokenFailsAtOnceAndCallbacksRunOnce) {
  HeadlessHost host;
  CancellationSource source;
  int calls = 0;
  source.Token().Register([&] { ++calls; });
  source.Cancel();
  // A second Cancel must not run the callbacks again.
  source.Cancel();
  EXPECT_EQ(calls, 1);
  source.Token().Register([&] { ++calls; });
  EXPECT_EQ(calls, 2) << "registering on a canceled token runs the callback at once";
  auto f = Start(Delay(1, source.Token()));
  ASSERT_TRUE(f.IsFaulted());
}

// Worker threads run in real time while a headless frame takes microseconds: pump frames until
// `done`, bounded by wall time.
bool pumpUntil(HeadlessHost& host, const std::function<bool()>& done) {
  // The steady clock is not moved by changes to the system time, so the ten seconds hold.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    host.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The condition is asked once more, so one that came true as the time ran out still counts;
  // false means a timeout.
  return done();
}

TEST(Worker, ResultsComeBackOnTheMainThread) {
  HeadlessHost host;
  const auto mainThread = std::this_thread::get_id();
  std::thread::id workerThread;
  auto f = RunOnWorker([&] {
    workerThread = std::this_thread::get_id();
    return 7;
  });
  std::thread::id continuationThread;
  f.Then([&] { continuationThread = std::this_thread::get_id(); });
  // A default-constructed id belongs to no thread, so it marks a continuation that has not run
  // yet. Both conditions are needed, as the future may be done before its continuation is called.
  ASSERT_TRUE(pumpUntil(host, [&] { return f.IsDone() && continuationThread != std::thread::id(); }));
  EXPECT_EQ(f.Get(), 7);
  EXPECT_NE(workerThread, mainThread);
  EXPECT_EQ(continuationThread, mainThread);
}

TEST(Worker, JobsRunInQueueOrderAndFailuresReachTheFuture) {
  HeadlessHost host;
  std::vector<int> order;
  std::vector<Future<>> futures;
  // The jobs push to one vector without a lock, which relies on them running one at a time. The
  // index is captured by value, as the loop variable is gone when a job runs.
  for (int i = 0; i < 20; ++i) futures.push_back(RunOnWorker([&order, i] { order.push_back(i); }));
  // Queued last, so once it is done the twenty jobs before it have run. The return type is spelled
  // out because a body that only throws would be deduced as void.
  auto failing = RunOnWorker([]() -> int { throw std::runtime_error("disk full"); });
  ASSERT_TRUE(pumpUntil(host, [&] { return failing.IsDone(); }));
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
  EXPECT_THROW(failing.Get(), std::runtime_error);
}

struct Flag {
  bool* destroyed;
  ~Flag() { *destroyed = true; }
};

// The flag is a local of the coroutine and lives in its frame. As the await never finishes, its
// destructor can run only when the suspended frame itself is destroyed.
Task<> waitForever(Future<int> never, bool* destroyed) {
  Flag flag{destroyed};
  co_await never;
}

TEST(Shutdown, DestroysSuspendedTasksAndWaitsForWorkers) {
  bool destroyed = false;
  std::atomic<bool> workerFinished = false;
  {
    HeadlessHost host;
    Promise<int> never;
    auto f = Start(waitForever(never.GetFuture(), &destroyed));
    RunOnWorker([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      workerFinished = true;
    });
    host.Quit();
    EXPECT_TRUE(host.GetEngine().HasQuit());
    // The job sleeps for 50 ms, so finding it finished right after Quit shows that Quit waited for
    // it.
    EXPECT_TRUE(workerFinished) << "quitting drains pending background work";
  }
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace varnok::engine
