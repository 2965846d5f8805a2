// Power loss at any step of the disk work: the crash workload runs on a file system that drops
// every write not yet durable at a cut point, and the next start on what is left must find the
// log continuing the partition files unbroken, open, and hold every entry that was durable.
// VARNOK_POWER_CUTS sets the number of cut points (200 by default), spread over the steps of the
// workload, each with its own seed for what unsynced data survives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "crash/saved_state_check.h"
#include "crash/workload.h"
#include "engine/fakes/fake_file_system.h"
#include "power_loss_file_system.h"
#include "serialization/serializer.h"
#include "support/log_capture.h"

namespace varnok::gamedb::crash {
namespace {

constexpr int64_t workloadTransactions = 120;
const std::filesystem::path dataDir = "/data";

int cutPoints() {
  const char* text = std::getenv("VARNOK_POWER_CUTS");
  return text != nullptr ? std::max(1, std::atoi(text)) : 200;
}

// Runs the workload until the power goes (or to its end) and stops, as the device does.
void runUntilPowerLoss(engine::FileSystem& files, const testing::PowerLossFileSystem& power) {
  engine::HeadlessHost host(engine::HeadlessOptions{.frameStep = WorkloadFrameSeconds});
  GameDBContext context(files, dataDir);
  varnok::testing::AwaitOnHost(host, context.Initialize(CrashTypes()));
  for (int64_t number = LastRecorded(context) + 1;
       number <= workloadTransactions && !power.PowerLost(); number += StepLength(number)) {
    RecordStep(host, context, number);
  }
  context.StopContext();
  varnok::testing::SettleOnHost(host);
}

std::map<std::string, std::vector<int64_t>> openAndRead(engine::FileSystem& files) {
  engine::HeadlessHost host(engine::HeadlessOptions{.frameStep = WorkloadFrameSeconds});
  GameDBContext context(files, dataDir);
  varnok::testing::AwaitOnHost(host, context.Initialize(CrashTypes()));
  std::map<std::string, std::vector<int64_t>> sequences{
      {"Statistics", context.Get<Statistics>().sequence},
      {"Towers", context.Get<Towers>().sequence},
      {"Inventory", context.Get<Inventory>().sequence}};
  context.StopContext();
  varnok::testing::SettleOnHost(host);
  return sequences;
}

TEST(PowerLoss, EveryCutPointLeavesAStartThatRecoversEveryDurableEntry) {
  varnok::testing::LogCapture quiet;
  testing::PowerLossFileSystem uncut;
  runUntilPowerLoss(uncut, uncut);
  const uint64_t steps = uncut.Steps();
  ASSERT_GT(steps, 100u);
  const int cuts = cutPoints();
  int filesWritten = 0;
  for (int i = 0; i < cuts; ++i) {
    const uint64_t cut = static_cast<uint64_t>(i) * steps / static_cast<uint64_t>(cuts);
    testing::PowerLossFileSystem power(cut, static_cast<uint32_t>(i));
    runUntilPowerLoss(power, power);
    engine::FakeFileSystem device;
    power.CopyDeviceTo(device);

    const SavedStateCheck saved = CheckSavedState(device, dataDir);
    ASSERT_EQ(saved.violations, std::vector<std::string>{}) << "cut at step " << cut;
    filesWritten += saved.fileVersions > 0;
    std::map<std::string, std::vector<int64_t>> sequences;
    ASSERT_NO_THROW(sequences = openAndRead(device)) << "cut at step " << cut;
    int64_t last = 0;
    for (const auto& [name, sequence] : sequences) {
      if (!sequence.empty()) last = std::max(last, sequence.back());
    }
    const auto notAPrefix = CheckRecordedPrefix(sequences, last);
    ASSERT_FALSE(notAPrefix) << *notAPrefix << ", cut at step " << cut;
    ASSERT_GE(last, saved.durableUpTo) << "a durable entry was lost, cut at step " << cut;
    // The start itself left the folder sound.
    const SavedStateCheck afterStart = CheckSavedState(device, dataDir);
    ASSERT_EQ(afterStart.violations, std::vector<std::string>{}) << "cut at step " << cut;
  }
  std::cout << cuts << " cut points over " << steps << " steps, partition files on the device at "
            << filesWritten << " of them\n";
  EXPECT_GT(filesWritten, cuts / 4) << "cuts fall after autosaves too";
}

// The server's partitions at a sync-down: each records only -1, at a version the device never had.
PartitionData serverPartitions() {
  PartitionData data;
  const auto add = [&](auto partition, uint64_t version) {
    partition.sequence = {-1};
    partition.v = GameDBVersion(version, "server01");
    data.emplace(std::string(decltype(partition)::PartitionName),
                 serialization::Serializer::Serialize(partition));
  };
  add(Statistics{}, 500);
  add(Towers{}, 600);
  add(Inventory{}, 700);
  return data;
}

// Plays a few steps, then the sync-down's restore, unless the power goes first.
void playThenRestore(testing::PowerLossFileSystem& power) {
  engine::HeadlessHost host(engine::HeadlessOptions{.frameStep = WorkloadFrameSeconds});
  GameDBContext context(power, dataDir);
  varnok::testing::AwaitOnHost(host, context.Initialize(CrashTypes()));
  for (int64_t number = 1; number <= 40; number += StepLength(number)) RecordStep(host, context, number);
  varnok::testing::SettleOnHost(host);
  if (!power.PowerLost()) context.RestorePartitions(serverPartitions());
  context.StopContext();
  varnok::testing::SettleOnHost(host);
}

// Power lost at any step of a restore: the next start holds the device's partitions with its log,
// or the server's with an empty log, never some of each (a partition the device kept would pin a
// version the server does not know, and every upload after it would be refused).
TEST(PowerLoss, ARestoreCutAnywhereLeavesTheDevicesStateOrTheServers) {
  varnok::testing::LogCapture quiet;
  testing::PowerLossFileSystem uncut;
  playThenRestore(uncut);
  const uint64_t steps = uncut.Steps();
  testing::PowerLossFileSystem beforeRestore;
  {
    engine::HeadlessHost host(engine::HeadlessOptions{.frameStep = WorkloadFrameSeconds});
    GameDBContext context(beforeRestore, dataDir);
    varnok::testing::AwaitOnHost(host, context.Initialize(CrashTypes()));
    for (int64_t number = 1; number <= 40; number += StepLength(number))
      RecordStep(host, context, number);
    varnok::testing::SettleOnHost(host);
    context.StopContext();
  }
  const uint64_t restoreStart = beforeRestore.Steps();
  ASSERT_GT(steps, restoreStart + 6) << "the restore writes three partitions twice";
  for (uint64_t cut = restoreStart; cut <= steps; ++cut) {
    testing::PowerLossFileSystem power(cut, static_cast<uint32_t>(cut));
    playThenRestore(power);
    engine::FakeFileSystem device;
    power.CopyDeviceTo(device);
    engine::HeadlessHost host(engine::HeadlessOptions{.frameStep = WorkloadFrameSeconds});
    GameDBContext context(device, dataDir);
    ASSERT_NO_THROW(varnok::testing::AwaitOnHost(host, context.Initialize(CrashTypes())))
        << "cut at step " << cut;
    const std::vector<int64_t> server{-1};
    const int fromServer = (context.Get<Statistics>().sequence == server) +
                           (context.Get<Towers>().sequence == server) +
                           (context.Get<Inventory>().sequence == server);
    EXPECT_TRUE(fromServer == 0 || fromServer == 3)
        << fromServer << " of 3 partitions are the server's, cut at step " << cut;
    if (fromServer == 3) {
      EXPECT_EQ(context.QueuedTransactions(), 0) << "cut at step " << cut;
      EXPECT_EQ(context.Get<Towers>().v.Version(), 600u) << "cut at step " << cut;
    }
    EXPECT_FALSE(device.Exists(dataDir / GameDBContext::RestoreMarkerName)) << "cut at step " << cut;
    context.StopContext();
    varnok::testing::SettleOnHost(host);
  }
}

}  // namespace
}  // namespace varnok::gamedb::crash
