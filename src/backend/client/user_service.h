// The device account: registered with the server without the player's help, stored in the
// checked file "USR", logged in at start and logged in again once half the token's lifetime has
// passed. Registration and login retry with a growing pause until they succeed.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "backend/client/orbisk_client_context.h"
#include "backend/client/stored_user_credentials.h"
#include "backend/timeout_helper.h"
#include "backend/client_services.h"
#include "core/category_logger.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/platform/app_info.h"
#include "util/date_time.h"

namespace VarnokGames::Orbisk {

class UserService final : public IUserService {
 public:
  // The longest pause between two failed registrations or logins.
  static constexpr varnok::TimeSpan MaxRetryWait = varnok::TimeSpan::FromSeconds(300);
  // How often the refresh loop looks at the token.
  static constexpr double RefreshCheckSeconds = 60.0;

  UserService(OrbiskClientContext& client, UserCredentialsStore store,
              const varnok::engine::AppInfo& appInfo);
  ~UserService() override;

  void Initialize() override;
  void ShutDownService() override;
  bool HasStoredUser() const override { return cachedUserCredentials.has_value(); }
  void RegisterNewUser(const std::string& vkid, const std::string& abGroup,
                       const std::string& environment) override;
  std::optional<std::string> UserId() const override;
  std::optional<std::string> VKID() const override;
  std::optional<std::string> ABGroup() const override;
  std::string UserHandle() const override;
  std::string AuthenticationToken() const override { return authToken; }

  // When the token of the current login is renewed.
  varnok::DateTime AuthTokenExpires() const { return authTokenExpires; }

 private:
  void saveCredentials();
  void startLogin();
  void startRegistration();
  void onPauseStateChanged(bool paused);
  varnok::engine::Task<> login(varnok::engine::CancellationToken cancel);
  varnok::engine::Task<> registration(varnok::engine::CancellationToken cancel);
  varnok::engine::Task<> refreshLoop(varnok::engine::CancellationToken cancel);

  static const Logging::Logger log;

  OrbiskClientContext& client;
  UserCredentialsStore store;
  const varnok::engine::AppInfo& appInfo;
  // Coroutines still suspended when the service goes check this before they touch it again.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::optional<StoredUserCredentials> cachedUserCredentials;
  bool initialized = false;
  int pauseConnection = 0;
  std::optional<varnok::engine::CancellationSource> loopTaskCancellationToken;
  std::string authToken;
  varnok::DateTime authTokenExpires;
  std::optional<varnok::engine::CancellationSource> loginCancelToken;
  std::optional<varnok::engine::CancellationSource> registerCancelToken;
};

// The handle shown in the menu: for a user id ending in "abcdefgh", "ABCD-EFGH"; "N/A" for none.
// An id shorter than eight characters shows as it is, upper-cased.
std::string MakeUserHandle(const std::optional<std::string>& userId);

}  // namespace VarnokGames::Orbisk
