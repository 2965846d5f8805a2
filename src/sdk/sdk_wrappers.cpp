/*
 * Stands in for the ad and support SDKs by logging and answering at once, so callbacks run inside
 * the call, before it returns.
 */
#include "sdk/sdk_wrappers.h"

#include "engine/core/logger.h"

namespace varnok::sdk {
namespace {

const Logger log("SDK");

}  // namespace

void RewardedAdsManager::Initialize(std::function<void()> initialized) {
  // Set before the callback runs, so a callback that asks IsInitialized already gets true.
  initializeCalled = true;
  if (initialized) initialized();
}

bool RewardedAdsManager::IsRewardedAdAvailable(const std::string&) const { return fakeVideos; }

void RewardedAdsManager::ShowRewardedAd(const std::string& placement,
                                        const std::function<void(bool)>& done) {
  if (fakeVideos) {
    log.Info("Fake rewarded advertisement watched for placement " + placement);
    if (done) done(true);
    // Without this return, `done` would run a second time, with false.
    return;
  }
  log.Info("No rewarded advertisement for placement " + placement);
  if (done) done(false);
}

void HelpshiftManager::ShowFAQ() { log.Info("Support FAQ is not available on this platform."); }
void HelpshiftManager::ShowConversation() {
  log.Info("Support conversation is not available on this platform.");
}

}  // namespace varnok::sdk
