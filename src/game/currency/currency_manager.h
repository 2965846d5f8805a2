// The in-memory credits balance: loaded from the inventory at boot, changed by the game's actions
// and deliveries, observed through CreditsChanged.
#pragma once

#include "engine/core/signal.h"

namespace varnok::game {

class CurrencyManager {
 public:
  double Credits() const { return credits; }
  void SetCredits(double value);
  // Takes the balance stored in the inventory.
  void SyncWithDB(double storedCredits) { SetCredits(storedCredits); }

  engine::Signal<double> CreditsChanged;

 private:
  double credits = 0;
};

}  // namespace varnok::game
