// Kills a process that records transactions at random moments (during appends, log rewrites,
// merge windows and autosaves of all three partitions alike), and checks after every kill that
// the log continues the partition files' versions unbroken, that the database opens, that its
// state is the effect of a prefix of the submitted transactions, and that no transaction that
// was durable, or whose append had completed, is missing. VARNOK_CRASH_KILLS sets the number of kills (300 by default).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "core/logger_hub.h"
#include "crash_types.h"
#include "saved_state_check.h"
#include "engine/linux/linux_file_system.h"
#include "support/host_waits.h"
#include "support/scratch_directory.h"
#include "gamedb/game_db_context.h"
#include "support/log_capture.h"

namespace varnok::gamedb::crash {
namespace {

using varnok::testing::ScratchDirectory;


// What one child run reported: the last number submitted and the last whose append completed.
struct ChildReport {
  int64_t submitted = 0;
  int64_t appended = 0;
  bool exitedByKill = false;
};

// When to kill: at a random moment after the start, or after the child began recording.
struct KillPlan {
  bool afterFirstRecord = true;
  std::chrono::microseconds delay{0};
};

// Reads what the child wrote until it has submitted its first transaction or ended.
void waitForFirstRecord(int fd, std::string& text) {
  char buffer[4096];
  while (text.find('S') == std::string::npos) {
    pollfd poll{fd, POLLIN, 0};
    if (::poll(&poll, 1, 10'000) <= 0) return;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    text.append(buffer, n);
  }
}

// A running workload: its process and the reading end of its report pipe.
struct Child {
  pid_t pid;
  int reportFd;
};

Child StartWorkload(const std::filesystem::path& directory) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    const std::string fd = std::to_string(fds[1]);
    execl(VARNOK_CRASH_WORKLOAD, VARNOK_CRASH_WORKLOAD, directory.c_str(), fd.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  return {child, fds[0]};
}

ChildReport RunAndKill(const std::filesystem::path& directory, KillPlan plan) {
  const auto [child, reportFd] = StartWorkload(directory);
  std::string text;
  if (plan.afterFirstRecord) waitForFirstRecord(reportFd, text);
  std::this_thread::sleep_for(plan.delay);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);

  char buffer[4096];
  for (ssize_t n; (n = read(reportFd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(reportFd);
  ChildReport report;
  report.exitedByKill = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  std::istringstream lines(text);
  char kind;
  int64_t number;
  while (lines >> kind >> number) {
    (kind == 'S' ? report.submitted : report.appended) = number;
  }
  return report;
}

// Opens the database as the next start of the game would and returns what each partition holds.
std::map<std::string, std::vector<int64_t>> OpenAndRead(const std::filesystem::path& directory) {
  engine::HeadlessHost host(engine::HeadlessOptions{.frameStep = 0.5});
  engine::LinuxFileSystem files;
  GameDBContext context(files, directory);
  varnok::testing::AwaitOnHost(host, context.Initialize(CrashTypes()));
  std::map<std::string, std::vector<int64_t>> sequences{
      {"Statistics", context.Get<Statistics>().sequence},
      {"Towers", context.Get<Towers>().sequence},
      {"Inventory", context.Get<Inventory>().sequence}};
  context.StopContext();
  varnok::testing::SettleOnHost(host);
  return sequences;
}

int64_t LastNumber(const std::map<std::string, std::vector<int64_t>>& sequences) {
  int64_t last = 0;
  for (const auto& [name, sequence] : sequences) {
    if (!sequence.empty()) last = std::max(last, sequence.back());
  }
  return last;
}

// Counts the repairs that the restarts report, to show which kinds of interruption were hit,
// and the start-ups that would drop entries.
class RepairCount {
 public:
  RepairCount() {
    id = VarnokGames::Logging::LoggerHub::NewLog().Add(
        [this](std::string_view, LogSeverity, DateTime, std::string_view text) {
          if (text == "Recovered pending modifications.") ++rewrites;
          if (text.starts_with("Dropped an incomplete entry")) ++tornAppends;
          if (text == "Cleaning up transactions because of error.") ++deletingStarts;
        });
  }
  ~RepairCount() { VarnokGames::Logging::LoggerHub::NewLog().Remove(id); }

  std::atomic<int> rewrites = 0;
  std::atomic<int> tornAppends = 0;
  std::atomic<int> deletingStarts = 0;

 private:
  int id;
};

int workingFilesIn(const std::filesystem::path& directory) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    count += entry.path().filename().string().ends_with(".tmp");
  }
  return count;
}

int Kills() {
  const char* text = std::getenv("VARNOK_CRASH_KILLS");
  return text != nullptr ? std::max(1, std::atoi(text)) : 300;
}

TEST(GameDBCrash, EveryKillLeavesAPrefixWithEveryCompletedAppend) {
  varnok::testing::LogCapture quiet;
  RepairCount repairs;
  // A fresh folder every so many kills keeps the partitions small, so that each round costs the
  // same however many kills are asked for.
  constexpr int killsPerFolder = 250;
  std::optional<ScratchDirectory> directory;
  std::mt19937 random(20261222);
  // One kill in five hits start-up and replay; the others land among the appends, autosaves and
  // log rewrites of a recording child.
  std::uniform_int_distribution<int> kind(0, 4);
  std::uniform_int_distribution<int> startupMicros(0, 20'000);
  std::uniform_int_distribution<int> recordingMicros(0, 50'000);
  const int kills = Kills();
  int64_t recorded = 0;
  int killedDuringWork = 0;
  int filesMovedOn = 0;
  uint64_t fileVersions = 0;
  engine::LinuxFileSystem disk;
  int64_t total = 0;
  int leftovers = 0;
  for (int kill = 0; kill < kills; ++kill) {
    if (kill % killsPerFolder == 0) {
      if (directory) leftovers = std::max(leftovers, workingFilesIn(directory->Path()));
      total += recorded;
      directory.emplace();
      recorded = 0;
      fileVersions = 0;
    }
    KillPlan plan;
    plan.afterFirstRecord = kind(random) != 0;
    plan.delay = std::chrono::microseconds(plan.afterFirstRecord ? recordingMicros(random)
                                                                 : startupMicros(random));
    const ChildReport report = RunAndKill(directory->Path(), plan);
    ASSERT_TRUE(report.exitedByKill) << "the workload ended by itself at kill " << kill;
    if (report.submitted > 0) ++killedDuringWork;

    // What the kill left, before anything starts on it.
    const SavedStateCheck saved = CheckSavedState(disk, directory->Path());
    ASSERT_EQ(saved.violations, std::vector<std::string>{}) << "kill " << kill;
    if (saved.fileVersions != fileVersions) ++filesMovedOn;
    fileVersions = saved.fileVersions;

    std::map<std::string, std::vector<int64_t>> sequences;
    ASSERT_NO_THROW(sequences = OpenAndRead(directory->Path())) << "kill " << kill;
    const int64_t last = LastNumber(sequences);
    const auto notAPrefix = CheckRecordedPrefix(sequences, last);
    ASSERT_FALSE(notAPrefix) << *notAPrefix << " at kill " << kill;
    ASSERT_GE(last, saved.durableUpTo) << "a durable entry was lost at kill " << kill;
    ASSERT_GE(last, recorded) << "state went back at kill " << kill;
    ASSERT_GE(last, report.appended) << "a completed append was lost at kill " << kill;
    if (report.submitted > 0) {
      ASSERT_LE(last, report.submitted) << "more than was submitted at kill " << kill;
    }
    recorded = last;
  }
  total += recorded;
  std::cout << kills << " kills, " << killedDuringWork << " while recording, " << total
            << " transactions kept, partition files moved on in " << filesMovedOn
            << " rounds, " << repairs.rewrites << " interrupted log rewrites and "
            << repairs.tornAppends << " torn appends repaired, " << repairs.deletingStarts
            << " start-ups deleted entries\n";
  EXPECT_EQ(repairs.deletingStarts, 0);
  EXPECT_GE(killedDuringWork, kills / 2);
  EXPECT_GT(total, kills) << "the workload made progress";
  EXPECT_GE(filesMovedOn, kills / 10) << "autosaves wrote between kills";
  leftovers = std::max(leftovers, workingFilesIn(directory->Path()));
  // Each file has one fixed working name, so kills cannot pile working files up: at most one
  // for each copy of the three partitions.
  EXPECT_LE(leftovers, 6) << "working files left behind";
}

// The game's processes on one folder: while one runs, another start is refused at once, naming
// the folder and the pid of the one that holds it.
TEST(GameDBCrash, ASecondProcessOnTheFolderIsRefusedWithTheHoldersPid) {
  varnok::testing::LogCapture quiet;
  ScratchDirectory directory;
  const Child child = StartWorkload(directory.Path());
  std::string text;
  waitForFirstRecord(child.reportFd, text);
  ASSERT_NE(text.find('S'), std::string::npos) << "the workload started";
  std::string refusal;
  try {
    OpenAndRead(directory.Path());
  } catch (const DataFolderInUseException& error) {
    refusal = error.what();
  }
  kill(child.pid, SIGKILL);
  waitpid(child.pid, nullptr, 0);
  close(child.reportFd);
  EXPECT_EQ(refusal, "The data folder " + directory.Path().string() +
                         " is in use by another game process (pid " + std::to_string(child.pid) +
                         ").");
  // The lock goes with the process.
  EXPECT_NO_THROW(OpenAndRead(directory.Path()));
}

}  // namespace
}  // namespace varnok::gamedb::crash
