// A ship's round: the allowed transitions, the timings on a fixed frame step, restoring a stored
// progress, and the delivery with its critical roll.
#include "game/ships/flying_ship.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace varnok::game {
namespace {

using State = FlyingShip::State;

constexpr State AllStates[] = {State::Disabled, State::FlyIn, State::Hover, State::Unload,
                               State::FlyOut,   State::Wait,  State::Static};

TEST(FlyingShip, TransitionsFollowTheTable) {
  // Next state -> the states it may be entered from.
  const std::vector<std::pair<State, std::set<State>>> table{
      {State::Disabled, {std::begin(AllStates), std::end(AllStates)}},
      {State::FlyIn, {State::Disabled, State::FlyOut}},
      {State::Hover, {State::Disabled, State::Hover, State::Unload}},
      {State::Unload, {State::Disabled, State::FlyIn}},
      {State::FlyOut, {State::Disabled, State::Hover}},
      {State::Static, {std::begin(AllStates), std::end(AllStates)}},
      {State::Wait, {}},
  };
  for (const auto& [next, from] : table) {
    for (const State current : AllStates) {
      EXPECT_EQ(FlyingShip::IsAllowed(current, next), from.contains(current))
          << FlyingShip::StateName(current) << " -> " << FlyingShip::StateName(next);
    }
  }
}

struct Recorder {
  explicit Recorder(FlyingShip& ship) {
    ship.stateChanged = [this](State, State next) { entered.push_back(next); };
    ship.refused = [this](State current, State next) {
      refusals.push_back(std::string(FlyingShip::StateName(current)) + " -> " +
                         FlyingShip::StateName(next));
    };
  }
  std::vector<State> entered;
  std::vector<std::string> refusals;
};

// A real ship with 1 s flights that delivers 10 credits after 2 s of unloading.
FlyingShip RealShip(bool crewed) {
  FlyingShip ship;
  ship.SetClipLengths(1, 1);
  ship.SetFigures(10, 2, crewed);
  ship.SetHoloMode(false);
  return ship;
}

// Frames of 0.1 s until a delivery is due; -1 when none comes within `maxFrames`.
int FramesToDelivery(FlyingShip& ship, int maxFrames = 1000) {
  for (int frame = 1; frame <= maxFrames; ++frame) {
    if (ship.Update(0.1f)) return frame;
  }
  return -1;
}

TEST(FlyingShip, ARefusedTransitionChangesNothingAndTellsNoOne) {
  FlyingShip ship = RealShip(false);
  ship.SetProgress(0.9f);  // unloading
  Recorder recorder(ship);
  EXPECT_FALSE(ship.SwitchState(State::FlyOut));
  EXPECT_FALSE(ship.SwitchState(State::Wait));
  EXPECT_EQ(ship.ShipState(), State::Unload);
  EXPECT_TRUE(recorder.entered.empty());
  EXPECT_EQ(recorder.refusals, (std::vector<std::string>{"Unload -> FlyOut", "Unload -> Wait"}));
}

TEST(FlyingShip, ACrewedShipRunsItsRoundsByItself) {
  FlyingShip ship = RealShip(true);
  ship.SetProgress(0);
  ASSERT_EQ(ship.ShipState(), State::Hover);
  Recorder recorder(ship);
  // Out in the first frame; 1 s out, 1 s in, 2 s unloading (float steps may need one more).
  const int frames = FramesToDelivery(ship);
  EXPECT_GE(frames, 40);
  EXPECT_LE(frames, 43);
  EXPECT_EQ(recorder.entered, (std::vector<State>{State::FlyOut, State::FlyIn, State::Unload}));
  ship.FinishDelivery();
  EXPECT_EQ(ship.ShipState(), State::FlyOut) << "out again in the frame it reached the dock";
  EXPECT_EQ(recorder.entered.back(), State::FlyOut);
  EXPECT_EQ(recorder.entered[recorder.entered.size() - 2], State::Hover);
}

TEST(FlyingShip, AShipWithoutCrewWaitsForATapAndAPlaceholderNeverFlies) {
  FlyingShip ship = RealShip(false);
  ship.SetProgress(0);
  for (int i = 0; i < 100; ++i) ship.Update(0.1f);
  EXPECT_EQ(ship.ShipState(), State::Hover);
  EXPECT_TRUE(ship.Tap());
  EXPECT_EQ(ship.ShipState(), State::FlyOut);
  EXPECT_FALSE(ship.Tap()) << "a tap on a flying ship is refused";
  ASSERT_GT(FramesToDelivery(ship), 0);
  ship.FinishDelivery();
  for (int i = 0; i < 100; ++i) ship.Update(0.1f);
  EXPECT_EQ(ship.ShipState(), State::Hover) << "back at the dock until the next tap";

  FlyingShip placeholder = RealShip(true);
  placeholder.SetHoloMode(true);
  placeholder.SetProgress(0);
  for (int i = 0; i < 100; ++i) placeholder.Update(0.1f);
  EXPECT_EQ(placeholder.ShipState(), State::Hover);
  EXPECT_FALSE(placeholder.Tap());
}

TEST(FlyingShip, StoredProgressRestoresOntoTheRound) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float stored;
    bool placeholder;
    State state;
    float clipTime, unloadElapsed, progress;
  };
  // A round of 1 s out, 1 s in and 2 s unloading.
  const std::vector<Case> table{
      {0, false, State::Hover, 0, 0, 0},
      {0.125f, false, State::FlyOut, 0.5f, 0, 0.125f},
      {0.25f, false, State::FlyOut, 1, 0, 0.25f},
      {0.375f, false, State::FlyIn, 0.5f, 0, 0.375f},
      {0.75f, false, State::Unload, 0, 1, 0.75f},
      {1, false, State::Unload, 0, 2, 1},
      {1.7f, false, State::Unload, 0, 2, 1},  // from a file: clamped
      {-3, false, State::Hover, 0, 0, 0},
      {nan, false, State::Hover, 0, 0, 0},
      {0.75f, true, State::Hover, 0, 0, 0},  // a placeholder never unloads
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::to_string(c.stored) + (c.placeholder ? " placeholder" : ""));
    FlyingShip ship = RealShip(false);
    ship.SetHoloMode(c.placeholder);
    ship.SetProgress(c.stored);
    EXPECT_EQ(ship.ShipState(), c.state);
    EXPECT_FLOAT_EQ(ship.ClipTime(), c.clipTime);
    EXPECT_FLOAT_EQ(ship.ElapsedUnloadTime(), c.unloadElapsed);
    EXPECT_FLOAT_EQ(ship.Progress(), c.progress);
  }
  FlyingShip full = RealShip(false);
  full.SetProgress(1);
  EXPECT_TRUE(full.Update(0.016f)) << "a full round delivers on the next frame";
}

