/*
 * Passes conversion, ad revenue and matching id calls on to signals, and stores consent and ids in
 * one shared hub.
 */
#include "telemetry/tracking_hub.h"

namespace com::varnokgames::tracking {

TrackingHub& TrackingHub::Instance() {
  static TrackingHub hub;
  return hub;
}

void TrackingHub::SetUserConsent(bool consent) {
  userConsentValue = consent;
  // Tells a refusal from no answer yet: after SetUserConsent(false) this is true while the value
  // is false.
  hasUserConsentSet = true;
}

void TrackingHub::TrackConversionEvent(const std::string& name) { ConversionEvent.Emit(name); }

void TrackingHub::TrackConversionEvent(const std::string& name, double revenue) {
  ConversionEventWithRevenue.Emit(name, revenue);
}

void TrackingHub::TrackAdRevenue(const std::string& adPlatform, const std::string& network,
                                 const std::string& adFormat, const std::string& adUnit,
                                 const std::string& currency, double revenue) {
  AdRevenue.Emit(adPlatform, network, adFormat, adUnit, currency, revenue);
}

void TrackingHub::SetMatchingId(const std::string& provider, const std::string& id) {
  // Stored before the signal, so a handler reading GetMatchingIds() finds the new id.
  matchingIds[provider] = id;
  NewMatchingId.Emit(provider, id);
}

}  // namespace com::varnokgames::tracking
