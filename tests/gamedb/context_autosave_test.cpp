// The autosave's disk work on the worker: the bytes are taken on the main thread at a durable
// moment, written on the worker, one save at a time, and the persisted state moves on only once
// they are written; a context that stops lets the partition being written finish and writes
// nothing after it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/fakes/fake_file_system.h"
#include "engine/host/headless_host.h"
#include "gamedb/game_db_context.h"
#include "model_test_types.h"
#include "support/host_waits.h"

namespace varnok::gamedb {
namespace {

using testing::EarnTransaction;
using testing::Floors;
using testing::Wallet;

// An in-memory file system whose atomic writes (the partition copies) wait while the gate is
// shut, and which notes the file and the thread of each.
class GatedFileSystem final : public engine::FileSystem {
 public:
  struct Write {
    std::string file;
    std::thread::id thread;
  };

  std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) const override {
    return files.ReadAll(file);
  }
  std::unique_ptr<std::istream> OpenForReading(const std::filesystem::path& file) const override {
    return files.OpenForReading(file);
  }
  void WriteAll(const std::filesystem::path& file, std::span<const std::uint8_t> data) override {
    files.WriteAll(file, data);
  }
  void WriteAtomic(const std::filesystem::path& file, std::span<const std::uint8_t> data) override {
    {
      std::unique_lock lock(mutex);
      writes.push_back({file.filename().string(), std::this_thread::get_id()});
      changed.notify_all();
      changed.wait(lock, [&] { return !shut; });
    }
    files.WriteAtomic(file, data);
  }
  void Append(const std::filesystem::path& file, std::span<const std::uint8_t> data) override {
    files.Append(file, data);
  }
  void Copy(const std::filesystem::path& from, const std::filesystem::path& to) override {
    files.Copy(from, to);
  }
  void Move(const std::filesystem::path& from, const std::filesystem::path& to) override {
    files.Move(from, to);
  }
  void Delete(const std::filesystem::path& file) override { files.Delete(file); }
  bool Exists(const std::filesystem::path& path) const override { return files.Exists(path); }
  std::vector<std::string> ListDirectory(const std::filesystem::path& dir) const override {
    return files.ListDirectory(dir);
  }
  std::unique_ptr<engine::FileLock> LockExclusive(const std::filesystem::path& file) override {
    return files.LockExclusive(file);
  }

  void Shut() {
    std::lock_guard lock(mutex);
    shut = true;
  }
  void Open() {
    std::lock_guard lock(mutex);
    shut = false;
    changed.notify_all();
  }
  // The writes begun so far, once there are at least `count` (or after 10 s).
  std::vector<Write> WritesOnce(size_t count) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return writes.size() >= count; });
    return writes;
  }

 private:
  engine::FakeFileSystem files;
  std::mutex mutex;
  std::condition_variable changed;
  bool shut = false;
  std::vector<Write> writes;
};

std::vector<std::string> namesOf(const std::vector<GatedFileSystem::Write>& writes) {
  std::vector<std::string> names;
  for (const auto& write : writes) names.push_back(write.file);
  return names;
}

TEST(GameDBContext, TheAutosaveWritesOnTheWorkerOneSaveAtATimeAndNothingOnceStopped) {
  GatedFileSystem files;
  engine::HeadlessHost host(engine::HeadlessOptions{.frameStep = 0.1});
  GameDBContext context(files, "/data");
  varnok::testing::AwaitOnHost(host, context.Initialize(testing::TestTypes()));
  const auto earn = [&](double amount) {
    auto transaction = std::make_shared<EarnTransaction>();
    transaction->amount = amount;
    context.ApplyTransaction(transaction);
  };
  const auto persistedWallet = [&] { return context.PersistedState().at("Wallet").Version(); };
  earn(1);
  context.Get<Floors>();  // loaded after the wallet: written second
  varnok::testing::SettleOnHost(host);

  files.Shut();
  host.RunFor(10.05);  // the autosave takes its bytes and hands them to the worker
  const auto first = files.WritesOnce(1);
  ASSERT_EQ(namesOf(first), std::vector<std::string>{"Wallet_v6_A.dat"});
  EXPECT_NE(first[0].thread, std::this_thread::get_id()) << "the disk work is off the main thread";
  EXPECT_EQ(persistedWallet(), 0u) << "not persisted before it is written";
  earn(2);  // the game goes on while the disk is busy
  host.RunFor(10.0);  // the next autosave falls due and waits for the first
  EXPECT_EQ(files.WritesOnce(1).size(), 1u);

  files.Open();
  varnok::testing::SettleOnHost(host);
  EXPECT_EQ(namesOf(files.WritesOnce(4)),
            (std::vector<std::string>{"Wallet_v6_A.dat", "Wallet_v6_B.dat", "Floors_v6_A.dat",
                                      "Floors_v6_B.dat"}));
  EXPECT_EQ(persistedWallet(), 1u) << "the cut's version, not the state written after it";
  host.RunFor(0.5);  // the save that waited follows
  varnok::testing::SettleOnHost(host);
  EXPECT_EQ(files.WritesOnce(8).size(), 8u);
  EXPECT_EQ(persistedWallet(), 2u);
  for (const auto& write : files.WritesOnce(8)) EXPECT_NE(write.thread, std::this_thread::get_id());

  // Stopping while the worker is inside the first partition's write: that one finishes, the
  // second is never begun.
  files.Shut();
  earn(3);
  varnok::testing::SettleOnHost(host);  // logged before the save falls due
  host.RunFor(10.0);
  ASSERT_EQ(files.WritesOnce(9).size(), 9u);
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    files.Open();
  });
  context.StopContext();
  opener.join();
  varnok::testing::SettleOnHost(host);
  const auto all = files.WritesOnce(10);
  EXPECT_EQ(namesOf(all).back(), "Wallet_v6_B.dat");
  EXPECT_EQ(all.size(), 10u) << "nothing written after the stop";
}

}  // namespace
}  // namespace varnok::gamedb
