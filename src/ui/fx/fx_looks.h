// How the effect layer's full-screen effects look and move: generated shapes, the house colours
// and eased clips. Each template builds a pooled root that lets taps through.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/object_pool.h"

namespace varnok::ui::fx_looks {

// The clip lengths, in seconds.
inline constexpr float BoostLength = 1.7f;
inline constexpr float MissionFinishedLength = 1.5f;
inline constexpr float ComboLength = 0.9f;

// A teal flash, an expanding ring, a gold burst, sparks flying out and the "Boost!" banner.
engine::PoolTemplate BoostFx();
// A veil, the "Time's up!" banner dropping in with a glow and two stars.
engine::PoolTemplate MissionFinishedFx();
// The combo words for a fast solve and for any other.
const std::vector<std::string>& FastComboWords();
const std::vector<std::string>& NormalComboWords();

// The combo words popping up and rising (a SymbolMatchComboScreenFx on the root).
engine::PoolTemplate ComboFx();

}  // namespace varnok::ui::fx_looks
