// CanvasReference: names a canvas rectangle by role (the main canvas, the debug canvas) so that
// elements placed relative to the screen find it. At most one live reference per role.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

namespace varnok::ui {

enum class CanvasReferenceType { MainCanvas = 0, DebugCanvas = 1 };

class CanvasReference final : public engine::Component {
 public:
  // The role is needed when the reference registers, as it is added.
  explicit CanvasReference(CanvasReferenceType type = CanvasReferenceType::MainCanvas) : type(type) {}

  static CanvasReference* GetReference(CanvasReferenceType type);

  CanvasReferenceType Type() const { return type; }
  engine::UiRect* Rect() const { return rect; }

  void OnCreate() override;
  void OnDestroy() override;

 private:
  const CanvasReferenceType type;
  engine::UiRect* rect = nullptr;
  bool registered = false;
};

}  // namespace varnok::ui
