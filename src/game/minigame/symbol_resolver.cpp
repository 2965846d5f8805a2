/*
 * Looks up a script's symbol reference by scanning the content's records for an equal name.
 */
#include "game/minigame/symbol_resolver.h"

namespace varnok::minigame {

// Another kind or an unknown name gives an empty any; a match holds a const pointer, the exact
// type any_cast must name.
std::any ContentSymbolResolver::Find(const com::varnokgames::statemachine::ObjectRef& ref) const {
  if (ref.Kind() != com::varnokgames::statemachine::ObjectKind::SymbolConfig) return {};
  for (const auto& symbol : content.symbolRecords) {
    if (symbol->name == ref.Name())
      return static_cast<const balancing::SymbolMatchSymbolConfig*>(symbol.get());
  }
  return {};
}

}  // namespace varnok::minigame
