// Building blocks for screens made in code: a full-screen root with a fade, panels, labels and
// buttons with the house look (rounded panels in flat colours; no image assets).
#pragma once

#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/animated_screen.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"

namespace varnok::ui::kit {

// Every text reads at a contrast of at least 4.5:1 against what it is drawn on: light text on the
// panels and the muted buttons, dark text on the bright ones, in each of their states.
inline constexpr engine::Color Backdrop{12, 16, 32, 200};
inline constexpr engine::Color Panel{34, 44, 78, 255};
inline constexpr engine::Color Accent{242, 176, 60, 255};
inline constexpr engine::Color AccentPressed{196, 132, 30, 255};
inline constexpr engine::Color AccentDisabled{160, 150, 130, 255};
inline constexpr engine::Color Muted{90, 100, 130, 255};
inline constexpr engine::Color MutedPressed{64, 72, 98, 255};
inline constexpr engine::Color TextColor{240, 240, 245, 255};
inline constexpr engine::Color AccentTextColor{24, 28, 52, 255};

// The states "FadeIn" and "FadeOut" over the root's alpha, each raising the fade event from its
// last frame, and "Shown" after the fade-in.
std::shared_ptr<const engine::AnimatorController> FadeController(float seconds = 0.25f);

// Stretches `root` over its parent with an alpha group (starting transparent) and a backdrop that
// swallows taps.
void MakeBackdropRoot(engine::GameObject& root, engine::Color backdrop = Backdrop);
// The same with an animator running FadeController(); wires `screen` to it.
void MakeFadingRoot(engine::GameObject& root, AnimatorScreen& screen, engine::Color backdrop = Backdrop);

// A transparent button over the whole of `parent`, beneath the children added after it: the
// tap-outside catcher of a pop-up.
SimpleButton& AddClickCatcher(engine::GameObject& parent, const std::string& interfaceId);
// A centred rounded panel of `size` canvas units, offset by `position` from the parent's centre.
engine::GameObject& AddPanel(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                             engine::Vec2 size, engine::Color color = Panel);
// A generated sprite ("ship", "circle", "star", "chest") tinted `color`.
engine::Image& AddSprite(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                         engine::Vec2 position, engine::Vec2 size, engine::Color color);
engine::Text& AddLabel(engine::GameObject& parent, const std::string& name, const std::string& text,
                       engine::Vec2 position, engine::Vec2 size, float fontSize = 22);
// One line, from the left edge of its rectangle: the names and figures of list rows.
engine::Text& AddRowLabel(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                          engine::Vec2 size, float fontSize);
// A stateful button with a centred caption; `accent` picks the bright look.
StatefulButton& AddButton(engine::GameObject& parent, const std::string& interfaceId,
                          const std::string& caption, engine::Vec2 position, engine::Vec2 size,
                          bool accent = true);

// The same with the authored text of `key` in the current language, kept up to date when the
// language changes (loca::Localize). Placeholders are filled through the label's LocalizableText
// (label.Object().Get<loca::LocalizableText>()->SetText(7)).
engine::Text& AddLocalizedLabel(engine::GameObject& parent, const std::string& name, std::string_view key,
                                engine::Vec2 position, engine::Vec2 size, float fontSize = 22);
StatefulButton& AddLocalizedButton(engine::GameObject& parent, const std::string& interfaceId,
                                   std::string_view captionKey, engine::Vec2 position, engine::Vec2 size,
                                   bool accent = true);
// The caption label of a button AddButton made.
engine::Text* CaptionOf(StatefulButton& button);

}  // namespace varnok::ui::kit
