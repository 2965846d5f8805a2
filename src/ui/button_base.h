// What the stateful and the simple button share: registration with the user-interface registry
// under `idPrefix` + the id set by SetButtonId, the tutorial's check before a tap, hiding by
// culling the renderer, and a highlight marker taken from the object pool.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/object_pool.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_target.h"
#include "ui/live_ref.h"
#include "ui/ui_manager.h"

namespace varnok::ui {

class ButtonBase : public engine::Button, public IButton, public IHighlightableUI {
 public:
  // The prefix is needed when the button registers, as it is added.
  explicit ButtonBase(std::string idPrefix = "") : idPrefix(std::move(idPrefix)) {}

  const std::string idPrefix;
  // Culled (disabled) to hide the button.
  LiveRef<engine::Image> canvasRenderer;
  std::optional<engine::PoolTemplate> highlightTemplate;

  // Registers again under idPrefix + id when that differs from the current id.
  void SetButtonId(const std::string& id);

  void InjectClick() override { Click(); }
  void SetCheckDelegate(ButtonCheckDelegate check) override { checkDelegate = std::move(check); }

  std::string InterfaceId() const override { return interfaceId; }
  void EnableHighlight() override;
  void DisableHighlight() override;
  void ShowUI() override;
  void HideUI() override;
  bool IsVisible() const override;
  engine::Vec2 Position() const override;
  bool IsHighlighted() const { return highlightObj != 0; }

  void OnCreate() override;
  // A hide that came before the renderer was configured (at registration) takes effect here.
  void OnStart() override;
  void OnDestroy() override;

 protected:
  // A tap from the widget, InjectClick or a repeat.
  virtual void HandleTap() = 0;
  // False when the tutorial's check refuses the tap.
  bool TutorialAllows() { return !checkDelegate || checkDelegate(*this); }
  // Hidden parts besides the renderer.
  virtual void SetContentShown(bool /*shown*/) {}

 private:
  void setInterfaceId(std::string id);

  std::string interfaceId;
  bool hidden = false;
  ButtonCheckDelegate checkDelegate;
  uint64_t highlightObj = 0;  // instance id of the marker while highlighted
  int clickConnection = 0;
};

}  // namespace varnok::ui
