// The tracking hub relays conversion events to its subscribers and keeps consent and matching ids.
#include "telemetry/tracking_hub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace com::varnokgames::tracking {
namespace {

// The list is read right after the calls with no loop or wait between, so the hub must call its
// subscribers before each Track or Set call returns.
TEST(TrackingHub, RelaysEveryEventToItsSubscribersAndKeepsConsentAndMatchingIds) {
  TrackingHub hub;
  EXPECT_FALSE(hub.HasUserConsentSet());
  hub.TrackConversionEvent("nobody listens");  // works without subscribers

  std::vector<std::string> heard;
  hub.ConversionEvent.Connect([&](const std::string& name) { heard.push_back(name); });
  // std::to_string prints a double with six decimals, which is why 1.5 is expected as "1.500000".
  hub.ConversionEventWithRevenue.Connect(
      [&](const std::string& name, double revenue) { heard.push_back(name + "=" + std::to_string(revenue)); });
  hub.AdRevenue.Connect([&](const std::string& platform, const std::string& network,
                            const std::string& format, const std::string& unit,
                            const std::string& currency, double revenue) {
    heard.push_back(platform + "/" + network + "/" + format + "/" + unit + "/" + currency + "/" +
                    std::to_string(revenue));
  });
  hub.NewMatchingId.Connect(
      [&](const std::string& provider, const std::string& id) { heard.push_back(provider + ":" + id); });

  hub.TrackConversionEvent("tutorial_done");
  // The overload with revenue must reach only the revenue signal; otherwise a bare "purchase"
  // would also appear in the list.
  hub.TrackConversionEvent("purchase", 1.5);
  hub.TrackAdRevenue("max", "unity", "rewarded", "unit-1", "USD", 0.25);
  hub.SetMatchingId("attribution", "a-1");
  // A second id for the same provider is announced again and replaces the stored one, so the map
  // ends with "a-2".
  hub.SetMatchingId("attribution", "a-2");
  EXPECT_EQ(heard, (std::vector<std::string>{"tutorial_done", "purchase=1.500000",
                                             "max/unity/rewarded/unit-1/USD/0.250000",
                                             "attribution:a-1", "attribution:a-2"}));
  ASSERT_TRUE(hub.HasMatchingIds());
  EXPECT_EQ(hub.GetMatchingIds().at("attribution"), "a-2");

  // Refusal counts as an answer: HasUserConsentSet turns true although the value is false, which
  // keeps "refused" apart from "not asked yet".
  hub.SetUserConsent(false);
  EXPECT_TRUE(hub.HasUserConsentSet());
  EXPECT_FALSE(hub.UserConsentValue());
  hub.SetUserConsent(true);
  EXPECT_TRUE(hub.UserConsentValue());
}

}  // namespace
}  // namespace com::varnokgames::tracking
