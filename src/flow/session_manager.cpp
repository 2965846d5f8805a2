#include "flow/session_manager.h"

#include "core/time_manager.h"
#include "flow/game_services.h"

namespace varnok::game {

bool SessionManager::saveGameReady() const {
  return services.saveGame->IsInitialized() && services.saveGame->Statistics().version != 0;
}

void SessionManager::OnSessionStart() {
  if (state == SessionState::Active || !saveGameReady()) return;
  state = SessionState::Active;
  services.saveGame->ApplySessionStart(TimeManager::UtcNow());
}

void SessionManager::OnSessionEnd() {
  // The state first: a start that failed on reading the save game opened no session, and must not
  // read the save game again on its way out.
  if (state != SessionState::Active || !saveGameReady()) return;
  state = SessionState::Suspended;
  const DateTime now = TimeManager::UtcNow();
  TimeSpan playTime = now - services.saveGame->Statistics().sessionStart;
  // A session start in the future (a clock set back) counts as no play time.
  if (!(playTime.TotalSeconds() > 0)) playTime = TimeSpan{};
  services.saveGame->ApplySessionEnd(now, playTime, services.currency.Credits());
}

}  // namespace varnok::game
