// The controllers of the start-up scenes and of the clear scene.
#pragma once

#include "engine/scene/component.h"
#include "engine/platform/movie_player.h"
#include "util/date_time.h"

#include <string>

namespace varnok::game {

// The first scene: plays the intro movie, then loads "preboot".
class LoadingContext final : public engine::Component {
 public:
  explicit LoadingContext(engine::MoviePlayer& movies) : movies(movies) {}
  void OnStart() override { StartRoutine(intro()); }

 private:
  engine::Routine intro();
  engine::MoviePlayer& movies;
};

// Waits one frame, then loads "boot".
class PreBootContext final : public engine::Component {
 public:
  void OnStart() override { StartRoutine(preBoot()); }

 private:
  engine::Routine preBoot();
};

// The passage between two towers, so that the old tower is released before the new one loads.
class ClearSceneContext final : public engine::Component {
 public:
  enum class ContextAction : int32_t { SwitchTower = 0, TimeWarp = 1 };

  // Hand-over record of a switch to the clear scene.
  struct ContextConfig {
    ContextAction action = ContextAction::SwitchTower;
    TimeSpan duration;  // filled by the developer tools only
    std::string towerId;  // the target tower's balancing id
  };

  static ContextConfig SwitchTower(std::string towerId);
  static ContextConfig TimeWarp(std::string towerId, TimeSpan duration);

  void OnStart() override;
};

}  // namespace varnok::game
