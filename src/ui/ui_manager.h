// The user-interface registry: every highlightable element and button registers under its
// interface id while it lives, so tutorials can find, hide, highlight and gate them and hear the
// taps that buttons accept. Several elements may share an id.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/logger.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"

namespace varnok::ui {

class IHighlightableUI {
 public:
  virtual ~IHighlightableUI() = default;
  virtual std::string InterfaceId() const = 0;
  virtual void EnableHighlight() = 0;
  virtual void DisableHighlight() = 0;
  virtual void ShowUI() = 0;
  virtual void HideUI() = 0;
  virtual bool IsVisible() const = 0;
  // In screen pixels.
  virtual engine::Vec2 Position() const = 0;
};

class IButton;
// Asked by a button before it acts on a tap; false refuses the tap.
using ButtonCheckDelegate = std::function<bool(IButton&)>;

class IButton {
 public:
  virtual ~IButton() = default;
  // A tap performed in code.
  virtual void InjectClick() = 0;
  virtual void SetCheckDelegate(ButtonCheckDelegate check) = 0;
};

class UIManager {
 public:
  static UIManager& Instance();

  void RegisterUI(IHighlightableUI& ui);
  void UnregisterUI(IHighlightableUI& ui);
  bool IsRegistered(std::string_view id) const;
  bool IsVisible(std::string_view id) const;
  // The position of the first visible element of the id; false (and the zero vector) when none.
  bool GetPosition(std::string_view id, engine::Vec2& position) const;
  std::vector<IButton*> GetButtons() const;
  std::vector<IButton*> GetButtons(std::string_view id) const;
  std::vector<IHighlightableUI*> GetUIObjects(std::string_view id) const;
  // Every registered element, by id and then in registration order.
  std::vector<IHighlightableUI*> AllUIObjects() const;
  void NotifyButtonClicked(const std::string& id);

  engine::Signal<IButton&> ButtonRegistered;
  engine::Signal<IButton&> ButtonUnregistered;
  engine::Signal<IHighlightableUI&> UIRegistered;
  engine::Signal<IHighlightableUI&> UIUnregistered;
  engine::Signal<const std::string&> ButtonClicked;

 private:
  UIManager();

  Logger log;
  std::map<std::string, std::vector<IHighlightableUI*>, std::less<>> uiObjects;
};

}  // namespace varnok::ui
