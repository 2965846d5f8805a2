// A telemetry service that keeps what the game records, in order, for tests of the call sites.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "telemetry/telemetry_service.h"

namespace varnok::game::testing {

// Each call appends to one of three public lists that tests read directly. Order is kept within a
// list but not between lists, so a test cannot tell from them whether an ad came before a
// purchase.
class RecordingTelemetry final : public VarnokGames::Orbisk::ITelemetryService {
 public:
  // The defaulted comparison lets a test compare whole entries, with amounts matched exactly.
  struct Currency {
    std::string currency;
    float amount;
    std::string context;
    bool spent;
    bool operator==(const Currency&) const = default;
  };

  void Initialize() override {}
  void ShutDownService() override {}
  void TrackEvent(const std::string& name, float value) override { events.emplace_back(name, value); }
  void TrackCurrencySpend(const std::string& currency, float amount,
                          const std::string& context) override {
    // Spent and given amounts share one list, told apart by the flag; the amount keeps the sign it
    // was passed with.
    currencies.push_back({currency, amount, context, true});
  }
  void TrackCurrencyGiven(const std::string& currency, float amount,
                          const std::string& context) override {
    currencies.push_back({currency, amount, context, false});
  }
  void TrackRewardedAd(const std::string& placement, bool watched) override {
    ads.emplace_back(placement, watched);
  }
  void TrackInterstitialAd(const std::string& placement, bool watched) override {
    // Goes into the same list as rewarded ads, so just the placement name can tell the two kinds
    // apart.
    ads.emplace_back(placement, watched);
  }
  bool IsSending() const override { return false; }

  std::vector<std::pair<std::string, float>> events;
  std::vector<Currency> currencies;
  std::vector<std::pair<std::string, bool>> ads;
};

}  // namespace varnok::game::testing
