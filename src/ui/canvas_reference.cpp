/*
 * Keeps one table slot per canvas role, filled by the first reference created for it and emptied
 * when that same reference is destroyed.
 */
#include "ui/canvas_reference.h"

#include <array>

#include "engine/core/logger.h"
#include "engine/scene/game_object.h"

namespace varnok::ui {
namespace {

// Indexed by the numeric value of CanvasReferenceType.
std::array<CanvasReference*, 2> references{};

const char* typeName(CanvasReferenceType type) {
  return type == CanvasReferenceType::MainCanvas ? "MainCanvas" : "DebugCanvas";
}

}  // namespace

CanvasReference* CanvasReference::GetReference(CanvasReferenceType type) {
  return references[static_cast<int>(type)];
}

void CanvasReference::OnCreate() {
  static const Logger log("CanvasReference");
  auto*& slot = references[static_cast<int>(type)];
  // A second reference for a taken role stays unregistered, so destroying it leaves the first one
  // in the slot.
  if (slot != nullptr && slot != this) {
    log.Error(std::string("Multiple Instances of Reference Type: ") + typeName(type));
  } else {
    slot = this;
    registered = true;
  }
  rect = Object().Get<engine::UiRect>();
  if (rect == nullptr) log.Error("No rectangle on canvas reference " + Object().Name());
}

void CanvasReference::OnDestroy() {
  auto*& slot = references[static_cast<int>(type)];
  if (registered && slot == this) slot = nullptr;
}

}  // namespace varnok::ui
