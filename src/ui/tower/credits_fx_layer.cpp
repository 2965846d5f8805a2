/*
 * Shows a short credits text at a screen position, taken from a pool and styled by its kind.
 * ShowCreditsFx gets an instance for the template of the kind, puts it under this layer, converts
 * the position into layer units and starts the animation. From then on FlyingTextUI moves the text
 * and returns it to the pool itself.
 */
#include "ui/tower/credits_fx_layer.h"

#include "engine/core/logger.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/ui_rect.h"
#include "ui/pooled_object_manager.h"
#include "ui/tower/tower_art.h"

namespace varnok::ui {
namespace {

const Logger log("HudFxLayer");

// The pointers refer to string literals, so copies of this struct stay valid after lookOf returns.
struct CreditsLook {
  const char* poolingId;
  engine::Color color;
  float fontSize;
  const char* sprite;  // behind the text; none for ""
  engine::Color spriteColor;
};

CreditsLook lookOf(HudFxLayer::CreditsFXType type) {
  switch (type) {
    case HudFxLayer::CreditsFXType::Double:
      return {"CreditsFxDouble", art::Milestone, 28, "circle", {110, 220, 130, 60}};
    case HudFxLayer::CreditsFXType::Crit:
      return {"CreditsFxCrit", {255, 130, 80, 255}, 32, "star", {255, 204, 72, 110}};
    // Leaves the switch for the plain look below, which also serves any value without a case.
    case HudFxLayer::CreditsFXType::Default: break;
  }
  return {"CreditsFxDefault", art::Gold, 26, "", {}};
}

}  // namespace

engine::PoolTemplate HudFxLayer::CreditsFx(CreditsFXType type) {
  const CreditsLook look = lookOf(type);
  // The look is captured by value because the builder can run after this function has returned.
  return {look.poolingId, look.poolingId, [look](engine::GameObject& root) {
            root.Add<engine::UiRect>().SetAnchored({0, 0}, {0, 0}, {160, 40});
            root.Get<engine::UiRect>()->SetPivot({0.5f, 0.5f});
            // The text must not take taps from what lies under it. FlyingTextUI also fades through
            // this group's alpha.
            root.Add<engine::AlphaGroup>().blocksRaycasts = false;
            auto& flying = root.Add<FlyingTextUI>();
            flying.rect = root.Get<engine::UiRect>();
            if (*look.sprite != '\0') {
              // The burst grows with the text: a size of 28 gives 67.2 units, 32 gives 76.8.
              art::AddShape(root, "Burst", {0.5f, 0.5f}, {0, 0}, {look.fontSize * 2.4f, look.fontSize * 2.4f},
                            look.spriteColor, 0, look.sprite);
            }
            // A dark copy a little below and right: the figure reads on light and dark floors.
            flying.labels.push_back(&art::AddText(root, "Shadow", "", {0.5f, 0.5f}, {2, 2}, {160, 40}, look.fontSize,
                                                  art::Dark, engine::TextAlign::Center));
            // Added after the shadow so that it draws on top. Both are in labels, so PlayAnim
            // gives them the same text.
            flying.labels.push_back(&art::AddText(root, "Amount", "", {0.5f, 0.5f}, {0, 0}, {160, 40}, look.fontSize,
                                                  look.color, engine::TextAlign::Center));
          }};
}

void HudFxLayer::OnCreate() { registered = ClaimInstance(*this); }

void HudFxLayer::OnDestroy() {
  // Only the layer whose claim succeeded releases the slot; another one must not free it on its
  // way out.
  if (registered) ReleaseInstance(*this);
}

FlyingTextUI* HudFxLayer::ShowCreditsFx(CreditsFXType type, engine::Vec2 screenPosition, const std::string& text) {
  auto* pools = PooledObjectManager::Instance();
  if (pools == nullptr) {
    log.Error("No object pools in the scene; the credits effect is not shown.");
    return nullptr;
  }
  auto& instance = pools->GetObject(CreditsFx(type));
  instance.SetParent(&Object());
  // From pixels into this layer's units, measured from its top-left corner where the text's
  // anchors are.
  const auto* own = Object().Get<engine::UiRect>();
  auto* place = instance.Get<engine::UiRect>();
  // A zero scale would divide by zero below. In that case the text still plays, from the position
  // it already has.
  if (place != nullptr && own != nullptr && own->ToScreen().scale.x != 0 && own->ToScreen().scale.y != 0) {
    const engine::ScreenTransform& toScreen = own->ToScreen();
    const engine::Vec2 local{(screenPosition.x - toScreen.offset.x) / toScreen.scale.x,
                             (screenPosition.y - toScreen.offset.y) / toScreen.scale.y};
    // With a screen offset of (100, 50), a scale of 2 and a local rect starting at (-200, -400),
    // the pixel (300, 150) is local (100, 50), then (300, 450) from the top-left corner, and (356,
    // 436) with CreditsOffset.
    place->SetAnchoredPosition({local.x - own->LocalRect().x + CreditsOffset.x,
                                local.y - own->LocalRect().y + CreditsOffset.y});
  }
  auto* flying = instance.Get<FlyingTextUI>();
  // Must follow the placement, because PlayAnim takes the current anchored position as the start
  // of the rise.
  flying->PlayAnim(text);
  return flying;
}

}  // namespace varnok::ui
