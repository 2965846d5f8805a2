/*
 * Answers the boot's two questions: the A/B group through a coroutine that awaits one server
 * request, the environments from a constant in an already completed future.
 */
#include "backend/client/config_service.h"

#include "backend/request_wrappers.h"
#include "engine/async/task.h"

namespace VarnokGames::Orbisk {

namespace engine = varnok::engine;

namespace {

engine::Task<std::optional<std::string>> askGroup(ServerConnection& connection) {
  // The temporary ConfigAPI lives until the whole expression ends, so it outlasts the awaited
  // request.
  const Messages::ConfigGetABGroupResponse reply = co_await ConfigAPI(connection).GetABGroup();
  co_return reply.abGroup;
}

}  // namespace

engine::Future<std::optional<std::string>> ConfigService::GetABGroup() {
  return engine::Start(askGroup(client.Connection().Connection()));
}

engine::Future<std::vector<DevEnvironment>> DevEnvironmentService::GetAvailableDevEnvironments() {
  return engine::FromResult(std::vector<DevEnvironment>{{LiveEnvironment}});
}

}  // namespace VarnokGames::Orbisk
