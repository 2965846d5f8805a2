// Device accounts: registration with a server-chosen password, login with a token that survives
// restarts, token checks for the authenticated requests, and the A/B group offer.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/clock.h"
#include "server/server_store.h"
#include "server/service_error.h"
#include "util/date_time.h"

namespace varnok::server {

// The endpoint's environment; a registration for another one is refused.
inline constexpr std::string_view LiveEnvironment = "live";
// The device refreshes at half of it.
inline constexpr TimeSpan TokenLifetime{24 * 60 * TicksPerMinute};
// Longest accepted text of a request field.
inline constexpr size_t MaxFieldBytes = 256;
// Failed logins of one user within the window; more are refused without checking the password.
inline constexpr int MaxFailedLoginsPerWindow = 5;
inline constexpr double FailedLoginWindowSeconds = 60;
// The one reason of every refused login, so that the reply does not tell whether a user exists.
inline constexpr std::string_view LoginRefused = "Invalid user id or password";

struct RegisterRequest {
  std::optional<std::string> environment;
  std::optional<std::string> thirdPartyId;
  std::optional<std::string> vkid;
  std::optional<std::string> platform;
  std::optional<std::string> abGroup;
  std::optional<std::string> installVersion;
};

struct RegisterReply {
  std::string environment;
  std::string userId;
  std::string password;
  std::string handle;
};

struct LoginReply {
  std::string environment;
  std::string userId;
  std::string token;
  TimeSpan tokenLifetime;
};

struct ABGroupReply {
  std::string abGroup;
  std::vector<std::string> availableGroups;
};

// The device's handle of a user id: the four characters ending four before the end, upper-cased,
// "-", the last four upper-cased ("...abcdefgh" gives "ABCD-EFGH").
std::string UserHandle(std::string_view userId);

// Safe for calls from several threads.
class AccountService {
 public:
  AccountService(ServerStore& store, const engine::IClock& clock, int passwordRounds);

  std::variant<RegisterReply, ServiceError> Register(const RegisterRequest& request);
  // 401 with LoginRefused for an unknown user, a wrong password, and a user over its limit of
  // failed logins alike.
  std::variant<LoginReply, ServiceError> Login(const std::optional<std::string>& userId,
                                               const std::optional<std::string>& password);
  // The user of a known, unexpired token of this environment.
  std::optional<std::string> Authenticate(const std::optional<std::string>& token);

  ABGroupReply OfferABGroup() const;

 private:
  struct FailedLogins {
    double windowStart = 0;
    int count = 0;
  };
  bool overFailureLimit(const std::string& userId);
  void countFailure(const std::string& userId);

  ServerStore& store;
  const engine::IClock& clock;
  int passwordRounds;
  std::mutex failuresMutex;
  std::map<std::string, FailedLogins, std::less<>> failures;
};

}  // namespace varnok::server
