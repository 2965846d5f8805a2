// The play session: opened when the game comes to the foreground, closed when it goes to the
// background, each time recorded as a transaction. Repeated starts or ends are ignored.
#pragma once

namespace varnok::game {

struct GameServices;

class SessionManager {
 public:
  enum class SessionState { Unknown = 0, Active = 1, Suspended = 2 };

  explicit SessionManager(GameServices& services) : services(services) {}

  void OnSessionStart();
  void OnSessionEnd();
  SessionState State() const { return state; }

 private:
  // The database is open and the statistics were written at least once.
  bool saveGameReady() const;

  GameServices& services;
  SessionState state = SessionState::Unknown;
};

}  // namespace varnok::game
