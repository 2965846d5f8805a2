/*
 * Answers the boot sequence with fixed values instead of asking a server: one environment called
 * "live", A/B group "A", and a registration that just sets a flag and writes a log line.
 */
#include "backend/client_services.h"

#include "engine/core/logger.h"

namespace VarnokGames::Orbisk {

varnok::engine::Future<std::vector<DevEnvironment>>
StandInDevEnvironmentService::GetAvailableDevEnvironments() {
  return varnok::engine::FromResult(std::vector<DevEnvironment>{{"live"}});
}

varnok::engine::Future<std::optional<std::string>> StandInConfigService::GetABGroup() {
  return varnok::engine::FromResult(std::optional<std::string>("A"));
}

void StandInUserService::RegisterNewUser(const std::string& vkid, const std::string& abGroup,
                                         const std::string& environment) {
  static const varnok::Logger log("UserService");
  // The three arguments go to the log alone; the flag is what remains.
  registered = true;
  log.Info("Registered user " + vkid + " abGroup=" + abGroup + " environment=" + environment);
}

}  // namespace VarnokGames::Orbisk
