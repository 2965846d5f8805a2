// The menu layer of the screen controller as the boot sequence and the lifecycle use it: the id of
// the top screen, pushing a screen by id with a closed-callback and popping it by id
// (GameMenuLayer).
#pragma once

#include <functional>
#include <string>

namespace varnok::ui {

// What a closing screen reports to its closed-callback. A yes/no question answers Yes (accepted),
// No or Back; the consent screens add the player's choices.
struct ScreenResult {
  bool accepted = false;
  bool back = false;
  bool personalAds = false;
  bool analytics = false;
  bool overAge16 = false;

  static ScreenResult Yes() { return {.accepted = true}; }
  static ScreenResult No() { return {}; }
  static ScreenResult Back() { return {.back = true}; }
  bool operator==(const ScreenResult&) const = default;
};

class IMenuLayer {
 public:
  virtual ~IMenuLayer() = default;
  // Empty when no screen is open.
  virtual std::string GetCurrentScreenId() const = 0;
  // `closed` (may be empty) runs when the screen closes.
  virtual void PushScreen(const std::string& screenId,
                          std::function<void(const ScreenResult&)> closed) = 0;
  // Pops the screen `screenId` wherever it is on the stack; nothing when it is not there.
  virtual void PopScreen(const std::string& screenId) = 0;
};

}  // namespace varnok::ui
