/*
 * Creates a child object with a rectangle and one drawn component, a shape or a label, and returns
 * that component so that the caller can keep it or adjust it further.
 */
#include "ui/tower/tower_art.h"

#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"

namespace varnok::ui::art {

engine::Image& AddShape(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size, engine::Color color,
                        float cornerRadius, const std::string& sprite) {
  auto& object = parent.GetWorld().Create(name, &parent);
  object.Add<engine::UiRect>().SetAnchored(anchor, position, size);
  auto& image = object.Add<engine::Image>(color, cornerRadius);
  image.sprite = sprite;
  // Shapes are decoration: a tap passes through to whatever button lies beneath.
  image.raycastTarget = false;
  return image;
}

engine::Text& AddText(engine::GameObject& parent, const std::string& name, const std::string& text,
                      engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, float fontSize,
                      engine::Color color, engine::TextAlign align) {
  auto& object = parent.GetWorld().Create(name, &parent);
  object.Add<engine::UiRect>().SetAnchored(anchor, position, size);
  auto& label = object.Add<engine::Text>(text, fontSize);
  label.color = color;
  label.horizontal = align;
  // Only the horizontal alignment is the caller's choice; vertically the text is centred in its
  // box.
  label.vertical = engine::TextAlign::Center;
  return label;
}

}  // namespace varnok::ui::art
