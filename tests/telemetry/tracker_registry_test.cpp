// The event records and their registry: what each type puts on the wire, how the registry refuses
// types and names, and the JSON form of the records.
#include "telemetry/tracker/tracker_helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "serialization/serializer.h"

namespace VarnokGames::Orbisk::Tracker {
namespace {

using varnok::serialization::Record;
using varnok::serialization::Serializer;

// The numbers are written out here instead of being taken from SpendType, so a change to the sent
// value of Spend makes the comparison below fail. Unset is -1, a value no sender in this test
// uses, so a spendType that was never decoded can't pass for Given, which is 0.
enum class WireSpendType : int32_t { Given = 0, Spend = 1, Unset = -1 };

// The currency event as a peer written from the field table alone reads it: the wire order is
// checked by this independent declaration.
class CurrencyAsSent : public Record {
 public:
  std::optional<std::string> transactionId;
  std::optional<std::string> currency;
  WireSpendType spendType = WireSpendType::Unset;
  float amount = 0;
  std::optional<std::string> context;
  std::optional<std::string> eventName;
  // The order of this list is the expected wire order. eventName stands last because the name
  // follows the event's own fields.
  VK_RECORD(CurrencyAsSent, transactionId, currency, spendType, amount, context, eventName)
};

class SceneAsSent : public Record {
 public:
  std::optional<std::string> scene;
  std::optional<std::string> instanceId;
  float duration = 0;
  std::optional<std::string> eventName;
  VK_RECORD(SceneAsSent, scene, instanceId, duration, eventName)
};

// The events are encoded through the registry but decoded by the plain Serializer into types the
// registry doesn't know, so an ordering mistake shared by both registry directions can't cancel
// itself out. The test never sets eventName, so "currency" and "sceneDuration_v2" must come from
// the encoding step.
TEST(TrackerRecords, FieldsTravelInTheirTableOrderFollowedByTheRegisteredName) {
  Currency spent;
  spent.transactionId = "tx-1";
  spent.currency = "Cash";
  spent.spendType = SpendType::Spend;
  spent.amount = 25.5f;
  spent.context = "Shop";
  const auto currency =
      Serializer::Deserialize<CurrencyAsSent>(TrackerHelper::Instance().Serialize(spent));
  EXPECT_EQ(currency.transactionId, "tx-1");
  EXPECT_EQ(currency.currency, "Cash");
  EXPECT_EQ(currency.spendType, WireSpendType::Spend);
  // Comparing floats with == works because 25.5 and 12.25 have exact binary forms and travel
  // without rounding.
  EXPECT_EQ(currency.amount, 25.5f);
  EXPECT_EQ(currency.context, "Shop");
  EXPECT_EQ(currency.eventName, "currency");

  SceneDurationV2 closed;
  closed.scene = "tower";
  closed.instanceId = "id-7";
  closed.duration = 12.25f;
  const auto scene =
      Serializer::Deserialize<SceneAsSent>(TrackerHelper::Instance().Serialize(closed));
  EXPECT_EQ(scene.scene, "tower");
  EXPECT_EQ(scene.instanceId, "id-7");
  EXPECT_EQ(scene.duration, 12.25f);
  EXPECT_EQ(scene.eventName, "sceneDuration_v2");
}

// Each case goes through both registry directions. Deserialize gets nothing but the bytes, so it
// has to pick the concrete type from the name inside them and return it behind a TrackerEvent
// pointer.
TEST(TrackerRecords, EveryGameEventComesBackAsItsOwnTypeWithItsName) {
  struct Case {
    std::shared_ptr<TrackerEvent> event;
    std::string name;
    // Receives the decoded event as its base type. The dynamic_cast to a reference throws
    // std::bad_cast on a wrong type, so a mismatch fails the test instead of reading foreign
    // fields.
    std::function<bool(const TrackerEvent&)> sameFields;
  };
  auto install = std::make_shared<InstallV3>();
  install->vkid = "VK_1";
  install->ip = "10.0.0.1";
  auto ad = std::make_shared<AdImpressionV3>();
  ad->placement = "CrewMember";
  ad->adType = AdImpressionV3::Interstitial;
  ad->result = AdImpressionV3::NotWatched;
  auto fps = std::make_shared<FpsV2>();
  fps->fps = 58.5f;
  auto session = std::make_shared<SessionDurationV2>();
  session->sessionId = "s-1";
  session->duration = 61;
  auto screen = std::make_shared<ScreenDurationV2>();
  screen->screen = "FloorUpgradeScreen";
  screen->duration = 3;
  const std::vector<Case> cases = {
      {std::make_shared<EventV2>("UnlockFloor/Tower_01/2", 1), "event_v2",
       [](const TrackerEvent& e) {
         const auto& v = dynamic_cast<const EventV2&>(e);
         return v.name == "UnlockFloor/Tower_01/2" && v.value == 1;
       }},
      {ad, "adImpression_v3",
       [](const TrackerEvent& e) {
         const auto& v = dynamic_cast<const AdImpressionV3&>(e);
         // Comparing with plain 1 also fixes the numbers behind Interstitial and NotWatched, which
         // a comparison with the enumerators would not do.
         return v.placement == "CrewMember" && v.adType == 1 && v.result == 1;
       }},
      {fps, "fps_v2", [](const TrackerEvent& e) { return dynamic_cast<const FpsV2&>(e).fps == 58.5f; }},
      {session, "sessionDuration_v2",
       [](const TrackerEvent& e) {
         const auto& v = dynamic_cast<const SessionDurationV2&>(e);
         return v.sessionId == "s-1" && v.duration == 61;
       }},
      {screen, "screenDuration_v2",
       [](const TrackerEvent& e) {
         const auto& v = dynamic_cast<const ScreenDurationV2&>(e);
         // instanceId was left unset above and must come back as an empty optional, not as an
         // empty string. The install case checks userId in the same way.
         return v.screen == "FloorUpgradeScreen" && !v.instanceId && v.duration == 3;
       }},
      {install, "install_v3",
       [](const TrackerEvent& e) {
         const auto& v = dynamic_cast<const InstallV3&>(e);
         return v.vkid == "VK_1" && v.ip == "10.0.0.1" && !v.userId;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = TrackerHelper::Instance().Serialize(*c.event);
    // The name must also be present on the source event once it has been serialized, not only in
    // the bytes.
    EXPECT_EQ(c.event->eventName, c.name);
    const auto back = TrackerHelper::Instance().Deserialize(bytes);
    // An assertion, because the following lines dereference the pointer.
    ASSERT_NE(back, nullptr);
    // Record types are compared by address, which relies on one descriptor object per type.
    EXPECT_EQ(&back->GetRecordType(), &c.event->GetRecordType());
    EXPECT_EQ(back->eventName, c.name);
    EXPECT_TRUE(c.sameFields(*back));
  }
}

// Has a record type but no TrackerEvent base, so registration must refuse it for its ancestry.
class NotAnEvent : public Record {
 public:
  int32_t x = 0;
  VK_RECORD(NotAnEvent, x)
};

// A proper TrackerEvent without an EventName constant. It serves twice: as a type that can't be
// registered, and as a source of bytes that carry no name.
class Nameless : public TrackerEvent {
 public:
  int32_t x = 0;
  VK_RECORD_DERIVED(Nameless, TrackerEvent, x)
};

// Claims the name that EventV2 already uses, to provoke the duplicate check.
class AnotherEventV2 : public TrackerEvent {
 public:
  static constexpr const char* EventName = "event_v2";
  int32_t x = 0;
  VK_RECORD_DERIVED(AnotherEventV2, TrackerEvent, x)
};

// Runs any call and turns its outcome into text: the exception's message, or "accepted" if nothing
// was thrown. The tests also use it for Serialize and Deserialize calls. An exception not derived
// from std::exception passes through.
std::string registrationError(const std::function<void()>& registration) {
  try {
    registration();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "accepted";
}

TEST(TrackerRegistry, RefusesWrongTypesAndTakenNamesAndAcceptsTheSameTypeAgain) {
  // A local helper starts without the registrations of the shared instance, so what is known or
  // taken depends on this test alone.
  TrackerHelper helper;
  helper.Register<EventV2>();
  EXPECT_EQ(registrationError([&] { helper.Register<EventV2>(); }), "accepted");
  EXPECT_EQ(helper.NameOf(EventV2::StaticRecordType()), "event_v2");

  const std::string notAnEvent = registrationError([&] { helper.Register<NotAnEvent>(); });
  EXPECT_NE(notAnEvent.find("NotAnEvent does not derive from TrackerEvent."), std::string::npos)
      << notAnEvent;
  const std::string nameless = registrationError([&] { helper.Register<Nameless>(); });
  EXPECT_NE(nameless.find("Nameless does not has a EventName Attribute."), std::string::npos)
      << nameless;
  EXPECT_EQ(registrationError([&] { helper.Register<AnotherEventV2>(); }),
            "Duplicate Assignment of EventName event_v2");
  // The refused type did not take the name over.
  EXPECT_FALSE(helper.NameOf(AnotherEventV2::StaticRecordType()));
}

TEST(TrackerRegistry, UnknownTypesAndNamesFailWithTheirMessages) {
  TrackerHelper helper;
  helper.Register<EventV2>();
  FpsV2 unregistered;
  const std::string encode = registrationError([&] { (void)helper.Serialize(unregistered); });
  // rfind with start position 0 can match only at index 0, so this tests for a prefix. The type
  // name after it is checked separately.
  EXPECT_EQ(encode.rfind("Unknown EventType: ", 0), 0u) << encode;
  EXPECT_NE(encode.find("FpsV2"), std::string::npos) << encode;

  // A name this registry does not know, as an older build would read a newer event.
  auto bytes = TrackerHelper::Instance().Serialize(unregistered);
  EXPECT_EQ(registrationError([&] { (void)helper.Deserialize(bytes); }),
            "Unknown Event with Name: fps_v2");
  Nameless noName;
  // The plain Serializer bypasses the registry, which would refuse this type, so eventName stays
  // unset and the message shows NULL in its place.
  EXPECT_EQ(registrationError([&] { (void)helper.Deserialize(Serializer::Serialize(noName)); }),
            "Unknown Event with Name: NULL");
}

TEST(TrackerRecords, JsonNamesTheTypeFirstAndEscapesOnlyForExport) {
  EventV2 counter("say \"hi\"\n", 1.5f);
  EXPECT_EQ(counter.ToJson(), "{\"type\":\"event_v2\",\"name\":\"say \"hi\"\n\",\"value\":1.5}");
  EXPECT_EQ(counter.ToEscapedJson(),
            "{\"type\":\"event_v2\",\"name\":\"say \\\"hi\\\"\\u000a\",\"value\":1.5}");

  Currency given;
  given.transactionId = "t";
  given.currency = "Cash";
  given.amount = 0.1f;
  given.context = "LevelUp";
  // spendType was not set and prints as its default, 0. The amount prints as 0.1, without the
  // extra digits that 0.1f shows when widened to double.
  EXPECT_EQ(given.ToJson(),
            "{\"type\":\"currency\",\"transactionId\":\"t\",\"currency\":\"Cash\","
            "\"spendType\":0,\"amount\":0.1,\"context\":\"LevelUp\"}");
  // A spend type outside the known values drops the whole key from the JSON. This differs from an
  // unset optional, which keeps its key and prints null, as the install event below shows.
  given.spendType = static_cast<SpendType>(7);
  EXPECT_EQ(given.ToJson().find("spendType"), std::string::npos) << given.ToJson();

  InstallV3 install;
  install.vkid = "VK_9";
  EXPECT_EQ(install.ToJson(),
            "{\"type\":\"install_v3\",\"userId\":null,\"vkid\":\"VK_9\",\"platform\":null,"
            "\"installVersion\":null,\"abGroup\":null,\"country\":null,\"ip\":null}");
}

}  // namespace
}  // namespace VarnokGames::Orbisk::Tracker
