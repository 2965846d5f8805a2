/*
 * Both balance changes go through SetCredits, which stores the value before it emits, so observers
 * read the new balance.
 */
#include "game/currency/currency_manager.h"

namespace varnok::game {

void CurrencyManager::AddCredits(double amount) { SetCredits(credits + amount); }

void CurrencyManager::ReduceCredits(double amount) { SetCredits(credits - amount); }

void CurrencyManager::SetCredits(double value) {
  credits = value;
  CreditsChanged.Emit();
}

}  // namespace varnok::game
