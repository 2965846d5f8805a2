// The menu layer of the screen controller as the boot sequence and the lifecycle use it: the id of
// the top screen and pushing a screen with a closed-callback. The screen framework replaces the
// stand-in, which logs each push and closes consent screens as accepted.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace varnok::ui {

// What a closing screen reports to its closed-callback.
struct ScreenResult {
  bool accepted = false;
  bool back = false;
  bool personalAds = false;
  bool analytics = false;
  bool overAge16 = false;
};

class IMenuLayer {
 public:
  virtual ~IMenuLayer() = default;
  // Empty when no screen is open.
  virtual std::string GetCurrentScreenId() const = 0;
  // `closed` (may be empty) runs when the screen closes.
  virtual void PushScreen(const std::string& screenId,
                          std::function<void(const ScreenResult&)> closed) = 0;
  virtual void PopScreen() = 0;
};

class StandInMenuLayer final : public IMenuLayer {
 public:
  std::string GetCurrentScreenId() const override;
  // Closes at once with everything accepted.
  void PushScreen(const std::string& screenId,
                  std::function<void(const ScreenResult&)> closed) override;
  void PopScreen() override;

  const std::vector<std::string>& Stack() const { return stack; }

 private:
  std::vector<std::string> stack;
};

}  // namespace varnok::ui
