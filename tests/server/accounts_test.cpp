// Accounts: password verifiers, tokens that outlive a restart but not their lifetime, and the
// limit on failed logins.
#include <gtest/gtest.h>

#include <variant>

#include "server/account_service.h"
#include "server/password_verifier.h"
#include "support/scratch_directory.h"

namespace varnok::server {
namespace {

using testing::ScratchDirectory;

TEST(PasswordVerifierTest, MatchesItsPasswordOnlyAndRefusesDamagedVerifiers) {
  const std::string verifier = MakePasswordVerifier("secret", 10);
  EXPECT_TRUE(VerifyPassword(verifier, "secret"));
  EXPECT_FALSE(VerifyPassword(verifier, "secreT"));
  EXPECT_FALSE(VerifyPassword(verifier, ""));
  EXPECT_NE(MakePasswordVerifier("secret", 10), verifier);  // a fresh salt each time
  EXPECT_EQ(verifier.find("secret"), std::string::npos);

  // A verifier reads scheme$count$salt$hash. The entry with count 0 keeps the real salt and hash:
  // in "pbkdf2-sha256$10$" the second separator is at index 16, so a search from 15 finds it and
  // skips the first one at 13. Damaged text has to give false, not an exception.
  const std::vector<std::string> damaged{
      "",
      "secret",
      "pbkdf2-sha256$10$",
      "md5$10$AAAA$AAAA",
      "pbkdf2-sha256$0$" + verifier.substr(verifier.find('$', 15) + 1),
      "pbkdf2-sha256$99999999999$AAAA$AAAA",
      "pbkdf2-sha256$10$!!!!$AAAA",
      verifier.substr(0, verifier.size() - 4)};
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(VerifyPassword(text, "secret"));
  }
}

TEST(UserHandleTest, FollowsTheDevicesRule) {
  // The handle is the last eight characters in upper case, split by a dash. An id of exactly eight
  // characters uses all of them.
  EXPECT_EQ(UserHandle("0123456789abcdefgh"), "ABCD-EFGH");
  EXPECT_EQ(UserHandle("abcdefgh"), "ABCD-EFGH");
}

class AccountServiceTest : public ::testing::Test {
 protected:
  // The service is built on *store, so it is destroyed before the store is replaced. The scratch
  // file and the clock stay, which is what makes this a restart and not a fresh server.
  void Restart() {
    accounts.reset();
    store = std::make_unique<ServerStore>(scratch / "store.sqlite");
    accounts = std::make_unique<AccountService>(*store, clock, 10);
  }

  // std::get throws if Register answered with an error, so a test never goes on with a half-made
  // user.
  RegisterReply NewUser() {
    return std::get<RegisterReply>(
        accounts->Register({"live", std::nullopt, "VK_a", "Linux", "A", "0.1.0"}));
  }

  ScratchDirectory scratch;
  // Time moves only when a test advances it. The clock and the store are declared before the
  // service because its initializer uses both, and members are destroyed in reverse order.
  engine::VirtualClock clock{DateTime::FromUnixSeconds(1'800'000'000).ticks};
  std::unique_ptr<ServerStore> store = std::make_unique<ServerStore>(scratch / "store.sqlite");
  std::unique_ptr<AccountService> accounts = std::make_unique<AccountService>(*store, clock, 10);
};

TEST_F(AccountServiceTest, ATokenOutlivesARestartButNotItsLifetime) {
  const RegisterReply user = NewUser();
  const auto login = std::get<LoginReply>(accounts->Login(user.userId, user.password));
  EXPECT_EQ(login.tokenLifetime, TokenLifetime);
  EXPECT_EQ(accounts->Authenticate(login.token), user.userId);

  Restart();
  EXPECT_EQ(accounts->Authenticate(login.token), user.userId);
  // The store keeps neither the password nor the token itself.
  EXPECT_EQ(store->FindUser(user.userId)->passwordVerifier.find(user.password), std::string::npos);
  EXPECT_FALSE(store->FindToken(login.token));

  // One second before the end the token still works, and at exactly TokenLifetime it does not. The
  // successful check in between must not renew it, nor may the restart above.
  clock.Advance(TokenLifetime.TotalSeconds() - 1);
  EXPECT_EQ(accounts->Authenticate(login.token), user.userId);
  clock.Advance(1);
  EXPECT_EQ(accounts->Authenticate(login.token), std::nullopt);
  // An absent, an empty and a 300-character token all count as no user and must not throw.
  for (const std::optional<std::string>& bad :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>(std::string(300, 'x'))}) {
    EXPECT_EQ(accounts->Authenticate(bad), std::nullopt);
  }
}

TEST_F(AccountServiceTest, FailedLoginsOverTheLimitLockTheUserForAMinute) {
  const RegisterReply user = NewUser();
  // The clock stands still, so all these failures fall into one window and use up the limit
  // exactly. The next attempt is the first one over it.
  for (int i = 0; i < MaxFailedLoginsPerWindow; ++i) {
    const auto refused = std::get<ServiceError>(accounts->Login(user.userId, "wrong"));
    EXPECT_EQ(refused.code, 401);
    EXPECT_EQ(refused.reason, LoginRefused);
  }
  // Even the right password is refused now, with the same answer.
  const auto locked = std::get<ServiceError>(accounts->Login(user.userId, user.password));
  EXPECT_EQ(locked.code, 401);
  EXPECT_EQ(locked.reason, LoginRefused);

  // Once the window has passed the right password works again. The attempt refused while locked
  // was made at the same instant, so it does not push the end further out.
  clock.Advance(FailedLoginWindowSeconds);
  EXPECT_TRUE(std::holds_alternative<LoginReply>(accounts->Login(user.userId, user.password)));
}

}  // namespace
}  // namespace varnok::server
