/*
 * Runs a Node.js script as a child process and talks to it in lines over two pipes. Command writes
 * to its standard input, while a reader thread splits its output into lines and stores each in
 * both all and untaken under the mutex. The constructor returns once a LISTENING line has given
 * the port; stop ends the child first and joins the reader after it.
 */
#include "support/ws_peer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace varnok::testing {

std::optional<std::string> WsPeer::Unavailable() {
#ifdef VARNOK_NODE
  if (access(VARNOK_NODE, X_OK) == 0) return std::nullopt;
#endif
  return "Node.js is not installed, so the tests against the independent WebSocket peer (npm "
         "package ws) cannot run; scripts/install-deps.sh installs it";
}

WsPeer::WsPeer(std::vector<std::string> tlsCertAndKey) {
#ifdef VARNOK_NODE
  // A peer that died must fail the test, not kill it on the next command.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args = {VARNOK_NODE, VARNOK_WS_PEER_SCRIPT};
  if (!tlsCertAndKey.empty()) {
    args.push_back("--tls");
    args.insert(args.end(), tlsCertAndKey.begin(), tlsCertAndKey.end());
  }
  std::vector<char*> argv;
  // These pointers lead into args, which must not change before execv.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    // The child keeps only its standard streams; its own copy of in[1] would stop its input from
    // ever ending.
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    setenv("NODE_PATH", VARNOK_NODE_PATH, 1);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers copied from the parent.
    _exit(127);
  }
  close(in[0]);
  // With this write end open here, the reader would never see the output end, and the join in stop
  // would hang.
  close(out[1]);
  toPeer = in[1];
  fromPeer = out[0];
  reader = std::thread([this] { readLines(); });
  std::unique_lock lock(mutex);
  const bool listening = arrived.wait_for(lock, std::chrono::seconds(20), [this] {
    for (const std::string& line : all) {
      if (line.starts_with("LISTENING ")) return true;
    }
    return false;
  });
  if (!listening) {
    // stop joins the reader, which may be waiting for this mutex to store a line.
    lock.unlock();
    stop();
    throw std::runtime_error("the ws peer did not start listening");
  }
  for (const std::string& line : all) {
    // The prefix has 10 characters, so "LISTENING 8080" gives 8080.
    if (line.starts_with("LISTENING ")) port = std::stoi(line.substr(10));
  }
#else
  (void)tlsCertAndKey;
  throw std::runtime_error(*Unavailable());
#endif
}

WsPeer::~WsPeer() { stop(); }

void WsPeer::stop() {
  if (pid <= 0) return;
  Command("QUIT");
  close(toPeer);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The reader leaves its loop when the ended child's pipe runs dry, so the join follows the wait
  // and precedes closing fromPeer.
  reader.join();
  close(fromPeer);
  pid = -1;
}

void WsPeer::Command(const std::string& line) {
  const std::string text = line + "\n";
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(toPeer, text.data() + written, text.size() - written);
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
}

std::optional<std::string> WsPeer::Take(std::string_view prefix) {
  std::lock_guard lock(mutex);
  for (auto it = untaken.begin(); it != untaken.end(); ++it) {
    if (it->starts_with(prefix)) {
      std::string rest = it->substr(prefix.size());
      untaken.erase(it);
      return rest;
    }
  }
  return std::nullopt;
}

std::vector<std::string> WsPeer::AllLines() const {
  std::lock_guard lock(mutex);
  return all;
}

void WsPeer::readLines() {
  std::string pending;
  char buffer[65536];
  while (true) {
    const ssize_t n = read(fromPeer, buffer, sizeof buffer);
    if (n <= 0) return;
    pending.append(buffer, static_cast<size_t>(n));
    size_t end;
    // A read may end inside a line: "A\nB\nC" stores A and B and keeps C for the next read.
    while ((end = pending.find('\n')) != std::string::npos) {
      {
        std::lock_guard lock(mutex);
        all.push_back(pending.substr(0, end));
        untaken.push_back(all.back());
      }
      arrived.notify_all();
      pending.erase(0, end + 1);
    }
  }
}

}  // namespace varnok::testing
