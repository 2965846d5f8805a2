// The data a screen is pushed with. Screens derive their own configuration records from
// ScreenConfig or TypedScreenConfig<T>; both hold a closed-callback that runs at most once.
#pragma once

#include <functional>
#include <utility>

namespace varnok::ui {

// Base of everything passed to IScreen::Init, so a screen can check the type it was given.
class ScreenData {
 public:
  virtual ~ScreenData() = default;
};

class ScreenConfig : public ScreenData {
 public:
  std::function<void()> ClosedCallback;

  // Clears the callback before calling it, so a callback that closes the screen again is harmless.
  void CallClosedCallback() {
    if (!ClosedCallback) return;
    auto callback = std::exchange(ClosedCallback, nullptr);
    callback();
  }
};

template <class T>
class TypedScreenConfig : public ScreenData {
 public:
  std::function<void(const T&)> ClosedCallback;

  void CallClosedCallback(const T& value) {
    if (!ClosedCallback) return;
    auto callback = std::exchange(ClosedCallback, nullptr);
    callback(value);
  }
};

}  // namespace varnok::ui
