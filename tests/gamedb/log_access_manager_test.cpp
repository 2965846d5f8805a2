// Turns for the log's file work: one at a time, in order of request, from any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gamedb/access_manager.h"
#include "log_test_support.h"

namespace varnok::gamedb::testing {
namespace {

// Four threads make 25 requests each, and two lists are compared: ids in the order they were
// requested and ids in the order their turns began. A counter of current holders, whose peak must
// stay at 1, shows that turns never overlap.
TEST(AccessManager, TurnsBeginInOrderOfRequestFromManyThreadsAndNeverOverlap) {
  MainThread main;
  AccessManager access;
  constexpr int threads = 4;
  constexpr int requestsEach = 25;

  std::mutex mutex;
  std::vector<int> requested;
  std::vector<int> granted;
  std::atomic<int> holders = 0;
  std::atomic<int> mostHolders = 0;

  std::vector<std::thread> requesters;
  for (int t = 0; t < threads; ++t) {
    requesters.emplace_back([&, t] {
      for (int i = 0; i < requestsEach; ++i) {
        // Unique across threads: thread 2 at i = 3 gives 2 * 25 + 3 = 53, within 0 to 99.
        const int id = t * requestsEach + i;
        // Held across both the push and GetAccess, so that no other thread can request in between
        // and make the recorded order differ from the real one. The continuation takes the same
        // mutex, so it must not run inline here.
        std::lock_guard lock(mutex);
        requested.push_back(id);
        access.GetAccess().Then([&, id] {
          // On the main thread; the turn ends on a worker, as an append's does.
          mostHolders = std::max(mostHolders.load(), ++holders);
          {
            std::lock_guard grantedLock(mutex);
            granted.push_back(id);
          }
          main.workers.Enqueue([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            // Must come before the release: the next turn may begin as soon as this one ends, and
            // would then count two holders.
            --holders;
            access.ReleaseAccess();
          });
        });
      }
    });
  }
  for (auto& thread : requesters) thread.join();

  // The last id is recorded before its turn ends on a worker, so a full list of 100 is not enough;
  // the wait also needs the final release.
  main.RunUntil([&] {
    std::lock_guard lock(mutex);
    return granted.size() == threads * requestsEach && !access.IsBlocked();
  });
  EXPECT_EQ(granted, requested);
  EXPECT_EQ(mostHolders, 1);
  EXPECT_EQ(access.QueueCount(), 0);
}

TEST(AccessManager, ReportsTheHeldTurnAndTheWaitingRequests) {
  MainThread main;
  AccessManager access;
  EXPECT_FALSE(access.IsBlocked());
  auto first = access.GetAccess();
  auto second = access.GetAccess();
  auto third = access.GetAccess();
  EXPECT_TRUE(first.IsDone());
  EXPECT_TRUE(first.Get());
  EXPECT_FALSE(second.IsDone());
  EXPECT_TRUE(access.IsBlocked());
  // The held turn is not counted, only the two requests behind it.
  EXPECT_EQ(access.QueueCount(), 2);

  access.ReleaseAccess();
  EXPECT_TRUE(second.IsDone());
  EXPECT_FALSE(third.IsDone());
  EXPECT_EQ(access.QueueCount(), 1);
  // Ends the second turn, which starts the third; the next call ends the third and leaves nothing
  // held, so one more release throws.
  access.ReleaseAccess();
  access.ReleaseAccess();
  EXPECT_TRUE(third.IsDone());
  EXPECT_FALSE(access.IsBlocked());
  EXPECT_THROW(access.ReleaseAccess(), std::logic_error);
}

TEST(AccessManager, ACallbackTurnBeginsOnTheThreadThatEndsTheTurnBeforeIt) {
  MainThread main;
  AccessManager access;
  auto held = access.GetAccess();
  ASSERT_TRUE(held.IsDone());
  std::thread::id begunOn;
  access.GetAccess([&] { begunOn = std::this_thread::get_id(); });
  EXPECT_EQ(access.QueueCount(), 1);
  std::thread::id releasedOn;
  std::thread releaser([&] {
    releasedOn = std::this_thread::get_id();
    access.ReleaseAccess();
  });
  // The join makes both thread ids readable here without a lock.
  releaser.join();
  EXPECT_EQ(begunOn, releasedOn);
  EXPECT_TRUE(access.IsBlocked()) << "the callback holds its turn until it releases it";
  access.ReleaseAccess();

  bool begunAtOnce = false;
  access.GetAccess([&] { begunAtOnce = true; });
  EXPECT_TRUE(begunAtOnce) << "with no turn held, the request begins on the asking thread";
  access.ReleaseAccess();
}

}  // namespace
}  // namespace varnok::gamedb::testing
