/*
 * Keeps the device account registered and logged in. Initialize loads the stored record and starts
 * a login if it has a user id, or a registration if it does not; a successful registration stores
 * the account and starts the login. Login and registration retry with back-off until they succeed
 * or are replaced, while refreshLoop starts a new login when the token is due. The coroutines
 * share cachedUserCredentials and authToken, so after each wait they check the alive flag and
 * their cancel token before writing to them.
 */
#include "backend/client/user_service.h"

#include <algorithm>
#include <cctype>

#include "backend/request_wrappers.h"
#include "engine/async/delay.h"
#include "engine/core/clock.h"
#include "engine/core/exception_text.h"

namespace VarnokGames::Orbisk {

namespace engine = varnok::engine;

const Logging::Logger UserService::log("OB-User");

namespace {

varnok::DateTime utcNow() { return varnok::DateTime{engine::CurrentClock().UtcTicks()}; }

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// A failure while the pause runs is logged by the spawn; an ended service is not one.
void spawn(engine::Task<> task, const char* name) { engine::Spawn(std::move(task), name); }

}  // namespace

// Builds a short form from the last eight characters: "user-12ab34cd" becomes "12AB-34CD". A
// shorter id such as "ab12" is only put in capitals, without a dash.
std::string MakeUserHandle(const std::optional<std::string>& userId) {
  if (!userId || userId->empty()) return "N/A";
  const std::string& id = *userId;
  if (id.size() < 8) return upper(id);
  return upper(id.substr(id.size() - 8, 4)) + "-" + upper(id.substr(id.size() - 4));
}

UserService::UserService(OrbiskClientContext& client, UserCredentialsStore store,
                         const engine::AppInfo& appInfo)
    : client(client), store(std::move(store)), appInfo(appInfo) {}

// The flag goes down first, so a coroutine that resumes during or after the cancels leaves without
// using members.
UserService::~UserService() {
  *alive = false;
  if (pauseConnection != 0) client.OnPauseStateChanged.Disconnect(pauseConnection);
  for (auto* source : {&loopTaskCancellationToken, &loginCancelToken, &registerCancelToken}) {
    if (*source) (*source)->Cancel();
  }
}

void UserService::Initialize() {
  if (initialized) return;
  cachedUserCredentials = store.Load();
  // Without a stored record nothing starts here; the account begins with a call to
  // RegisterNewUser.
  if (cachedUserCredentials) {
    if (cachedUserCredentials->HasCredentials()) {
      startLogin();
    } else {
      // A record without a user id comes from a registration that was not completed; it is taken
      // up again with the same stored values.
      startRegistration();
    }
  }
  if (pauseConnection != 0) client.OnPauseStateChanged.Disconnect(pauseConnection);
  pauseConnection = client.OnPauseStateChanged.Connect([this](bool paused) { onPauseStateChanged(paused); });
  // Starts the refresh loop. It does not compete with a first login, because it ignores an empty
  // token.
  onPauseStateChanged(false);
  initialized = true;
}

void UserService::ShutDownService() {
  log.Info("Shutting down service...");
  if (pauseConnection != 0) client.OnPauseStateChanged.Disconnect(pauseConnection);
  pauseConnection = 0;
  if (loopTaskCancellationToken) loopTaskCancellationToken->Cancel();
  loopTaskCancellationToken.reset();
  // Also ends a registration under way: it finds the record gone, drops any reply and stops
  // retrying.
  cachedUserCredentials.reset();
  initialized = false;
  log.Info("Service shut down successfully.");
}

void UserService::RegisterNewUser(const std::string& vkid, const std::string& abGroup,
                                  const std::string& environment) {
  StoredUserCredentials credentials;
  credentials.vkid = vkid;
  credentials.abGroup = abGroup;
  credentials.environment = environment;
  cachedUserCredentials = std::move(credentials);
  // Stored before the server is asked, so that a restart before the reply finds the record and
  // resumes the registration.
  saveCredentials();
  // An empty token keeps refreshLoop from starting a login while the new record has no user id
  // yet.
  authToken.clear();
  startRegistration();
}

std::optional<std::string> UserService::UserId() const {
  if (!cachedUserCredentials) return std::nullopt;
  return cachedUserCredentials->username;
}

std::optional<std::string> UserService::VKID() const {
  if (!cachedUserCredentials) return std::nullopt;
  return cachedUserCredentials->vkid;
}

std::optional<std::string> UserService::ABGroup() const {
  if (!cachedUserCredentials) return std::nullopt;
  return cachedUserCredentials->abGroup;
}

std::string UserService::UserHandle() const {
  return MakeUserHandle(cachedUserCredentials ? cachedUserCredentials->username : std::nullopt);
}

// A password that cannot be sealed is not stored at all: the account then lasts for this run,
// and the next start registers a new one.
void UserService::saveCredentials() {
  if (!cachedUserCredentials) return;
  try {
    store.Save(*cachedUserCredentials);
  } catch (...) {
    log.Error("Cannot store the credentials: " + engine::ExceptionText(std::current_exception()));
  }
}

// Replaces any login still running. The older one gets no interruption; it sees its cancelled
// token after its reply or its wait and ends without storing a token.
void UserService::startLogin() {
  if (loginCancelToken) loginCancelToken->Cancel();
  loginCancelToken.emplace();
  spawn(login(loginCancelToken->Token()), "OB-User login");
}

void UserService::startRegistration() {
  if (registerCancelToken) registerCancelToken->Cancel();
  registerCancelToken.emplace();
  spawn(registration(registerCancelToken->Token()), "OB-User registration");
}

// Affects the refresh loop only; a login or registration under way continues in the background.
void UserService::onPauseStateChanged(bool paused) {
  if (loopTaskCancellationToken) loopTaskCancellationToken->Cancel();
  loopTaskCancellationToken.reset();
  if (paused) return;
  loopTaskCancellationToken.emplace();
  spawn(refreshLoop(loopTaskCancellationToken->Token()), "OB-User refresh loop");
}

engine::Task<> UserService::registration(engine::CancellationToken cancel) {
  const std::shared_ptr<bool> living = alive;
  TimeoutHelper backOff(MaxRetryWait);
  while (*living && !cancel.IsCancellationRequested() && cachedUserCredentials) {
    log.Info("Registering new User ...");
    // A copy for this attempt, since the shared record can be replaced or reset while the request
    // waits. A retry copies it again.
    const StoredUserCredentials asked = *cachedUserCredentials;
    std::exception_ptr failure;
    try {
      UserAPI api(client.Connection().Connection());
      const auto reply = co_await api.Register(asked.environment, asked.vkid, asked.thirdPartyId,
                                               appInfo.PlatformName(), asked.abGroup, appInfo.Version());
      if (!*living) co_return;
      // RegisterNewUser cancels the previous registration, so a late reply cannot put its user id
      // and password into the newer record.
      if (cancel.IsCancellationRequested() || !cachedUserCredentials) co_return;
      cachedUserCredentials->username = reply.userId;
      cachedUserCredentials->password = reply.password;
      // Stored before the login starts, so the new account survives a restart even if that login
      // fails.
      saveCredentials();
      log.Info("Successfully regieterd user " + reply.userId.value_or(""));
      startLogin();
      co_return;
    } catch (...) {
      // Only kept here, because co_await is not allowed in a catch handler; the wait follows
      // below.
      failure = std::current_exception();
    }
    if (!*living) co_return;
    log.Error("Catched Excepton while regsitering user: " + engine::ExceptionText(failure));
    backOff.IncErrorCount();
    // This wait takes no cancel token, so a cancelled registration ends at the loop condition once
    // the wait is over.
    co_await engine::Delay(backOff.CurrentTimeout().TotalSeconds());
  }
}

// A failed attempt leaves authToken alone, so during a refresh the previous token stays in use
// while the retries run.
engine::Task<> UserService::login(engine::CancellationToken cancel) {
  const std::shared_ptr<bool> living = alive;
  TimeoutHelper backOff(MaxRetryWait);
  while (*living && !cancel.IsCancellationRequested() && cachedUserCredentials) {
    log.Info("Logging in User " + cachedUserCredentials->username.value_or("") + " ...");
    std::exception_ptr failure;
    try {
      UserAPI api(client.Connection().Connection());
      const auto reply = co_await api.LogIn(cachedUserCredentials->username, cachedUserCredentials->password);
      if (!*living || cancel.IsCancellationRequested()) co_return;
      authToken = reply.token.value_or("");
      // Holds the time to refresh, not the real expiry: a token valid for 60 minutes is renewed
      // after 30, which leaves the other half for retries.
      authTokenExpires = utcNow() + varnok::TimeSpan{reply.tokenLifetime.ticks / 2};
      log.Info("Successfully logged in.");
      log.Info("Token expires in " + varnok::FormatTimeSpan(reply.tokenLifetime) +
               ". Schedule refresh at " + varnok::FormatDateTime(authTokenExpires) + ".");
      co_return;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!*living) co_return;
    log.Error("Catched Exception while logging in: " + engine::ExceptionText(failure));
    backOff.IncErrorCount();
    co_await engine::Delay(backOff.CurrentTimeout().TotalSeconds());
  }
}

// Checks before it waits, so a token that came due in the background is renewed as soon as the
// application returns.
engine::Task<> UserService::refreshLoop(engine::CancellationToken cancel) {
  const std::shared_ptr<bool> living = alive;
  log.Info("Starting Loop Task...");
  try {
    while (!cancel.IsCancellationRequested()) {
      // The refresh time moves on only when a login succeeds; until then, each further check
      // starts a login that replaces the one before.
      if (!authToken.empty() && utcNow() > authTokenExpires) {
        log.Info("Refreshing Auth Token...");
        startLogin();
      }
      // A cancel during the wait arrives as OperationCanceled, which is the normal way out of this
      // loop on a pause or shutdown.
      co_await engine::Delay(RefreshCheckSeconds, cancel);
      if (!*living) co_return;
    }
  } catch (const engine::OperationCanceled&) {
  }
  if (!*living) co_return;
  log.Info("Loop Task cancellation requested.");
  log.Info("Loop Task stopped.");
}

}  // namespace VarnokGames::Orbisk
