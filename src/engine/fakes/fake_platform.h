// In-memory fakes of every platform service, recording what the code under test asked for.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/fakes/fake_file_system.h"
#include "engine/platform/memory_preferences.h"
#include "engine/platform/platform.h"

namespace varnok::engine {

// A phone-sized portrait screen unless a test sets other values.
class FakeDisplay final : public Display {
 public:
  int Width() const override { return width; }
  int Height() const override { return height; }
  float Dpi() const override { return dpi; }
  int RefreshRateHz() const override { return refreshRateHz; }
  int SleepTimeout() const override { return sleepTimeout; }
  void SetSleepTimeout(int timeout) override { sleepTimeout = timeout; }

  int width = 1080;
  int height = 1920;
  float dpi = 420.0f;
  int refreshRateHz = 60;
  int sleepTimeout = SleepTimeoutSystemSetting;
};

class FakeAppInfo final : public AppInfo {
 public:
  const std::string& Version() const override { return version; }
  const std::string& BuildHash() const override { return buildHash; }
  const std::string& EngineVersion() const override { return engineVersion; }
  const std::string& ProductName() const override { return productName; }
  const std::string& PlatformName() const override { return platformName; }
  int TargetFrameRate() const override { return targetFrameRate; }
  void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate = framesPerSecond; }

  std::string version = "1.0.0";
  std::string buildHash = "0123abc";
  std::string engineVersion = "2.0.0";
  std::string productName = "Varnok Tower";
  std::string platformName = "Android";
  int targetFrameRate = 60;
};

// Empties its directory in the fake file system.
class FakeDataDirectory final : public PersistentDataDirectory {
 public:
  FakeDataDirectory(FakeFileSystem& fileSystem, std::filesystem::path dir)
      : fileSystem(fileSystem), dir(std::move(dir)) {}

  const std::filesystem::path& Path() const override { return dir; }
  void DeleteContents() override {
    fileSystem.DeleteBelow(dir);
    ++deleteContentsCalls;
  }

  int deleteContentsCalls = 0;

 private:
  FakeFileSystem& fileSystem;
  std::filesystem::path dir;
};

class FakePreferences final : public MemoryPreferences {
 public:
  void Save() override { ++saveCalls; }

  int saveCalls = 0;
};

// Records the links that passed the check (refused ones never reach it).
class FakeUrlOpener final : public UrlOpener {
 public:
  std::vector<std::string> opened;

 private:
  bool launch(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

// Completes every movie at once, or with holdCompletion only when the test calls FinishPending.
class FakeMoviePlayer final : public MoviePlayer {
 public:
  struct PlayCall {
    std::string file;
    MovieOptions options;
  };

  void Play(const std::string& file, const MovieOptions& options,
            std::function<void()> onFinished) override;
  // Completes the held movies in the order they were started.
  void FinishPending();

  std::vector<PlayCall> plays;
  bool holdCompletion = false;

 private:
  std::vector<std::function<void()>> pending;
};

class FakeVibration final : public Vibration {
 public:
  void Vibrate() override { ++vibrations; }

  int vibrations = 0;
};

class FakeNotifications final : public Notifications {
 public:
  void RegisterChannel(const NotificationChannel& channel) override;
  void Schedule(const Notification& notification) override;
  void CancelAll() override;

  std::vector<NotificationChannel> channelRegistrations;  // every call, in order
  std::vector<Notification> scheduled;                     // pending (CancelAll empties it)
  int cancelAllCalls = 0;
};

// Seals with a key of its own, fixed per instance; `failing` makes every call throw, as a key
// store that cannot be reached.
class FakeKeyStore final : public KeyStore {
 public:
  std::vector<uint8_t> Seal(std::span<const uint8_t> secret) override;
  std::vector<uint8_t> Open(std::span<const uint8_t> sealed) override;

  bool failing = false;

 private:
  AesGcmKeyStore store{std::vector<uint8_t>(AesGcmKeyStore::KeyBytes, 0x5a)};
};

// The fakes together; the data directory is a path of the fake file system only.
struct FakePlatform {
  FakePlatform() = default;
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  Platform Services();

  FakeDisplay display;
  FakeAppInfo appInfo;
  FakeFileSystem fileSystem;
  FakeDataDirectory dataDirectory{fileSystem, "/fake/persistent-data"};
  FakePreferences preferences;
  FakeUrlOpener urlOpener;
  FakeMoviePlayer moviePlayer;
  FakeVibration vibration;
  FakeNotifications notifications;
  FakeKeyStore keyStore;
};

}  // namespace varnok::engine
