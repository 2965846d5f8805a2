// The crash test's child: opens the database in DIR and records transactions numbered on from the
// last one it finds, over one, two or all three partitions and in merge windows, with autosaves
// and removals of confirmed entries in between, until it is killed. On the report descriptor it
// writes "S n" before submitting transactions up to n and "A n" once n and everything before it
// are in the log.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "../workload.h"
#include "engine/linux/linux_file_system.h"
#include "gamedb/game_db_context.h"

namespace {

using namespace varnok;
using namespace varnok::gamedb;

void report(int fd, char kind, int64_t number) {
  const std::string line = std::string(1, kind) + " " + std::to_string(number) + "\n";
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
}

int run(const std::filesystem::path& directory, int reportFd) {
  engine::HeadlessHost host(engine::HeadlessOptions{.frameStep = crash::WorkloadFrameSeconds});
  engine::LinuxFileSystem files;
  GameDBContext context(files, directory);
  testing::AwaitOnHost(host, context.Initialize(crash::CrashTypes()));
  for (int64_t first = crash::LastRecorded(context) + 1;; first += crash::StepLength(first)) {
    const int64_t last = first + crash::StepLength(first) - 1;
    report(reportFd, 'S', last);
    if (crash::RecordStep(host, context, first)) report(reportFd, 'A', last);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gamedb_crash_workload DIR REPORT_FD\n");
    return 2;
  }
  try {
    return run(argv[1], std::atoi(argv[2]));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gamedb_crash_workload: %s\n", error.what());
    return 1;
  }
}
