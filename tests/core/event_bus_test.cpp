/*
 * Checks an event bus that hands a message to the listeners registered for its exact type, in the
 * order they were added. Most tests register member functions of two recorders, publish a message
 * and compare the shared journal, whose order shows who was called and when. Removal depends on
 * listener equality, which is why that has its own test. The dispatch tests pin down that the bus
 * walks its live list by position, so adding or removing listeners from inside a callback affects
 * the dispatch in progress.
 */
#include "core/event_bus.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using varnok::game::EventBus;
using varnok::game::EventListener;
using varnok::game::GlobalEventBus;
using varnok::game::MessageRef;

struct FloorUpgradeMessage {
  std::string towerId;
  int floorId = 0;
};
struct FloorClaimMessage {
  std::string towerId;
  int floorId = 0;
};
// A record derived from another: its own type, never its base's.
struct SpecialUpgradeMessage : FloorUpgradeMessage {};

// The virtual destructor makes the type polymorphic, which lets typeid on a base reference find
// the derived type.
struct PolymorphicMessage {
  virtual ~PolymorphicMessage() = default;
};
struct DerivedPolymorphicMessage : PolymorphicMessage {
  int value = 7;
};

// Writes what it heard into a shared journal, prefixed with its name.
class Recorder {
 public:
  // The journal is held by reference and must outlive the recorder.
  Recorder(std::string name, std::vector<std::string>& journal)
      : name(std::move(name)), journal(journal) {}

  void OnUpgrade(const FloorUpgradeMessage& message) {
    journal.push_back(name + ":" + message.towerId + "/" + std::to_string(message.floorId));
  }
  void OnUpgradeAgain(const FloorUpgradeMessage&) { journal.push_back(name + ":again"); }
  void OnClaim(const FloorClaimMessage&) { journal.push_back(name + ":claim"); }
  // Takes the type-neutral MessageRef, so one function can listen for several message types. Get
  // returns null when the message is not of the requested type.
  void OnAny(const MessageRef& message) {
    const bool upgrade = message.Get<FloorUpgradeMessage>() != nullptr;
    journal.push_back(name + ":any-" + (upgrade ? "upgrade" : "other"));
  }
  void OnConst(const FloorUpgradeMessage&) const { journal.push_back(name + ":const"); }

 private:
  std::string name;
  std::vector<std::string>& journal;
};

class EventBusTest : public ::testing::Test {
 protected:
  EventBus bus;
  // Declared before the recorders because they bind to it, and members are constructed in
  // declaration order.
  std::vector<std::string> journal;
  Recorder a{"a", journal};
  Recorder b{"b", journal};
  const FloorUpgradeMessage upgrade{"Tower_01", 3};
};

using Journal = std::vector<std::string>;

TEST_F(EventBusTest, CallsListenersOfTheTypeInOrder) {
  // The message type is deduced from the member function here and named explicitly on the next
  // line. Both forms end up in the same ordered list.
  bus.AddListener(EventListener(&a, &Recorder::OnUpgrade));
  bus.AddListener<FloorUpgradeMessage>(EventListener(&b, &Recorder::OnUpgrade));
  bus.AddListener(EventListener(&b, &Recorder::OnClaim));
  bus.AddListener(EventListener(&a, &Recorder::OnConst));

  bus.Notify(upgrade);
  EXPECT_EQ(journal, (Journal{"a:Tower_01/3", "b:Tower_01/3", "a:const"}));
}

TEST_F(EventBusTest, TypeWithoutListenersDoesNothing) {
  bus.AddListener(EventListener(&a, &Recorder::OnUpgrade));
  bus.Notify(FloorClaimMessage{"Tower_01", 1});
  EXPECT_TRUE(journal.empty());
}

TEST_F(EventBusTest, ListenerAddedTwiceIsCalledTwiceAndRemovedEverywhereAtOnce) {
  // OnAny's signature names no message type, so the type to listen for has to be given to
  // AddListener.
  bus.AddListener<FloorUpgradeMessage>(EventListener(&a, &Recorder::OnAny));
  bus.AddListener<FloorUpgradeMessage>(EventListener(&a, &Recorder::OnAny));
  bus.AddListener<FloorClaimMessage>(EventListener(&a, &Recorder::OnAny));
  bus.AddListener(EventListener(&b, &Recorder::OnUpgrade));

  bus.Notify(upgrade);
  bus.Notify(FloorClaimMessage{"Tower_01", 1});
  EXPECT_EQ(journal, (Journal{"a:any-upgrade", "a:any-upgrade", "b:Tower_01/3", "a:any-other"}));

  journal.clear();
  // One call takes out all three registrations: both under the upgrade message and the one under
  // the claim message.
  bus.RemoveListener(EventListener(&a, &Recorder::OnAny));
  bus.Notify(upgrade);
  bus.Notify(FloorClaimMessage{"Tower_01", 1});
  EXPECT_EQ(journal, (Journal{"b:Tower_01/3"}));
}

