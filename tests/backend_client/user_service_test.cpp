/*
 * Checks how an account is kept and used, from the parts up: the growing retry pause, the short
 * user handle, the credential files with their sealed password, the key file, and the service that
 * ties them together. The service tests run a UserService on a virtual clock against the
 * in-process server: Initialize starts its loop, RegisterNewUser makes an account where none is
 * stored, and the service then logs in and renews its token. Log counts show how often each step
 * ran.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "backend/timeout_helper.h"
#include "backend/client/user_service.h"
#include "backend_client/client_fixture.h"
#include "engine/linux/linux_key_store.h"
#include "gamedb/hashed_file_util.h"
#include "serialization/serializer.h"

namespace varnok::testing {
namespace {

using Orbisk::StoredUserCredentials;
using Orbisk::TimeoutHelper;
using Orbisk::UserCredentialsStore;

// The n-th error gives 2^(n-1) seconds, so the ninth gives 256; the tenth would give 512 and is
// held at 300. Without an error the pause is zero, both at the start and after a reset.
TEST(TimeoutHelper, DoublesFromOneSecondUpToTheCapAndStartsAgainAfterAReset) {
  TimeoutHelper backOff(TimeSpan::FromSeconds(300));
  EXPECT_EQ(backOff.CurrentTimeout(), TimeSpan{});
  const double expected[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
  for (double seconds : expected) {
    backOff.IncErrorCount();
    EXPECT_EQ(backOff.CurrentTimeout(), TimeSpan::FromSeconds(seconds));
  }
  backOff.ResetErrorCount();
  EXPECT_EQ(backOff.CurrentTimeout(), TimeSpan{});
  backOff.IncErrorCount();
  EXPECT_EQ(backOff.CurrentTimeout(), TimeSpan::FromSeconds(1));
}

// Only the last eight characters count: 0123456789abcdefgh gives ABCD and EFGH. A missing and an
// empty id both give N/A, and the three-character id is too short to split and is upper-cased
// whole.
TEST(UserHandle, FourBeforeTheLastFourThenTheLastFourUpperCased) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "N/A"},
      {"", "N/A"},
      {"0123456789abcdefgh", "ABCD-EFGH"},
      {"abcdefgh", "ABCD-EFGH"},
      {"abc", "ABC"},
  };
  for (const auto& [id, handle] : cases) EXPECT_EQ(Orbisk::MakeUserHandle(id), handle) << id.value_or("null");
}

std::vector<uint8_t> fileBytes(engine::FakeFileSystem& files, const std::filesystem::path& path) {
  return files.ReadAll(path);
}

// Searches the raw file bytes, so a text stored unsealed is found wherever the record's format
// puts it.
bool holds(const std::vector<uint8_t>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

StoredUserCredentials account(std::string password) {
  StoredUserCredentials credentials;
  credentials.username = "0123456789abcdef";
  credentials.password = std::move(password);
  credentials.vkid = "VK_1";
  credentials.abGroup = "A";
  credentials.environment = "live";
  return credentials;
}

TEST(UserCredentialsStore, ThePasswordIsStoredSealedAndReadBack) {
  LogCapture log;
  engine::FakePlatform fakes;
  const UserCredentialsStore store(fakes.fileSystem, fakes.dataDirectory.Path(), fakes.keyStore);
  store.Save(account("s3cret-password"));
  const gamedb::HashedFileUtil files(fakes.fileSystem, fakes.dataDirectory.Path());
  // The record is kept as two copies, and a password readable in either would defeat the sealing.
  for (const auto& copy : {files.PathOfCopyA("USR"), files.PathOfCopyB("USR")}) {
    const auto bytes = fileBytes(fakes.fileSystem, copy);
    EXPECT_FALSE(holds(bytes, "s3cret-password")) << copy;
    EXPECT_TRUE(holds(bytes, UserCredentialsStore::SealedPasswordMark)) << copy;
    EXPECT_TRUE(holds(bytes, "0123456789abcdef")) << "only the password is sealed";
  }
  const auto loaded = store.Load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->password, "s3cret-password");
  EXPECT_EQ(loaded->username, "0123456789abcdef");
  EXPECT_EQ(loaded->environment, "live");
  EXPECT_FALSE(loaded->thirdPartyId);
}

TEST(UserCredentialsStore, APlainPasswordFromAnOlderFileIsReadAndSealedAtTheNextSave) {
  engine::FakePlatform fakes;
  const gamedb::HashedFileUtil files(fakes.fileSystem, fakes.dataDirectory.Path());
  // Writing the record through HashedFileUtil goes past Save and its sealing, which gives a file
  // that reads correctly but holds a plain password.
  files.SaveSecure("USR", serialization::Serializer::Serialize(account("plain-old")));
  const UserCredentialsStore store(fakes.fileSystem, fakes.dataDirectory.Path(), fakes.keyStore);
  auto loaded = store.Load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->password, "plain-old");
  store.Save(*loaded);
  EXPECT_FALSE(holds(fileBytes(fakes.fileSystem, files.PathOfCopyA("USR")), "plain-old"));
  EXPECT_EQ(store.Load()->password, "plain-old");
}

// Another device's key, or a sealed password that was changed: the account cannot be used, and
// its copies are kept aside rather than overwritten by the next registration.
TEST(UserCredentialsStore, APasswordThatDoesNotOpenGivesNoAccountAndKeepsTheFiles) {
  ClientLog log;
  engine::FakePlatform fakes;
  // Both stores use the same directory and differ only in the key. AES-GCM checks a tag when
  // opening, so the wrong key gives an error and not a garbled password.
  engine::AesGcmKeyStore otherDevice(std::vector<uint8_t>(32, 0x11));
  const UserCredentialsStore foreign(fakes.fileSystem, fakes.dataDirectory.Path(), otherDevice);
  foreign.Save(account("from-elsewhere"));
  const UserCredentialsStore store(fakes.fileSystem, fakes.dataDirectory.Path(), fakes.keyStore);
  EXPECT_FALSE(store.Load());
  EXPECT_TRUE(log.Contains("The stored credentials cannot be used"));
  const gamedb::HashedFileUtil files(fakes.fileSystem, fakes.dataDirectory.Path());
  // Load itself has moved the copies aside, so the usual names are free for the next Save.
  EXPECT_FALSE(fakes.fileSystem.Exists(files.PathOfCopyA("USR")));
  EXPECT_TRUE(fakes.fileSystem.Exists(fakes.dataDirectory.Path() / "USR_A_damaged_1.dat"));
  EXPECT_TRUE(fakes.fileSystem.Exists(fakes.dataDirectory.Path() / "USR_B_damaged_1.dat"));
}

// Both copies damaged on disk: no account can be read, and the copies stay for an operator to
// recover the account from instead of being overwritten by the next registration.
TEST(UserCredentialsStore, CopiesThatBothFailTheirDigestAreKeptAside) {
  ClientLog log;
  engine::FakePlatform fakes;
  const UserCredentialsStore store(fakes.fileSystem, fakes.dataDirectory.Path(), fakes.keyStore);
  store.Save(account("lost-on-disk"));
  const gamedb::HashedFileUtil files(fakes.fileSystem, fakes.dataDirectory.Path());
  std::vector<std::vector<uint8_t>> damaged;
  for (const auto& copy : {files.PathOfCopyA("USR"), files.PathOfCopyB("USR")}) {
    auto bytes = fileBytes(fakes.fileSystem, copy);
    // XOR with a non-zero value always changes the byte, and one changed byte is enough for the
    // digest to fail.
    bytes[bytes.size() / 2] ^= 0x5a;
    fakes.fileSystem.WriteAll(copy, bytes);
    damaged.push_back(std::move(bytes));
  }
  EXPECT_FALSE(store.Load());
  EXPECT_TRUE(log.Contains("The stored credentials cannot be used"));
  EXPECT_FALSE(fakes.fileSystem.Exists(files.PathOfCopyA("USR")));
  EXPECT_FALSE(fakes.fileSystem.Exists(files.PathOfCopyB("USR")));
  EXPECT_EQ(fileBytes(fakes.fileSystem, fakes.dataDirectory.Path() / "USR_A_damaged_1.dat"), damaged[0]);
  EXPECT_EQ(fileBytes(fakes.fileSystem, fakes.dataDirectory.Path() / "USR_B_damaged_1.dat"), damaged[1]);
}

TEST(UserCredentialsStore, AKeyStoreThatFailsStoresNothingInTheClear) {
  engine::FakePlatform fakes;
  fakes.keyStore.failing = true;
  const UserCredentialsStore store(fakes.fileSystem, fakes.dataDirectory.Path(), fakes.keyStore);
  // Sealing must come before the copies are written, so that a failure there leaves neither
  // behind; the caller gets the exception.
  EXPECT_THROW(store.Save(account("never-plain")), engine::KeyStoreError);
  const gamedb::HashedFileUtil files(fakes.fileSystem, fakes.dataDirectory.Path());
  EXPECT_FALSE(fakes.fileSystem.Exists(files.PathOfCopyA("USR")));
  EXPECT_FALSE(fakes.fileSystem.Exists(files.PathOfCopyB("USR")));
}

TEST(LinuxKeyStore, MakesAnOwnerOnlyKeyThatALaterStartOpensAndRefusesOtherBytes) {
  LogCapture log;
  ScratchDirectory scratch;
  const auto keyFile = engine::ResolveKeyFile((scratch / "config").string(), "/nonexistent-home");
  EXPECT_EQ(keyFile, scratch / "config" / "varnok-tower" / "device.key");
  const std::vector<uint8_t> secret{'p', 'w'};
  std::vector<uint8_t> sealed;
  {
    // The block ends this store, so the later one has only the file to take its key from.
    engine::LinuxKeyStore first(keyFile);
    sealed = first.Seal(secret);
  }
  struct stat info {};
  ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(std::filesystem::file_size(keyFile), 32u);

  ::chmod(keyFile.c_str(), 0644);
  // The mode was just widened to 0644. Using the store must bring it back to 0600 and keep the key
  // itself, as the value sealed earlier still has to open.
  engine::LinuxKeyStore later(keyFile);
  EXPECT_EQ(later.Open(sealed), secret);
  ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "a key others could read is made owner-only";
  EXPECT_TRUE(log.Contains("was readable by others"));

  auto changed = sealed;
  // Flips one bit in the first byte past the nonce's length; GCM authenticates what it opens, so a
  // single bit is enough for a refusal.
  changed[engine::AesGcmKeyStore::NonceBytes] ^= 1;
  EXPECT_THROW(later.Open(changed), engine::KeyStoreError);
  EXPECT_THROW(later.Open(std::vector<uint8_t>(10, 0)), engine::KeyStoreError);

  // The temporary stream is closed at the end of the statement, so the five bytes are in the file
  // when the next store reads it. A key file of the wrong length is an error.
  std::ofstream(keyFile, std::ios::trunc) << "short";
  EXPECT_THROW(engine::LinuxKeyStore(keyFile).Seal(secret), engine::KeyStoreError);
  // A relative configuration directory is not accepted, and with no home either there is no path;
  // sealing without a path throws.
  EXPECT_EQ(engine::ResolveKeyFile("relative", ""), std::filesystem::path());
  EXPECT_THROW(engine::LinuxKeyStore({}).Seal(secret), engine::KeyStoreError);
}

// server is declared before device, whose address needs the port of the running server. The tests'
// services are locals and end before both.
struct UserServiceTest : ::testing::Test {
  LogCapture engineLog;
  ClientLog log;
  VirtualLoop loop;
  ServerUnderTest server;
  Device device{server.Server().LiveUrl()};

  bool WaitForToken(Orbisk::UserService& users) {
    return loop.WaitFor([&] { return users.HasAuthToken(); });
  }
};

TEST_F(UserServiceTest, AFreshInstallStaysWithoutAccountUntilItRegisters) {
  auto users = device.MakeUserService();
  users->Initialize();
  // Two minutes in steps of 30 s give the loop time to act; without a stored account it must
  // neither register nor log in.
  loop.Advance(120, 30);
  EXPECT_FALSE(users->HasStoredUser());
  EXPECT_FALSE(users->HasAuthToken());
  EXPECT_EQ(users->UserHandle(), "N/A");
  EXPECT_FALSE(log.Contains("Registering new User"));
  EXPECT_FALSE(log.Contains("Logging in User"));
}

TEST_F(UserServiceTest, RegistersLogsInAndARestartLogsInWithTheStoredAccount) {
  std::string userId;
  {
    auto users = device.MakeUserService();
    users->Initialize();
    users->RegisterNewUser("VK_device", "B", "live");
    // Stored before the server answers.
    const auto early = device.Store().Load();
    // The loop has not run since RegisterNewUser, so no answer can have been handled yet; the
    // missing username marks an account the server has not confirmed.
    ASSERT_TRUE(early);
    EXPECT_EQ(early->vkid, "VK_device");
    EXPECT_EQ(early->abGroup, "B");
    EXPECT_EQ(early->environment, "live");
    EXPECT_FALSE(early->username);
    ASSERT_TRUE(WaitForToken(*users));
    userId = users->UserId().value_or("");
    ASSERT_GE(userId.size(), 8u);
    EXPECT_EQ(users->UserHandle(), Orbisk::MakeUserHandle(userId));
    EXPECT_EQ(users->ABGroup(), "B");
    EXPECT_TRUE(server.Server().Store().FindUser(userId));
    EXPECT_EQ(log.Count("Successfully regieterd user " + userId), 1);
    EXPECT_EQ(log.Count("Successfully logged in."), 1);
  }
  const auto stored = device.Store().Load();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->username, userId);
  EXPECT_TRUE(stored->password && !stored->password->empty());
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.find(*stored->password), std::string::npos) << "the password is never logged: " << line;
  }

  log.Clear();
  auto restarted = device.MakeUserService();
  restarted->Initialize();
  EXPECT_TRUE(restarted->HasStoredUser());
  ASSERT_TRUE(WaitForToken(*restarted));
  EXPECT_EQ(restarted->UserId(), userId);
  EXPECT_EQ(log.Count("Logging in User " + userId + " ..."), 1);
  EXPECT_FALSE(log.Contains("Registering new User")) << "a restart registers nothing new";
}

TEST_F(UserServiceTest, TheTokenIsRenewedAtTheFirstCheckAfterHalfItsLifetime) {
  auto users = device.MakeUserService();
  users->Initialize();
  users->RegisterNewUser("VK_device", "A", "live");
  ASSERT_TRUE(WaitForToken(*users));
  const DateTime loggedIn{engine::CurrentClock().UtcTicks()};
  // AuthTokenExpires gives the time of renewal and not the end of the token: half of 24 h is 720
  // minutes.
  const DateTime firstRefresh = users->AuthTokenExpires();
  EXPECT_NEAR((firstRefresh - loggedIn).TotalMinutes(), 12 * 60, 1) << "half of the server's 24 h";
  log.Clear();
  // This is 11 h 59 min, one minute before the renewal is due; the 120 s added below end one
  // minute after it.
  loop.Advance(11 * 3600 + 3540, 3600);
  EXPECT_FALSE(log.Contains("Refreshing Auth Token..."));
  loop.Advance(120, 60);
  ASSERT_TRUE(loop.WaitFor([&] { return users->AuthTokenExpires() > firstRefresh; }));
  EXPECT_EQ(log.Count("Refreshing Auth Token..."), 1);
  EXPECT_EQ(log.Count("Successfully logged in."), 1);
}

TEST_F(UserServiceTest, AFailingLoginRetriesAfterOneTwoFourAndEightSeconds) {
  auto credentials = account("wrong-password");
  device.Store().Save(credentials);
  auto users = device.MakeUserService();
  users->Initialize();
  // Attempts at 0, 1, 3, 7 and 15 s: each a quick refusal from the server.
  const std::pair<double, int> attemptsBy[] = {{0.5, 1}, {1.5, 2}, {3.5, 3}, {7.5, 4}, {14.5, 4}, {15.5, 5}};
  double now = 0;
  for (const auto& [seconds, attempts] : attemptsBy) {
    loop.Advance(seconds - now, 0.5);
    now = seconds;
    // The attempts fall at the running sums of 1, 2, 4 and 8 s, so at 14.5 s there are still four.
    // Waiting for at least n and then settling lets a surplus attempt show, and the exact count
    // afterwards rules it out.
    ASSERT_TRUE(loop.WaitFor([&, n = attempts] {
      return log.Count("Catched Exception while logging in: ") >= n;
    }));
    loop.Settle();
    EXPECT_EQ(log.Count("Catched Exception while logging in: "), attempts) << "by " << seconds << " s";
  }
  EXPECT_FALSE(users->HasAuthToken());
}

TEST_F(UserServiceTest, PauseStopsTheRefreshLoopAndResumeStartsAFreshOne) {
  auto users = device.MakeUserService();
  users->Initialize();
  EXPECT_EQ(log.Count("Starting Loop Task..."), 1);
  device.client.OnPauseStateChanged.Emit(true);
  // The loop notices the cancellation when it next runs, so its last line is looked for after
  // settling.
  loop.Settle();
  EXPECT_EQ(log.Count("Loop Task stopped."), 1);
  device.client.OnPauseStateChanged.Emit(false);
  loop.Settle();
  EXPECT_EQ(log.Count("Starting Loop Task..."), 2);
  // Shutting down stops the running loop as a pause does, and also ends the subscription to pause
  // events, which the last resume below shows.
  users->ShutDownService();
  loop.Settle();
  EXPECT_EQ(log.Count("Loop Task stopped."), 2);
  EXPECT_FALSE(users->HasStoredUser());
  device.client.OnPauseStateChanged.Emit(false);
  loop.Settle();
  EXPECT_EQ(log.Count("Starting Loop Task..."), 2) << "a shut-down service hears no pause events";
}

}  // namespace
}  // namespace varnok::testing
