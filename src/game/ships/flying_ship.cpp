/*
 * Moves a ship through FlyOut, FlyIn, Unload and Hover by adding frame time to a clock and
 * switching state once the clip or the unloading is through. SwitchState checks IsAllowed before
 * enter makes the change; SetProgress alone calls enter directly, to reach Disabled as a starting
 * point. The caller sets clip lengths and figures, calls Update each frame and, when it answers
 * true, delivers and calls FinishDelivery.
 */
#include "game/ships/flying_ship.h"

#include <algorithm>
#include <cmath>

namespace varnok::game {

const char* FlyingShip::StateName(State state) {
  switch (state) {
    case State::Disabled: return "Disabled";
    case State::FlyIn: return "FlyIn";
    case State::Hover: return "Hover";
    case State::Unload: return "Unload";
    case State::FlyOut: return "FlyOut";
    case State::Wait: return "Wait";
    case State::Static: return "Static";
  }
  return "Unknown";
}

// Outside the cycle, Disabled is the way into each state but Wait. A Static ship can only go to
// Disabled or stay Static.
bool FlyingShip::IsAllowed(State current, State next) {
  switch (next) {
    case State::Disabled:
    case State::Static: return true;
    case State::FlyIn: return current == State::Disabled || current == State::FlyOut;
    case State::Hover:
      return current == State::Disabled || current == State::Hover || current == State::Unload;
    case State::Unload: return current == State::Disabled || current == State::FlyIn;
    case State::FlyOut: return current == State::Disabled || current == State::Hover;
    case State::Wait: return false;
  }
  return false;
}

FlyingShip::Delivery FlyingShip::DeliveryOf(double credits, bool isVip, float towerCreditsFactor,
                                            float extraLootChance, float roll,
                                            float critBoostFactor) {
  Delivery delivery{credits, CreditsFXType::Default};
  if (isVip) return delivery;
  if (towerCreditsFactor > 1) delivery.amount = static_cast<double>(towerCreditsFactor) * credits;
  // The test above 0 keeps a roll of exactly 0 from turning no chance into a critical. Both
  // factors multiply: 100 credits with a tower factor of 2 and a critical factor of 3 bring 600.
  if (extraLootChance > 0 && extraLootChance >= roll) {
    delivery.amount = delivery.amount * static_cast<double>(critBoostFactor);
    delivery.fx = CreditsFXType::Crit;
  }
  return delivery;
}

bool FlyingShip::SwitchState(State next) {
  if (!IsAllowed(state, next)) {
    if (refused) refused(state, next);
    return false;
  }
  enter(next);
  return true;
}

// Clocks are cleared before the callback runs, so it sees the new state at its start. Time to be
// restored must therefore be written after the switch.
void FlyingShip::enter(State next) {
  const State previous = state;
  if (next == State::Disabled || next == State::FlyIn || next == State::FlyOut) clipTime = 0;
  if (next == State::Unload) elapsedUnloadTime = 0;
  state = next;
  if (stateChanged) stateChanged(previous, next);
}

void FlyingShip::SetClipLengths(float flyIn, float flyOut) {
  flyInLength = std::max(flyIn, 0.0f);
  flyOutLength = std::max(flyOut, 0.0f);
}

void FlyingShip::SetFigures(double roundCredits, float roundUnloadTime, bool autoUnload) {
  credits = roundCredits;
  unloadTime = roundUnloadTime;
  isAutoUnload = autoUnload;
}

float FlyingShip::UnloadFraction() const {
  // The negated test also catches NaN; a round without unloading time shows a full bar instead of
  // dividing by zero.
  if (!(unloadTime > 0)) return 1;
  return std::clamp(elapsedUnloadTime / unloadTime, 0.0f, 1.0f);
}

bool FlyingShip::Update(float dt) {
  switch (state) {
    case State::FlyOut:
      clipTime += dt;
      // Time beyond the clip is dropped: with a length of 2, a clock at 2.1 starts FlyIn at 0.
      if (clipTime >= flyOutLength) SwitchState(State::FlyIn);
      return false;
    case State::FlyIn:
      clipTime += dt;
      if (clipTime >= flyInLength) SwitchState(State::Unload);
      return false;
    case State::Unload:
      elapsedUnloadTime += dt;
      // The state stays Unload, so this answers true on each further call until FinishDelivery
      // moves the ship on.
      return elapsedUnloadTime >= unloadTime;
    // Checked every frame, so a ship that gets its crew or stops being a placeholder while docked
    // leaves without a tap.
    case State::Hover: leaveDockWhenCrewed(); return false;
    default: return false;
  }
}

void FlyingShip::FinishDelivery() {
  elapsedUnloadTime = 0;
  SwitchState(State::Hover);
  leaveDockWhenCrewed();
}

void FlyingShip::leaveDockWhenCrewed() {
  if (state == State::Hover && isAutoUnload && !holoMode) SwitchState(State::FlyOut);
}

bool FlyingShip::Tap() {
  if (state != State::Hover || holoMode) return false;
  return SwitchState(State::FlyOut);
}

float FlyingShip::Progress() const {
  float t = 0;
  switch (state) {
    case State::FlyOut: t = clipTime; break;
    case State::FlyIn: t = flyOutLength + clipTime; break;
    case State::Unload: t = flyOutLength + flyInLength + elapsedUnloadTime; break;
    default: return 0;
  }
  const float round = flyInLength + flyOutLength + unloadTime;
  return round > 0 ? t / round : 0;
}

// Inverts Progress. With 2 seconds out, 3 in and 5 unloading, 0.3 gives a total of 3, which is
// past the 2 of FlyOut and so lands 1 second into FlyIn; Progress then answers (2 + 1) / 10.
void FlyingShip::SetProgress(float progress) {
  // Stored progress comes from files and the server: keep it on the round.
  const float p = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
  const float total = holoMode ? 0.0f : (flyInLength + flyOutLength + unloadTime) * p;
  enter(State::Disabled);
  if (!(total > 0)) {
    SwitchState(State::Hover);
  } else if (total <= flyOutLength) {
    SwitchState(State::FlyOut);
    clipTime = total;
  } else if (total <= flyOutLength + flyInLength) {
    SwitchState(State::FlyIn);
    clipTime = total - flyOutLength;
  } else {
    SwitchState(State::Unload);
    elapsedUnloadTime = total - flyOutLength - flyInLength;
  }
}

}  // namespace varnok::game