TEST(FlyingShip, DeliveryTakesTheCreditsFactorAndRollsForACritical) {
  using FX = FlyingShip::CreditsFXType;
  struct Case {
    bool vip;
    float factor, chance, roll;
    double amount;
    FX fx;
  };
  const std::vector<Case> table{
      {false, 1, 0, 0, 100, FX::Default},    // no chance never multiplies, even at a roll of 0
      {false, 3, 0, 0.5f, 300, FX::Default},
      {false, 0.5f, 0, 0, 100, FX::Default},  // a factor below 1 never lowers
      {false, 1, 1, 1, 250, FX::Crit},        // a chance of 1 always multiplies
      {false, 2, 0.3f, 0.3f, 500, FX::Crit},
      {false, 2, 0.3f, 0.31f, 200, FX::Default},
      {true, 3, 1, 0, 100, FX::Default},      // the VIP ship's credits hold the factor already
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::to_string(c.factor) + " " + std::to_string(c.chance) + " " +
                 std::to_string(c.roll));
    const auto delivery = FlyingShip::DeliveryOf(100, c.vip, c.factor, c.chance, c.roll, 2.5f);
    EXPECT_DOUBLE_EQ(delivery.amount, c.amount);
    EXPECT_EQ(delivery.fx, c.fx);
  }
}

}  // namespace
}  // namespace varnok::game
