// The data folder at start: one game process per folder, and a folder that cannot be written is
// a clear error before anything is read or written.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "context_fixture.h"
#include "store_test_support.h"

namespace varnok::gamedb {
namespace {

using context_testing::ContextFixture;
using testing::Wallet;

// Runs host frames until Initialize ends and turns its failure into text, so a test can compare
// the whole message. An exception of another type is not caught and fails the test.
std::string initializeError(engine::HeadlessHost& host, GameDBContext& context) {
  try {
    varnok::testing::AwaitOnHost(host, context.Initialize(testing::TestTypes()));
  } catch (const GameDBException& error) {
    return error.what();
  }
  return "no error";
}

TEST(GameDBContext, ASecondContextOnTheFolderIsRefusedUntilTheFirstStops) {
  ContextFixture f;
  f.Initialize();
  f.Earn(3);
  // The append runs on a worker thread; waiting here puts the entry in the log before the second
  // context has to read it.
  f.Settle();
  GameDBContext second(f.files, f.directory.Path());
  EXPECT_THROW(f.Await(second.Initialize(testing::TestTypes())), DataFolderInUseException);
  // The same object tries again, now for the text. Both contexts live in this process, so the pid
  // named is the test's own.
  EXPECT_EQ(initializeError(f.host, second),
            "The data folder " + f.directory.Path().string() +
                " is in use by another game process (pid " + std::to_string(::getpid()) + ").");
  EXPECT_FALSE(second.IsInitialized());
  EXPECT_EQ(f.context->Get<Wallet>().credits, 3) << "the first goes on untouched";

  f.context->StopContext();
  // A refusal leaves the context usable: once the first one stops, the same object starts.
  // Stopping saves nothing, so the 3 credits below come from replaying the log.
  EXPECT_EQ(initializeError(f.host, second), "no error");
  EXPECT_EQ(second.Get<Wallet>().credits, 3);
  second.StopContext();
}

struct UnwritableCase {
  const char* what;
  std::function<void(const std::filesystem::path& folder)> prepare;
  std::string reason;  // the end of the message
};

TEST(GameDBContext, AFolderThatCannotBeWrittenFailsTheStartClearly) {
  const std::vector<UnwritableCase> cases = {
      {"a folder that does not exist",
       [](const std::filesystem::path& folder) { std::filesystem::remove(folder); },
       "No such file or directory"},
      {"a lock file that cannot be opened",
       [](const std::filesystem::path& folder) {
         // A directory under the lock file's name cannot be opened for writing, even by root, whom
         // permission bits would not stop.
         std::filesystem::create_directory(folder / GameDBContext::LockFileName);
       },
       "Is a directory"},
  };
  for (const UnwritableCase& c : cases) {
    ContextFixture f;
    // Runs between construction and Initialize, while the folder is still empty; remove would
    // throw on a folder with content.
    c.prepare(f.directory.Path());
    const std::string error = initializeError(f.host, *f.context);
    EXPECT_TRUE(error.starts_with("The data folder " + f.directory.Path().string() +
                                  " cannot be written: Cannot lock \""))
        << c.what << ": " << error;
    EXPECT_TRUE(error.ends_with(c.reason)) << c.what << ": " << error;
    EXPECT_FALSE(f.context->IsInitialized()) << c.what;
    EXPECT_EQ(f.log.Count("Loading DB from Storage"), 0) << c.what << ": nothing is opened";
    // Puts back the folder the first case removed before the fixture is torn down; where it still
    // exists this does nothing.
    std::filesystem::create_directories(f.directory.Path());
  }
  // A full disk, on the in-memory file system.
  testing::RecordingFileSystem full;
  full.failingFileName = std::string(GameDBContext::LockFileName);
  engine::HeadlessHost host;
  GameDBContext context(full, "/data");
  const std::string error = initializeError(host, context);
  EXPECT_TRUE(error.starts_with("The data folder /data cannot be written: ")) << error;
  EXPECT_TRUE(error.ends_with("No space left on device")) << error;
  EXPECT_TRUE(full.writes.empty());
}

}  // namespace
}  // namespace varnok::gamedb