TEST_F(EventBusTest, RemovalNeedsTheSameFunctionOnTheSameObject) {
  bus.AddListener(EventListener(&a, &Recorder::OnUpgrade));
  bus.AddListener(EventListener(&b, &Recorder::OnUpgrade));
  bus.AddListener(EventListener(&a, &Recorder::OnUpgradeAgain));

  bus.RemoveListener(EventListener(&a, &Recorder::OnUpgrade));
  bus.Notify(upgrade);
  // Neither the same function on b nor another function on a counts as a match, so both stay.
  EXPECT_EQ(journal, (Journal{"b:Tower_01/3", "a:again"}));
}

TEST(EventListenerTest, EqualityIsSameFunctionOnSameObject) {
  std::vector<std::string> journal;
  Recorder a{"a", journal};
  Recorder b{"b", journal};
  EXPECT_EQ(EventListener(&a, &Recorder::OnUpgrade), EventListener(&a, &Recorder::OnUpgrade));
  EXPECT_FALSE(EventListener(&a, &Recorder::OnUpgrade) == EventListener(&b, &Recorder::OnUpgrade));
  EXPECT_FALSE(EventListener(&a, &Recorder::OnUpgrade) ==
               EventListener(&a, &Recorder::OnUpgradeAgain));
  // Listeners with different parameter types can be compared too, and are unequal.
  EXPECT_FALSE(EventListener(&a, &Recorder::OnUpgrade) == EventListener(&a, &Recorder::OnAny));

  const auto lambda = [](const FloorUpgradeMessage&) {};
  const EventListener<FloorUpgradeMessage> first(lambda);
  const EventListener<FloorUpgradeMessage> copy = first;
  EXPECT_EQ(first, copy);
  // Two listeners built from the same lambda differ, while a copy equals its source. Whoever wants
  // to remove a lambda later must therefore keep the listener or a copy of it.
  EXPECT_FALSE(first == EventListener<FloorUpgradeMessage>(lambda));
}

void freeListener(const FloorUpgradeMessage&) {}

TEST_F(EventBusTest, FreeFunctionsAndLambdasAreRemovedByTheirListener) {
  int freeCalls = 0;
  const EventListener<FloorUpgradeMessage> counting(
      [&](const FloorUpgradeMessage&) { ++freeCalls; });
  bus.AddListener(counting);
  bus.AddListener(EventListener(&freeListener));
  bus.Notify(upgrade);
  EXPECT_EQ(freeCalls, 1);

  // A newly built lambda listener equals no registered one, so nothing is removed and the count
  // still rises from 1 to 2.
  bus.RemoveListener(EventListener<FloorUpgradeMessage>([&](const FloorUpgradeMessage&) {}));
  bus.Notify(upgrade);
  EXPECT_EQ(freeCalls, 2);

  bus.RemoveListener(counting);
  bus.RemoveListener(EventListener(&freeListener));
  bus.Notify(upgrade);
  EXPECT_EQ(freeCalls, 2);
}

TEST_F(EventBusTest, DerivedMessagesReachOnlyListenersOfTheirExactType) {
  bus.AddListener(EventListener(&a, &Recorder::OnUpgrade));
  // The inner braces fill the base part. The message is keyed as SpecialUpgradeMessage, so the
  // listener for its base hears nothing.
  bus.Notify(SpecialUpgradeMessage{{"Tower_02", 9}});
  EXPECT_TRUE(journal.empty());

  // A polymorphic message published through a base reference goes by its run-time type.
  int derivedValue = 0;
  int baseCalls = 0;
  bus.AddListener(EventListener<DerivedPolymorphicMessage>(
      [&](const DerivedPolymorphicMessage& message) { derivedValue = message.value; }));
  bus.AddListener(
      EventListener<PolymorphicMessage>([&](const PolymorphicMessage&) { ++baseCalls; }));
  const DerivedPolymorphicMessage derived;
  const PolymorphicMessage& asBase = derived;
  bus.Notify(asBase);
  EXPECT_EQ(derivedValue, 7);
  EXPECT_EQ(baseCalls, 0);
}

