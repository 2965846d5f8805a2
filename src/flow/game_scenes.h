// Registers the game's scenes with their builders: the first loading scene, "preboot", "boot",
// "tower", "clearScene", "minigame_symbolmatch" and "syncDown".
#pragma once

#include "engine/scene/scene_manager.h"

namespace varnok::game {

struct GameServices;

// The name of the scene the engine loads first.
inline constexpr const char* FirstScene = "loading";

void RegisterGameScenes(engine::SceneManager& scenes, GameServices& services);

}  // namespace varnok::game
