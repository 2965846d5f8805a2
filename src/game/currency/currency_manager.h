// The in-memory credits balance: loaded from the inventory at boot, changed by the game's actions
// and deliveries, observed through CreditsChanged. The save game follows through the credits
// snapshot that every credit-recording transaction carries.
#pragma once

#include "engine/core/signal.h"
#include "savegame/inventory.h"

namespace varnok::game {

class CurrencyManager {
 public:
  double Credits() const { return credits; }
  // Takes the balance of the stored snapshot, without notifying: nothing changed for a player.
  void SyncWithDB(const Tamsel::SaveGame::DB::InventoryCurrencies& currencies) {
    credits = currencies.Credits();
  }
  // Each changes the balance, then notifies. No check of the balance: spending actions compare
  // the price with it first.
  void AddCredits(double amount);
  void ReduceCredits(double amount);
  void SetCredits(double value);

  // Observers run synchronously inside the change.
  engine::Signal<> CreditsChanged;

 private:
  double credits = 0;
};

}  // namespace varnok::game
