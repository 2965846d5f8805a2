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

}  // namespace
}  // namespace varnok::gamedb::crash
