// One ship's round as a state machine on its own clock: waiting at the dock (Hover), flying out
// and back in, unloading for its production time, then delivering. The ship view drives it every
// frame and shows what it says; the rules here hold without a view.
#pragma once

#include <cstdint>
#include <functional>

namespace varnok::game {

class FlyingShip {
 public:
  enum class State : int32_t {
    Disabled = 0,
    FlyIn = 1,
    Hover = 2,
    Unload = 3,
    FlyOut = 4,
    Wait = 5,    // never entered
    Static = 6,  // display only: the ship never flies
  };
  static const char* StateName(State state);
  // Whether a ship in `current` may enter `next`.
  static bool IsAllowed(State current, State next);

  // What a delivery brings and how it shows.
  enum class CreditsFXType : int32_t { Default = 0, Double = 1, Crit = 2 };
  struct Delivery {
    double amount = 0;
    CreditsFXType fx = CreditsFXType::Default;
  };
  // The delivery of a round of `credits`: other ships than the VIP ship take the tower credits
  // factor (when above 1) and roll for a critical delivery, which happens when the extra-loot
  // chance is above 0 and at least `roll` (uniform in [0, 1]). The VIP ship's credits already
  // hold the factor and never roll.
  static Delivery DeliveryOf(double credits, bool isVip, float towerCreditsFactor,
                             float extraLootChance, float roll, float critBoostFactor);

  // Called after every allowed transition (the view shows the state, the tower hears of it).
  std::function<void(State previous, State next)> stateChanged;
  // Called for a refused transition.
  std::function<void(State current, State next)> refused;

  State ShipState() const { return state; }
  // Enters `next` when allowed from the current state; otherwise reports it and changes nothing.
  bool SwitchState(State next);

  void SetClipLengths(float flyIn, float flyOut);
  float FlyInLength() const { return flyInLength; }
  float FlyOutLength() const { return flyOutLength; }
  // The figures of a round; an unloading in progress goes on with them.
  void SetFigures(double roundCredits, float roundUnloadTime, bool autoUnload);
  double Credits() const { return credits; }
  float UnloadTime() const { return unloadTime; }
  bool IsAutoUnload() const { return isAutoUnload; }
  void SetHoloMode(bool placeholder) { holoMode = placeholder; }
  bool HoloMode() const { return holoMode; }

  // Seconds into the current clip or into the unloading.
  float ClipTime() const { return clipTime; }
  float ElapsedUnloadTime() const { return elapsedUnloadTime; }
  // The unloading's progress for the bar, 0 ... 1.
  float UnloadFraction() const;

  // Advances the round by one frame of `dt` seconds. Returns true when the unloading ended in
  // this frame: the caller then delivers and calls FinishDelivery.
  bool Update(float dt);
  // After a delivery: back to the dock, and a crewed ship out again in the same frame.
  void FinishDelivery();
  // A tap in Hover sends a real ship out and answers true; otherwise nothing changes.
  bool Tap();

  // The fraction of the round that has passed: 0 at the dock and in every state off the round.
  float Progress() const;
  // Puts the ship where `progress` (clamped into 0 ... 1, NaN as 0) of its round lies. Needs the
  // figures first. A placeholder never restores onto a round.
  void SetProgress(float progress);

 private:
  void enter(State next);
  // A crewed real ship does not wait at the dock.
  void leaveDockWhenCrewed();

  State state = State::Disabled;
  bool holoMode = true;
  bool isAutoUnload = false;
  double credits = 0;
  float unloadTime = 0;
  float elapsedUnloadTime = 0;
  float flyInLength = 0;
  float flyOutLength = 0;
  float clipTime = 0;
};

}  // namespace varnok::game
