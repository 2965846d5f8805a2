// TrackingHub: the in-process relay of conversion events to the outside analytics and attribution
// adapters that subscribe to it; it works without any. It also keeps the player's tracking consent
// and the matching ids the adapters report.
#pragma once

#include <map>
#include <string>

#include "engine/core/signal.h"

namespace com::varnokgames::tracking {

class TrackingHub {
 public:
  static TrackingHub& Instance();

  void SetUserConsent(bool consent);
  bool HasUserConsentSet() const { return hasUserConsentSet; }
  bool UserConsentValue() const { return userConsentValue; }

  void TrackConversionEvent(const std::string& name);
  void TrackConversionEvent(const std::string& name, double revenue);
  void TrackAdRevenue(const std::string& adPlatform, const std::string& network,
                      const std::string& adFormat, const std::string& adUnit,
                      const std::string& currency, double revenue);

  // Records the id for the provider, replacing an earlier one, and raises NewMatchingId.
  void SetMatchingId(const std::string& provider, const std::string& id);
  bool HasMatchingIds() const { return !matchingIds.empty(); }
  const std::map<std::string, std::string>& GetMatchingIds() const { return matchingIds; }

  varnok::engine::Signal<const std::string&> ConversionEvent;
  varnok::engine::Signal<const std::string&, double> ConversionEventWithRevenue;
  varnok::engine::Signal<const std::string&, const std::string&, const std::string&,
                         const std::string&, const std::string&, double>
      AdRevenue;
  varnok::engine::Signal<const std::string&, const std::string&> NewMatchingId;

 private:
  bool hasUserConsentSet = false;
  bool userConsentValue = false;
  std::map<std::string, std::string> matchingIds;
};

}  // namespace com::varnokgames::tracking
