/*
 * Fills the registry on the first call of GameRegistry and hands later callers a reference to that
 * same const object.
 */
#include "game_registry.h"

#include "game/save_schema/game_save_schema.h"

namespace varnok::tools {
namespace {

struct FilledRegistry {
  FilledRegistry() { helper.RegisterAssembly(game::GameDBTypes()); }
  gamedb::GameDBHelper helper;
};

}  // namespace

const gamedb::GameDBHelper& GameRegistry() {
  static const FilledRegistry registry;
  return registry.helper;
}

}  // namespace varnok::tools
