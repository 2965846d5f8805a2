#include "game/currency/currency_manager.h"

namespace varnok::game {

void CurrencyManager::SetCredits(double value) {
  if (value == credits) return;
  credits = value;
  CreditsChanged.Emit(credits);
}

}  // namespace varnok::game
