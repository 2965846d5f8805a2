// varnok-server as operators run it: the listening line, a clean stop on SIGTERM and SIGINT, and a
// restart on the same store that keeps every account, token and upload.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "savegame/statistics.h"
#include "serialization/serializer.h"
#include "server_fixture.h"
#include "support/simulated_device.h"

// Starts the real server binary as a child process, reads its standard output through a pipe and
// talks to it with CatalogClient. The child gets this process's environment. A test first calls
// WaitForPort, since the server is started on port 0 and the listening line is where the chosen
// port appears. It then works with the client and ends the child with Stop, or with Wait when the
// child should exit by itself. Output can still be read after the exit, because the pipe keeps
// what was written.
extern char** environ;

namespace varnok::testing {
namespace {

// The server process with its standard output read through a pipe.
class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> all{VARNOK_SERVER_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer to the strings in `all`, so that vector must stay unchanged and alive
    // until posix_spawn returns. The list has to end with a null pointer.
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, VARNOK_SERVER_BINARY, &actions, nullptr, argv.data(), environ) != 0) {
      throw std::runtime_error("cannot start the server");
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its copy of the write end. With it open, fgets would not see the end of
    // the output after the child exits, and LineWith would block.
    close(fds[1]);
    output = fdopen(fds[0], "r");
  }
  ~ServerProcess() {
    // Wait sets pid to -1, so a child already collected is not signalled again. The check matters
    // because kill with -1 addresses all the processes this user may signal.
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (output) fclose(output);
  }

  // The next line of output containing `text`, or nothing when the output ends first.
  std::optional<std::string> LineWith(const std::string& text) {
    char buffer[4096];
    // Lines that do not match are consumed, so successive calls must look for texts in the order
    // the server prints them.
    while (fgets(buffer, sizeof buffer, output)) {
      const std::string line(buffer);
      if (line.find(text) != std::string::npos) return line;
    }
    return std::nullopt;
  }

  uint16_t WaitForPort() {
    const auto line = LineWith("Listening on ");
    if (!line) throw std::runtime_error("the server never listened");
    std::smatch match;
    if (!std::regex_search(*line, match,
                           std::regex(R"(Listening on ws://127\.0\.0\.1:(\d+)/live)"))) {
      throw std::runtime_error("unexpected listening line: " + *line);
    }
    return static_cast<uint16_t>(std::stoi(match[1]));
  }

  // Sends the signal and waits for the exit status.
  int Stop(int signal) {
    kill(pid, signal);
    return Wait();
  }
  int Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    // A child ended by a signal has no exit status and is reported as -1, which tells a clean stop
    // with 0 apart from being killed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid = -1;
  FILE* output = nullptr;
};

TEST(ServerProcessTest, StopsCleanlyOnSignalsAndKeepsEverythingForTheNextStart) {
  ScratchDirectory scratch;
  const std::string store = (scratch / "data" / "server.sqlite").string();
  const std::vector<std::string> args{"--listen", "127.0.0.1:0", "--store", store};
  SimulatedDevice device;
  const auto batch = device.FirstStart("VK_process");
  CatalogClient::Account account;
  std::optional<std::string> lastApplied;
  {
    ServerProcess server(args);
    CatalogClient client(server.WaitForPort());
    account = client.RegisterAndLogIn();
    auto upload = Upload(account.token, batch);
    lastApplied = client.Expect<Messages::GameDBApplyTransactionsResponse>(upload).lastApplied;
    ASSERT_TRUE(lastApplied);
    EXPECT_EQ(server.Stop(SIGTERM), 0);
    EXPECT_TRUE(server.LineWith("Stopped; everything is committed."));
  }
  {
    ServerProcess server(args);
    CatalogClient client(server.WaitForPort());
    // The token of the first run still works, and the batch is known.
    auto again = Upload(account.token, batch);
    const auto reply = client.Expect<Messages::GameDBApplyTransactionsResponse>(again);
    EXPECT_EQ(reply.lastApplied, lastApplied);
    EXPECT_FALSE(reply.shouldSyncDB);
    Messages::GameDBGetMessage get;
    get.authToken = account.token;
    get.userId = account.userId;
    get.AddPartition("Statistics");
    const auto download = client.Expect<Messages::GameDBGetResponse>(get);
    ASSERT_TRUE(download.partitions.contains("Statistics"));
    const auto statistics =
        serialization::Serializer::Deserialize<Tamsel::SaveGame::DB::Statistics>(
            download.partitions.at("Statistics"));
    // Still 2 although the batch was sent in both runs: the repeat was recognised and not applied
    // again.
    EXPECT_EQ(statistics.v.Version(), 2u);
    EXPECT_EQ(statistics.meta.VKID(), "VK_process");

    Messages::AuthLoginMessage login;
    login.userId = account.userId;
    login.password = account.password;
    client.Expect<Messages::AuthLoginResponse>(login);
    EXPECT_EQ(server.Stop(SIGINT), 0);
  }
}

TEST(ServerProcessTest, RefusesAPublicAdminAddressAndUnknownOptions) {
  ServerProcess publicAdmin({"--admin-listen", "0.0.0.0:0"});
  // No signal is sent here; the server has to exit by itself with status 2. If it accepted the
  // option and kept running, this call would block.
  EXPECT_EQ(publicAdmin.Wait(), 2);
  ServerProcess unknown({"--frobnicate"});
  EXPECT_EQ(unknown.Wait(), 2);
}

}  // namespace
}  // namespace varnok::testing