TEST_F(EventBusTest, ListenerAddedDuringDispatchIsCalledInThatDispatch) {
  const EventListener<FloorUpgradeMessage> adder([&](const FloorUpgradeMessage&) {
    journal.push_back("adder");
    // The journal has one entry only during the adder's first call, so b is added once even if the
    // adder runs again.
    if (journal.size() == 1) bus.AddListener(EventListener(&b, &Recorder::OnUpgradeAgain));
  });
  bus.AddListener(adder);
  bus.AddListener(EventListener(&a, &Recorder::OnUpgradeAgain));

  bus.Notify(upgrade);
  // The new listener goes to position 2 behind the two existing ones, and the walk still reaches
  // it because the list's end is not fixed when the dispatch starts.
  EXPECT_EQ(journal, (Journal{"adder", "a:again", "b:again"}));
}

TEST_F(EventBusTest, RemovalDuringDispatchShiftsLaterListenersDown) {
  // The self-removing listener sits at position 0; after it the walk goes on at position 1, which
  // now holds what was at position 2, so the listener that moved into position 0 is skipped.
  EventListener<FloorUpgradeMessage> removesItself([](const FloorUpgradeMessage&) {});
  // Assigned after its declaration so that the lambda can refer to the variable. When it runs, the
  // variable holds a listener equal to the registered one, which is what makes the removal match.
  removesItself = EventListener<FloorUpgradeMessage>([&](const FloorUpgradeMessage&) {
    journal.push_back("self");
    bus.RemoveListener(removesItself);
  });
  bus.AddListener(removesItself);
  bus.AddListener(EventListener(&a, &Recorder::OnUpgradeAgain));
  bus.AddListener(EventListener(&b, &Recorder::OnUpgradeAgain));

  bus.Notify(upgrade);
  EXPECT_EQ(journal, (Journal{"self", "b:again"}));
  journal.clear();
  bus.Notify(upgrade);
  // The skipped listener was never removed. With no removal in this second dispatch, both
  // remaining listeners are called.
  EXPECT_EQ(journal, (Journal{"a:again", "b:again"}));
}

TEST_F(EventBusTest, ListenerRemovingALaterOneStopsItInTheSameDispatch) {
  bus.AddListener(EventListener<FloorUpgradeMessage>([&](const FloorUpgradeMessage&) {
    journal.push_back("remover");
    // The walk is at position 0 and b sits at position 2. Removing it moves no unvisited listener
    // into a visited place, so a is still called and the walk ends after it.
    bus.RemoveListener(EventListener(&b, &Recorder::OnUpgradeAgain));
  }));
  bus.AddListener(EventListener(&a, &Recorder::OnUpgradeAgain));
  bus.AddListener(EventListener(&b, &Recorder::OnUpgradeAgain));

  bus.Notify(upgrade);
  EXPECT_EQ(journal, (Journal{"remover", "a:again"}));
}

TEST_F(EventBusTest, ThrowingListenerAbortsTheDispatchAndReachesThePublisher) {
  bus.AddListener(EventListener(&a, &Recorder::OnUpgradeAgain));
  bus.AddListener(EventListener<FloorUpgradeMessage>(
      [](const FloorUpgradeMessage&) { throw std::runtime_error("listener failed"); }));
  bus.AddListener(EventListener(&b, &Recorder::OnUpgradeAgain));

  // The exception passes through Notify unchanged. What a did before it stands, and b, being later
  // in the list, is not called.
  EXPECT_THROW(bus.Notify(upgrade), std::runtime_error);
  EXPECT_EQ(journal, (Journal{"a:again"}));
}

TEST(GlobalEventBusTest, IsOneProcessWideBus) {
  EXPECT_EQ(&GlobalEventBus::Instance(), &GlobalEventBus::Instance());
  int calls = 0;
  const EventListener<FloorClaimMessage> listener([&](const FloorClaimMessage&) { ++calls; });
  GlobalEventBus::Instance().AddListener(listener);
  GlobalEventBus::Instance().Notify(FloorClaimMessage{"Tower_01", 2});
  // The bus lives on after the test, while the listener refers to the local counter, so it has to
  // be removed before the test returns.
  GlobalEventBus::Instance().RemoveListener(listener);
  GlobalEventBus::Instance().Notify(FloorClaimMessage{"Tower_01", 2});
  EXPECT_EQ(calls, 1);
}

}  // namespace
