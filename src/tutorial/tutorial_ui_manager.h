// TutorialUIManager: the tutorial's wishes per interface id (hidden or shown, highlighted or not)
// and which buttons may be tapped while buttons are blocked. The wishes apply to every element
// registered under the id, also to those that register later, so a screen opened after a
// highlight shows its element highlighted. Created on first use; the boot sequence resets it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "ui/ui_manager.h"

namespace varnok::tutorial {

struct UIState {
  bool visible = true;
  bool highlighted = false;
};

class TutorialUIManager {
 public:
  static TutorialUIManager& Instance();

  void Reset();
  // Only the buttons allowed from now on react to taps; the allowed set starts empty.
  void BlockButtons();
  void AllowButton(const std::string& id);
  // Every button reacts again.
  void UnblockButtons();
  bool BlocksButtons() const { return blockButtons; }
  // Whether a button with this interface id may act on a tap now.
  bool AllowsButton(std::string_view id) const;

  void HideUI(const std::string& id);
  void ShowUI(const std::string& id);
  void HighlightUI(const std::string& id);
  void UnhighlightUI(const std::string& id);
  // The stored wish for an id; none until the first hide, show, highlight or unhighlight.
  const UIState* StateOf(std::string_view id) const;

 private:
  TutorialUIManager();

  bool checkButtons(ui::IButton& button) const;
  void giveCheck(ui::IButton& button);
  void applyStoredState(ui::IHighlightableUI& ui);

  bool blockButtons = false;
  std::set<std::string, std::less<>> allowedButtons;
  std::map<std::string, UIState, std::less<>> uiStates;
};

}  // namespace varnok::tutorial
