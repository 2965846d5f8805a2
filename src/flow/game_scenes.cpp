/*
 * Hands the scene manager one builder per scene, which fills the world with the objects that scene
 * needs. The builders that need the shared services capture a pointer to them, so state passes
 * from scene to scene through that object. Within a builder the order of creation matters: a view
 * or label comes before the context that takes its address, and the tower context comes before the
 * objects that use its message bus.
 */
#include "flow/game_scenes.h"

#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "flow/boot_context.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "flow/mini_game_entry.h"
#include "flow/player_level_context.h"
#include "flow/rating_context.h"
#include "flow/save_notice.h"
#include "flow/scene_contexts.h"
#include "flow/sync_down_context.h"
#include "flow/symbol_match_context.h"
#include "flow/tower_context.h"
#include "flow/tower_sounds.h"
#include "game/boosts/frame/global_boost_frame.h"
#include "game/vip/context/vip_context.h"
#include "game/tower/tower_messages.h"
#include "statemachine/platform.h"
#include "ui/fx/fx_layer_manager.h"
#include "ui/minigame/symbol_match_view.h"
#include "ui/pooled_object_manager.h"
#include "ui/screen_kit.h"
#include "ui/screen_layers.h"
#include "ui/tower/tower_ui.h"

namespace varnok::game {

void RegisterGameScenes(engine::SceneManager& scenes, GameServices& services) {
  // The builders may run long after this function has returned, so the services must outlive the
  // scene manager's use of them.
  GameServices* s = &services;
  scenes.Register({FirstScene, [s](engine::World& world) {
                     world.Create("LoadingContext").Add<LoadingContext>(s->platform.moviePlayer);
                     world.Create("Lifecycle").Add<Lifecycle>(*s);
                   }});
  scenes.Register({"preboot", [](engine::World& world) {
                     world.Create("PreBootContext").Add<PreBootContext>();
                   }});
  scenes.Register({"boot", [s](engine::World& world) {
                     // The layers come first, so that they exist before the boot context shows a
                     // consent or error screen.
                     ui::CreateScreenLayers(world);
                     world.Create("BootContext").Add<BootContext>(*s);
                     // Scenes carry their own lifecycle so each can start alone; the kept one wins.
                     world.Create("Lifecycle").Add<Lifecycle>(*s);
                   }});
  scenes.Register({"tower", [s](engine::World& world) {
                     ui::CreateScreenLayers(world);
                     world.Create("PooledObjectManager").Add<ui::PooledObjectManager>();
                     auto& canvas = world.Create("TowerCanvas");
                     auto& layer = canvas.Add<engine::Canvas>();
                     layer.referenceSize = ui::ReferenceScreenSize;
                     layer.matchHeight = 0.5f;
                     ui::TowerUI& view = ui::CreateTowerView(canvas);
                     world.Create("FXLayer").Add<ui::FXLayerManager>();
                     // Created after the view, whose address it takes, and before the rating and
                     // sound objects, which need `tower.Bus()`.
                     auto& tower = world.Create("TowerContext").Add<TowerContext>(*s, &view);
                     world.Create("PlayerLevelContext").Add<PlayerLevelContext>(*s);
                     auto& rating = world.Create("RatingContext").Add<RatingContext>(*s);
                     // The link depends on the running platform and is set before the rating
                     // context starts listening for purchases.
                     rating.storeLink = s->balancing.applicationLinks.StoreLink(
                         com::varnokgames::statemachine::RunningPlatform());
                     rating.ListenToShipPurchases<ShipBoughtMessage>(tower.Bus());
                     world.Create("TowerSounds").Add<TowerSounds>(tower.Bus());
                     world.Create("SaveNotice").Add<SaveNotice>(*s);
                     world.Create("MiniGameEntry").Add<MiniGameEntry>(*s);
                     // This frame and the VIP context below are given the one boost manager in the
                     // services, so both work on the same boosts.
                     world.Create("GlobalBoosts").Add<boosts::GlobalBoostFrame>(s->globalBoosts);
                     world.Create("VipContext")
                         .Add<VipContext>(s->gameState, s->balancing.vip,
                                          s->balancing.global.vip.unlockCondition, s->globalBoosts);
                   }});
  scenes.Register({"clearScene", [](engine::World& world) {
                     world.Create("ClearSceneContext").Add<ClearSceneContext>();
                   }});
  scenes.Register({"minigame_symbolmatch", [s](engine::World& world) {
                     ui::CreateScreenLayers(world);
                     // The views draw from a source of their own, so the rules' draws stay the same
                     // whatever the views draw.
                     const auto viewRandom = [s](uint32_t offset) {
                       // The seed is read when the scene is built, not when it is registered, so a
                       // seed set in between still counts. With seed 100 the match view draws from
                       // 101 and the effects layer from 102, which keeps the two sources apart;
                       // the unsigned sum wraps at the top of its range. Without a seed both use
                       // the default-constructed source.
                       return s->miniGameSeed ? std::make_unique<SeededRandomSource>(*s->miniGameSeed + offset)
                                              : std::make_unique<SeededRandomSource>();
                     };
                     world.Create("PooledObjectManager").Add<ui::PooledObjectManager>();
                     // Changing an offset changes what a seeded run draws for that object, so keep
                     // the two stable and distinct.
                     world.Create("FXLayer").Add<ui::FXLayerManager>(viewRandom(2));
                     auto& view = world.Create("SymbolMatchView").Add<ui::SymbolMatchView>(viewRandom(1));
                     world.Create("SymbolMatchContext").Add<SymbolMatchContext>(*s, &view);
                   }});
  scenes.Register({"syncDown", [s](engine::World& world) {
                     ui::CreateScreenLayers(world);
                     auto& canvas = world.Create("SyncDownCanvas");
                     auto& layer = canvas.Add<engine::Canvas>();
                     layer.referenceSize = ui::ReferenceScreenSize;
                     layer.matchHeight = 0.5f;
                     // The label starts with the context's own first text, so the screen has a
                     // status to show before the context changes it.
                     auto& status = ui::kit::AddLabel(canvas, "StatusText", SyncDownContext::InitializingText,
                                                      {0, 0}, {480, 80}, 26);
                     world.Create("SyncDownContext").Add<SyncDownContext>(*s, &status);
                   }});
}

}  // namespace varnok::game
