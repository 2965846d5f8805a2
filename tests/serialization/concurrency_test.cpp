// Overlapping calls from several threads: each call keeps its own buffers, so results do not mix.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "bytes.h"
#include "test_records.h"

namespace varnok::serialization::testing {
namespace {

TEST(Serializer, OverlappingCallsFromSeveralThreadsDoNotInterfere) {
  constexpr int threadCount = 6;
  std::vector<std::vector<uint8_t>> expected;
  // The reference bytes are made on this thread before the first worker starts, so the workers
  // only read `expected`.
  for (int t = 0; t < threadCount; ++t)
    expected.push_back(Serializer::Serialize(MakeTowers(2, 6, t)));

  std::atomic<int> mismatches = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([t, &expected, &mismatches] {
      const Towers towers = MakeTowers(2, 6, t);
      // Reused for this thread's 50 calls but never passed to Debug by another thread.
      VKSerializedData tree;
      for (int i = 0; i < 50; ++i) {
        const auto bytes = Serializer::Serialize(towers);
        const auto read = Serializer::Deserialize<Towers>(bytes);
        const bool dumped = !Serializer::Debug(bytes, tree).empty();
        // A pass adds at most one however many checks fail, so the total cannot exceed 6 * 50 =
        // 300.
        if (bytes != expected[t] || Serializer::Serialize(read) != expected[t] || !dumped)
          ++mismatches;
      }
    });
  }
  // The workers hold references to `expected` and `mismatches`, so they must end before the count
  // is read and the locals go away.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace varnok::serialization::testing
