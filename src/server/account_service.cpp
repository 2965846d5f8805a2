/*
 * Creates device accounts, logs them in and resolves their tokens to user ids, keeping users and
 * tokens in the ServerStore. Register hands out a random password and stores only a verifier of
 * it; Login checks the failure limit, then the password, and stores a new token under its digest;
 * Authenticate hashes the presented token the same way to find that entry. Failed logins are
 * counted in memory only, so a restart clears them. The two failure helpers lock failuresMutex
 * themselves and must not be called with it held.
 */
#include "server/account_service.h"

#include <cctype>
#include <random>

#include "engine/platform/crypto.h"
#include "server/password_verifier.h"
#include "util/base64.h"

namespace varnok::server {
namespace {

// The groups a new device may be put in; the assignment is random and even.
const std::vector<std::string>& abGroups() {
  static const std::vector<std::string> groups{"A", "B"};
  return groups;
}

constexpr size_t passwordBytes = 16;  // 128 random bits
constexpr size_t tokenBytes = 32;     // 256 random bits

// Counts bytes, not characters; an absent field passes, so callers check presence separately.
bool tooLong(const std::optional<std::string>& field) {
  return field && field->size() > MaxFieldBytes;
}

// The token is stored by its digest only.
std::string tokenDigest(std::string_view token) {
  return engine::ToLowerHex(engine::Sha256(token));
}

std::string upper(std::string_view text) {
  std::string out(text);
  // The unsigned char cast is needed because toupper is undefined for negative values other than
  // EOF.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string UserHandle(std::string_view userId) {
  // Too short for two groups of four, so the whole id is returned without a hyphen.
  if (userId.size() < 8) return upper(userId);
  return upper(userId.substr(userId.size() - 8, 4)) + "-" + upper(userId.substr(userId.size() - 4));
}

AccountService::AccountService(ServerStore& store, const engine::IClock& clock, int passwordRounds)
    : store(store), clock(clock), passwordRounds(passwordRounds) {}

std::variant<RegisterReply, ServiceError> AccountService::Register(const RegisterRequest& request) {
  for (const auto* field : {&request.environment, &request.thirdPartyId, &request.vkid,
                            &request.platform, &request.abGroup, &request.installVersion}) {
    if (tooLong(*field)) {
      return ServiceError{
          400, "A registration field exceeds " + std::to_string(MaxFieldBytes) + " bytes"};
    }
  }
  if (!request.vkid || request.vkid->empty()) return ServiceError{400, "No vkid given"};
  // An absent environment also compares unequal, so it is refused here and reported as "NULL".
  if (request.environment != LiveEnvironment) {
    return ServiceError{400, "Unknown environment " + request.environment.value_or("NULL")};
  }
  // A new account every time, also for a known vkid: the vkid travels in telemetry and is no
  // secret, so it must not open an existing account.
  RegisterReply reply{std::string(LiveEnvironment), "", "", ""};
  // The 16 bytes become 32 hex characters. The reply is the only place where the password leaves
  // this method in clear.
  reply.password = engine::ToLowerHex(engine::RandomBytes(passwordBytes));
  UserRecord user{.passwordVerifier = MakePasswordVerifier(reply.password, passwordRounds),
                  .vkid = *request.vkid,
                  .platform = request.platform.value_or(""),
                  .abGroup = request.abGroup.value_or(""),
                  .installVersion = request.installVersion.value_or(""),
                  .environment = std::string(LiveEnvironment),
                  .createdTicks = clock.UtcTicks()};
  // Draws a fresh id until the store accepts the record; the reply is filled in afterwards so that
  // it carries the accepted id.
  do {
    user.userId = engine::NewGuidHex();
  } while (!store.InsertUser(user));
  reply.userId = user.userId;
  reply.handle = UserHandle(user.userId);
  return reply;
}

std::variant<LoginReply, ServiceError> AccountService::Login(
    const std::optional<std::string>& userId, const std::optional<std::string>& password) {
  const ServiceError refused{401, std::string(LoginRefused)};
  if (!userId || !password || tooLong(userId) || tooLong(password)) return refused;
  const std::optional<UserRecord> user = store.FindUser(*userId);
  // Tested before the password, so even the right password is refused while the user is over the
  // limit.
  if (user && overFailureLimit(*userId)) return refused;
  // An unknown user costs one verification too, so the time does not tell it apart.
  const bool matches =
      VerifyPassword(user ? user->passwordVerifier : DecoyPasswordVerifier(), *password);
  if (!user || !matches) {
    // A successful login does not reset the count; it lasts until the window ends.
    if (user) countFailure(*userId);
    return refused;
  }
  // 32 bytes encode to 44 Base64 characters, well within the MaxFieldBytes that Authenticate
  // accepts.
  const std::string token = EncodeBase64(engine::RandomBytes(tokenBytes));
  store.InsertToken(tokenDigest(token),
                    TokenRecord{user->userId, user->environment,
                                (DateTime{clock.UtcTicks()} + TokenLifetime).ticks});
  return LoginReply{user->environment, user->userId, token, TokenLifetime};
}

std::optional<std::string> AccountService::Authenticate(const std::optional<std::string>& token) {
  if (!token || token->empty() || token->size() > MaxFieldBytes) return std::nullopt;
  const std::optional<TokenRecord> record = store.FindToken(tokenDigest(*token));
  // A token is already expired at the exact tick stored in expiresTicks.
  if (!record || record->expiresTicks <= clock.UtcTicks() ||
      record->environment != LiveEnvironment) {
    return std::nullopt;
  }
  return record->userId;
}

ABGroupReply AccountService::OfferABGroup() const {
  // One generator per thread lets this const method draw without a lock.
  thread_local std::mt19937 random{std::random_device{}()};
  const auto& groups = abGroups();
  // The distribution includes both bounds, hence size() - 1; the group list must not be empty, or
  // that would wrap around.
  return {groups[std::uniform_int_distribution<size_t>(0, groups.size() - 1)(random)], groups};
}

bool AccountService::overFailureLimit(const std::string& userId) {
  std::lock_guard lock(failuresMutex);
  const auto found = failures.find(userId);
  if (found == failures.end()) return false;
  // The window is fixed, not sliding: it starts at the first failure, so one begun at second 100
  // ends at 160 whatever follows.
  if (clock.Monotonic() - found->second.windowStart >= FailedLoginWindowSeconds) {
    failures.erase(found);
    return false;
  }
  // With a limit of 5, the fifth failure still had its password checked and the sixth attempt is
  // refused.
  return found->second.count >= MaxFailedLoginsPerWindow;
}

void AccountService::countFailure(const std::string& userId) {
  std::lock_guard lock(failuresMutex);
  const double now = clock.Monotonic();
  // Only existing users are counted, so the table is as large as the user table at most; expired
  // windows are dropped as they are met.
  std::erase_if(failures, [&](const auto& entry) {
    return now - entry.second.windowStart >= FailedLoginWindowSeconds;
  });
  FailedLogins& entry = failures[userId];
  // A count of 0 marks an entry just created by operator[]. Since expired windows were erased
  // above, a user returning after one also starts anew here, while later failures keep the
  // original start.
  if (entry.count == 0) entry.windowStart = now;
  ++entry.count;
}

}  // namespace varnok::server
