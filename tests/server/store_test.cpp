// The store under concurrent commits: every caller's writes are on the disk when its call
// returns, commits from many threads share syncs, and one failing write fails its caller only.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/server_store.h"
#include "support/scratch_directory.h"

namespace varnok::server {
namespace {

using testing::ScratchDirectory;

TEST(ServerStoreTest, ConcurrentCommitsAreAllKeptAndAFailingOneFailsAlone) {
  ScratchDirectory scratch;
  constexpr int threads = 8;
  constexpr int commitsPerThread = 40;
  std::atomic<int> refused{0};
  {
    ServerStore store(scratch / "store.sqlite");
    for (int t = 0; t < threads; ++t) {
      ASSERT_TRUE(store.InsertUser({.userId = "user" + std::to_string(t), .passwordVerifier = "v"}));
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        const std::string user = "user" + std::to_string(t);
        for (int i = 0; i < commitsPerThread; ++i) {
          // Every tenth commit repeats the hash of the one before: refused by the store.
          const int hash = (i % 10 == 9) ? i - 1 : i;
          const std::map<std::string, StoredPartition, std::less<>> partitions{
              {"Statistics", {static_cast<uint64_t>(i + 1), "t", {1, 2, 3}}}};
          const std::vector<AppliedTransaction> applied{
              {"hash" + std::to_string(hash), "[Statistics:t]", "SetTutorialId", {4}, 0}};
          try {
            store.CommitUpload(user, partitions, applied);
          } catch (const StoreError&) {
            ++refused;
          }
        }
      });
    }
    for (std::thread& worker : workers) worker.join();
  }
  EXPECT_EQ(refused, threads * commitsPerThread / 10);

  ServerStore reopened(scratch / "store.sqlite");
  for (int t = 0; t < threads; ++t) {
    const std::string user = "user" + std::to_string(t);
    EXPECT_EQ(reopened.CountApplied(user), commitsPerThread - commitsPerThread / 10);
    // The refused commit's partition write went with it: the last version kept is the last
    // accepted commit's.
    EXPECT_EQ(reopened.LoadPartitions(user).at("Statistics").version,
              static_cast<uint64_t>(commitsPerThread - 1));
  }
}

}  // namespace
}  // namespace varnok::server
