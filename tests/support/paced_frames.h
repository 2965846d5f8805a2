// One frame of a headless engine whose work is partly real I/O: the log's worker gets real time to
// finish, and a request in flight a few milliseconds for its reply, before the virtual clock moves
// on. A server that is down answers nothing, so its requests time out on the virtual clock.
#pragma once

#include <chrono>
#include <thread>

#include "backend/client/orbisk_server_connection.h"
#include "engine/async/main_executor.h"
#include "engine/host/headless_host.h"

namespace varnok::testing {

inline void PaceFrame(engine::HeadlessHost& host, VarnokGames::Orbisk::OrbiskServerConnection& connection) {
  using Clock = std::chrono::steady_clock;
  auto& executor = engine::MainExecutor::Current();
  const auto start = Clock::now();
  const auto workerDeadline = start + std::chrono::seconds(10);
  const auto replyDeadline = start + std::chrono::milliseconds(5);
  while (Clock::now() < workerDeadline) {
    executor.DrainDue(executor.Now());
    const bool waitingForReply = connection.InFlightMessageCount() > 0 && Clock::now() < replyDeadline;
    if (!waitingForReply && host.GetEngine().Workers().IsIdle()) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  host.RunFrames(1);
}

}  // namespace varnok::testing
