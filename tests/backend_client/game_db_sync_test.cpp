/*
 * Drives the upload of queued save-game transactions through the real service and server, and
 * checks batch sizes, pauses, confirmations and recovery. A test builds a SyncDevice, calls Start
 * to open the save game and log in, queues entries with ApplySessions and plays frames until the
 * queue is empty or the time is up. Where an upload must be observed, failed or its answer
 * changed, a wrapper stands between the service and the real uploader. Results are read from log
 * lines, the device's events and the server's store.
 */
#include <gtest/gtest.h>

#include "backend/orbisk_api_exception.h"
#include "backend_client/sync_fixture.h"
#include "engine/async/task.h"
#include "server/raw_socket.h"

namespace varnok::testing {
namespace {

using Orbisk::GameDBSyncService;
using Response = VarnokGames::Orbisk::Messages::GameDBApplyTransactionsResponse;
using Batch = std::vector<std::shared_ptr<const gamedb::GameDBTransaction>>;

// A test's SyncDevice keeps a reference to server; as a local of the test body it is gone before
// the fixture is taken down.
struct SyncTest : ::testing::Test {
  LogCapture engineLog;
  ClientLog log;
  ServerUnderTest server;

  // Each session start adds one entry to the queue; a second call begins again at the same first
  // instant.
  static void ApplySessions(SyncDevice& device, int count) {
    for (int i = 0; i < count; ++i) {
      device.saveGame->ApplySessionStart(DateTime::FromUnixSeconds(1'800'000'000 + i));
    }
  }
};

// What the server was sent: the batches' sizes, when, and whether the files held each entry.
struct UploadRecord {
  std::vector<size_t> sizes;
  std::vector<double> times;
  bool uploadedUnsaved = false;
};

TEST_F(SyncTest, UploadsInFullBatchesBackToBackAndTheServerEndsWithTheDevicesPartitions) {
  UploadRecord record;
  // The wrapper is made inside SyncDevice's constructor, before device is complete, so it reaches
  // the device through a pointer set afterwards. The pointer is first followed when an upload
  // runs.
  SyncDevice* self = nullptr;
  SyncDevice device(server, [&](SyncDevice::Uploader real) -> SyncDevice::Uploader {
    return [&, real](Batch batch, std::string token) {
      const auto persisted = self->Db().PersistedState();
      for (const auto& transaction : batch) {
        // A transaction whose effect the files already contain finds its condition Outdated
        // against the persisted state. Any other result means the entry went up before it was
        // saved, and |= keeps that finding.
        record.uploadedUnsaved |=
            transaction->condition.MatchesState(persisted) != gamedb::ComparisonResult::Outdated;
      }
      record.sizes.push_back(batch.size());
      record.times.push_back(self->host.Clock().Monotonic());
      return real(std::move(batch), std::move(token));
    };
  });
  self = &device;
  device.Start();
  // The device identifier and 24 sessions: 25 entries, none in the files yet.
  ApplySessions(device, 24);
  ASSERT_TRUE(device.Play([&] { return device.Db().QueuedTransactions() == 0; }, 40))
      << device.Db().QueuedTransactions() << " entries left";
  // A batch holds at most ten entries, so 25 go up as 10, 10 and 5.
  EXPECT_EQ(record.sizes, (std::vector<size_t>{10, 10, 5}));
  ASSERT_EQ(record.times.size(), 3u);
  EXPECT_LT(record.times[2] - record.times[0], 1.0) << "a full batch is followed at once";
  EXPECT_FALSE(record.uploadedUnsaved) << "only entries the partition files hold go up";
  EXPECT_TRUE(log.Contains("[OB-GameDBSync] Try syncing persisted 10/25 transactions..."));
  device.ExpectServerEqualsDevice();

  // Nothing pending: the loop asks every 5 seconds and sends nothing.
  log.Clear();
  device.Play(20);
  EXPECT_EQ(record.sizes.size(), 3u);
  const int attempts = log.Count("[OB-GameDBSync] Try syncing 0/0 transactions...");
  EXPECT_GE(attempts, 3);
  EXPECT_LE(attempts, 4);
}

TEST_F(SyncTest, AFailedUploadKeepsTheLoopAliveWithAGrowingPauseThatASuccessResets) {
  int failuresLeft = 6;
  std::vector<double> times;
  SyncDevice* self = nullptr;
  SyncDevice device(server, [&](SyncDevice::Uploader real) -> SyncDevice::Uploader {
    return [&, real](Batch batch, std::string token) -> engine::Task<Response> {
      times.push_back(self->host.Clock().Monotonic());
      if (failuresLeft > 0) {
        --failuresLeft;
        // Without a co_await the lambda is no coroutine: the exception leaves the call itself and
        // not a returned task, and the loop must survive that too.
        throw VarnokGames::Orbisk::OrbiskAPIException(500, "(GameDB:ApplyTransactions) down");
      }
      return real(std::move(batch), std::move(token));
    };
  });
  self = &device;
  device.Start();
  ASSERT_TRUE(device.Play([&] { return device.Db().QueuedTransactions() == 0; }, 150));
  ASSERT_EQ(times.size(), 7u);
  // Back-offs of 1, 2, 4, 8, 16 and 32 s, each at least the 5-second period.
  const double gaps[] = {5, 5, 5, 8, 16, 32};
  // The pause is the larger of back-off and period: after the third failure 4 s becomes 5, after
  // the fourth 8 s stands. The six gaps add up to 71 s, inside the limit of 150.
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(times[i + 1] - times[i], gaps[i], 0.25) << "gap " << i;
  EXPECT_EQ(log.Count("[OB-GameDBSync] Sync failed: (500) (GameDB:ApplyTransactions) down"), 6);
  EXPECT_FALSE(log.Contains("Stopping loop task"));

  // One failure and one success raise the count from 7 to 9. Had the error count not been reset,
  // this seventh failure would wait 64 s and run past the 30-second limit.
  failuresLeft = 1;
  ApplySessions(device, 1);
  ASSERT_TRUE(device.Play([&] { return times.size() == 9; }, 30));
  EXPECT_NEAR(times[8] - times[7], 5, 0.25) << "the success before reset the back-off";
  ASSERT_TRUE(device.Play([&] { return device.Db().QueuedTransactions() == 0; }, 30));
  device.ExpectServerEqualsDevice();
}

TEST_F(SyncTest, AConfirmationThatDeletesNothingWaitsForTheNextPeriod) {
  int uploads = 0;
  SyncDevice device(server, [&](SyncDevice::Uploader real) -> SyncDevice::Uploader {
    return [&, real](Batch batch, std::string token) -> engine::Task<Response> {
      ++uploads;
      // The server applies the batch, and its answer names no transaction of it.
      Response reply = co_await real(std::move(batch), std::move(token));
      // lastApplied tells the service how far its log may be emptied; without it nothing can be
      // deleted.
      reply.lastApplied.reset();
      co_return reply;
    };
  });
  device.Start();
  // With the device identifier this makes 15 entries, enough for a full batch, which would be
  // followed at once if it had been confirmed.
  ApplySessions(device, 14);
  device.Play(30);
  ASSERT_GE(uploads, 1);
  EXPECT_LE(uploads, 5) << "one upload per period, not back to back";
  EXPECT_EQ(device.Db().QueuedTransactions(), 15) << "nothing confirmed, nothing deleted";
}

TEST_F(SyncTest, ANewerStateOnTheServerStopsTheUploadsAndRaisesTheRequestOnce) {
  SyncDevice device(server);
  int raised = 0;
  device.sync->ServerSyncRequested.Connect([&] { ++raised; });
  device.Start();
  ASSERT_TRUE(device.Play([&] { return device.Db().QueuedTransactions() == 0; }, 30));
  // The admin message changes the user's state on the server alone, so the sessions queued next
  // rest on a state the server has moved past.
  const auto gift = HttpRequest(*server.Server().AdminPort(), "POST",
                                "/users/" + device.UserId() + "/admin-message",
                                R"({"messageId":"gift-1","zuvizUvov":10})");
  ASSERT_EQ(gift.status, 200) << gift.body;
  ApplySessions(device, 2);
  ASSERT_TRUE(device.Play([&] { return raised > 0; }, 30));
  EXPECT_TRUE(device.sync->IsServerSyncRequested());
  EXPECT_TRUE(log.Contains("[OB-GameDBSync] Server requested server sync."));
  EXPECT_EQ(device.events, (std::vector<std::pair<std::string, float>>{{"ServerSyncRequested", 1.0f}}));
  log.Clear();
  device.Play(30);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(device.Db().QueuedTransactions(), 2) << "nothing is deleted";
  EXPECT_FALSE(log.Contains("Try syncing persisted")) << "uploads stop while the request stands";
  device.sync->ShutDownService();
  EXPECT_FALSE(device.sync->IsServerSyncRequested());
}

TEST_F(SyncTest, ABacklogIsReportedAtOneHundredThreeHundredAndFiveHundredAtMostEveryQuarterHour) {
  SyncDevice device(server, [](SyncDevice::Uploader) -> SyncDevice::Uploader {
    return [](Batch, std::string) -> engine::Task<Response> {
      throw VarnokGames::Orbisk::OrbiskAPIException(500, "down");
    };
  });
  device.Start();
  const auto count = [&](const std::string& name) {
    return std::count_if(device.events.begin(), device.events.end(),
                         [&](const auto& event) { return event.first == name && event.second == 1.0f; });
  };
  // With the device identifier 120 entries wait, past the first mark and short of the second.
  ApplySessions(device, 119);
  device.Play(6);
  EXPECT_EQ(count("NotSyncedTransactions/100"), 1);
  EXPECT_EQ(count("NotSyncedTransactions/300"), 0);
  device.Play(60);
  EXPECT_EQ(count("NotSyncedTransactions/100"), 1) << "not again within 15 minutes";
  ApplySessions(device, 400);
  // The 520 entries now pass all three marks. The wall clock jumps by the 15 minutes that must lie
  // between two reports, so the first mark is reported again.
  device.host.JumpWallClock(15 * 60);
  device.Play(40);
  EXPECT_EQ(count("NotSyncedTransactions/100"), 2);
  EXPECT_EQ(count("NotSyncedTransactions/300"), 1);
  EXPECT_EQ(count("NotSyncedTransactions/500"), 1);
}

TEST_F(SyncTest, PauseStopsTheLoopAndResumeStartsAFreshOne) {
  SyncDevice device(server);
  device.Start();
  EXPECT_EQ(log.Count("[OB-GameDBSync] Starting loop task"), 1);
  // No frame has run since Start, so the device identifier is still queued; with the session added
  // below that gives the two entries expected while paused.
  device.device.client.OnPauseStateChanged.Emit(true);
  device.Play(1);
  EXPECT_EQ(log.Count("Stopping loop task due to cancellation request."), 1);
  ApplySessions(device, 1);
  device.Play(30);
  EXPECT_EQ(device.Db().QueuedTransactions(), 2) << "no upload while paused";
  device.device.client.OnPauseStateChanged.Emit(false);
  EXPECT_EQ(log.Count("[OB-GameDBSync] Starting loop task"), 2);
  EXPECT_TRUE(device.Play([&] { return device.Db().QueuedTransactions() == 0; }, 30));
}

}  // namespace
}  // namespace varnok::testing

namespace varnok::testing {
namespace {

// The server down for a while: the device keeps playing and logging, its attempts fail and back
// off, and when the server is back everything arrives, nothing lost.
TEST_F(SyncTest, WhileTheServerIsDownTheDeviceKeepsLoggingAndCatchesUpLosingNothing) {
  SyncDevice device(server);
  device.Start();
  ASSERT_TRUE(device.Play([&] { return device.Db().QueuedTransactions() == 0; }, 30));
  server.Stop();
  log.Clear();
  // Each attempt waits its 30-second time-out, then 5 s before the next.
  for (int minute = 0; minute < 3; ++minute) {
    SyncTest::ApplySessions(device, 3);
    device.Play(60);
  }
  EXPECT_EQ(device.Db().QueuedTransactions(), 9) << "every entry is kept while nobody confirms it";
  // A time-out of 30 s and pauses of 5 s, growing to 8 after the fourth failure, allow about five
  // failures in the 180 s played; the range leaves one either way.
  const int failures = log.Count("[OB-GameDBSync] Sync failed: ");
  EXPECT_GE(failures, 4);
  EXPECT_LE(failures, 6);
  server.Start();
  ASSERT_TRUE(device.Play([&] { return device.Db().QueuedTransactions() == 0; }, 400));
  device.ExpectServerEqualsDevice();
  EXPECT_EQ(server.Server().Store().CountApplied(device.UserId()), 10)
      << "the device identifier and the 9 sessions, once each";
}

// The game ends after the server took a batch and before the log dropped it: the next start sends
// the same batch again, the server recognises it, and the log empties; nothing is lost or applied
// twice.
TEST_F(SyncTest, AGameEndedBetweenUploadAndDeleteResendsTheBatchWhichTheServerAppliesOnce) {
  bool uploaded = false;
  // Declared before both devices, so the files outlive the first and the second finds them.
  ScratchDirectory data;
  auto first = std::make_unique<SyncDevice>(server, [&](SyncDevice::Uploader real) -> SyncDevice::Uploader {
    return [&, real](Batch batch, std::string token) -> engine::Task<Response> {
      co_await real(std::move(batch), std::move(token));
      uploaded = true;
      // The server has applied the batch when real returns, but its answer is dropped here, so the
      // service never learns what to delete.
      throw std::runtime_error("the game ended here");
    };
  }, data.Path());
  first->Start();
  SyncTest::ApplySessions(*first, 4);
  ASSERT_TRUE(first->Play([&] { return uploaded; }, 30));
  const std::string userId = first->UserId();
  const auto applied = server.Server().Store().CountApplied(userId);
  EXPECT_EQ(applied, 5);
  EXPECT_EQ(first->Db().QueuedTransactions(), 5) << "nothing deleted before the game ended";

  first.reset();
  // No wrapper this time. Each SyncDevice is built with the same key bytes, so the password stored
  // by the first can be opened and the login needs no new registration.
  SyncDevice again(server, nullptr, data.Path());
  log.Clear();
  again.Start();
  EXPECT_EQ(again.UserId(), userId);
  EXPECT_FALSE(log.Contains("Registering new User"));
  ASSERT_TRUE(again.Play([&] { return again.Db().QueuedTransactions() == 0; }, 30));
  EXPECT_EQ(server.Server().Store().CountApplied(userId), applied) << "nothing applied twice";
  again.ExpectServerEqualsDevice();
}

}  // namespace
}  // namespace varnok::testing
