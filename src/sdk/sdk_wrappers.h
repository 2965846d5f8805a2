// Thin layers over the outside SDKs (rewarded advertisements, social, customer support). On this
// platform there is no such SDK: each behaves as a ready SDK that has nothing to show.
#pragma once

#include <functional>
#include <string>

namespace varnok::sdk {

class RewardedAdsManager {
 public:
  void SetUserId(const std::string& id) { userId = id; }
  void SetUserConsent(bool consent) { userConsent = consent; }
  void SetDoNotSell(bool value) { doNotSell = value; }
  void SetAgeRestrictedUser(bool value) { ageRestricted = value; }

  // Calls `initialized` exactly once per call; a repeated boot initialises again and waits for it.
  void Initialize(std::function<void()> initialized);
  bool IsInitialized() const { return initializeCalled; }

  bool IsRewardedAdAvailable(const std::string& placement) const;
  // Completes with whether the advertisement was watched to its end: never here, always with
  // fake videos.
  void ShowRewardedAd(const std::string& placement, const std::function<void(bool watched)>& done);

  std::string userId;
  bool userConsent = false;
  bool doNotSell = false;
  bool ageRestricted = false;
  // Every advertisement is available and counts as watched at once (demonstration runs, tests).
  bool fakeVideos = false;

 private:
  bool initializeCalled = false;
};

class FacebookManager {
 public:
  void InitializeSDK(bool analyticsConsent) {
    initialized = true;
    analytics = analyticsConsent;
  }
  bool initialized = false;
  bool analytics = false;
};

class HelpshiftManager {
 public:
  void Initialize() { initialized = true; }
  void SetLanguage(const std::string& code) { language = code; }
  void ShowFAQ();
  void ShowConversation();
  bool initialized = false;
  std::string language;
};

}  // namespace varnok::sdk
