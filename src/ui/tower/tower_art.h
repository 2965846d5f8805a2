// The tower scene's look: its palette and the two building blocks its views are drawn with,
// shapes (plain, rounded or a generated sprite) and labels, placed by an anchor point of their
// parent. Everything is generated; the views need no image assets.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "localization/localizable_text.h"

namespace varnok::ui::art {

namespace loca = com::varnokgames::loca;

// Night sky over a violet horizon; floors in warm and cool panels; gold for credits and the
// buttons that spend them. Texts keep a contrast of at least 4.5:1 against what they sit on.
inline constexpr engine::Color Sky{14, 18, 44, 255};
inline constexpr engine::Color Horizon{150, 80, 170, 255};
inline constexpr engine::Color City{40, 44, 86, 255};
inline constexpr engine::Color Shaft{30, 34, 58, 255};
inline constexpr engine::Color FloorWall{52, 66, 112, 255};
inline constexpr engine::Color FloorWallAlt{46, 58, 100, 255};
inline constexpr engine::Color FloorBay{24, 30, 56, 255};
inline constexpr engine::Color Slab{112, 124, 160, 255};
inline constexpr engine::Color Roof{70, 84, 140, 255};
inline constexpr engine::Color Beacon{255, 90, 90, 255};
inline constexpr engine::Color Scaffold{236, 170, 60, 255};
inline constexpr engine::Color Hazard{34, 34, 40, 255};
inline constexpr engine::Color Boost{40, 150, 140, 255};
inline constexpr engine::Color Vip{150, 100, 20, 255};
inline constexpr engine::Color Basement{38, 36, 48, 255};
inline constexpr engine::Color Ground{28, 44, 40, 255};
inline constexpr engine::Color Street{44, 48, 58, 255};
inline constexpr engine::Color Gold{255, 204, 72, 255};
inline constexpr engine::Color Bar{18, 22, 44, 255};
inline constexpr engine::Color BarEdge{80, 96, 160, 255};
inline constexpr engine::Color Milestone{110, 220, 130, 255};
inline constexpr engine::Color MilestoneNext{110, 220, 130, 110};
inline constexpr engine::Color Track{16, 20, 38, 255};
inline constexpr engine::Color Text{240, 242, 250, 255};
inline constexpr engine::Color SoftText{190, 200, 230, 255};
inline constexpr engine::Color Warning{255, 170, 120, 255};
inline constexpr engine::Color Dark{24, 28, 52, 255};

// A shape whose `anchor` point (0 ... 1 per axis of the parent, also its pivot) sits `position`
// units from the same point of the parent.
engine::Image& AddShape(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size, engine::Color color,
                        float cornerRadius = 0, const std::string& sprite = "");
// A single-line label placed like a shape, aligned within its box.
engine::Text& AddText(engine::GameObject& parent, const std::string& name, const std::string& text,
                      engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, float fontSize,
                      engine::Color color = Text, engine::TextAlign align = engine::TextAlign::Start);

}  // namespace varnok::ui::art
