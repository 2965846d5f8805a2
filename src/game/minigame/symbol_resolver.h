// Finds the content's mini-game symbols for script references "symbol:NAME" (NAME being the
// symbol's record name).
#pragma once

#include <any>

#include "game/balancing/balancing_content.h"
#include "statemachine/object_ref.h"

namespace varnok::minigame {

class ContentSymbolResolver final : public com::varnokgames::statemachine::IObjectResolver {
 public:
  // `content` outlives the resolver.
  explicit ContentSymbolResolver(const balancing::BalancingContent& content) : content(content) {}
  std::any Find(const com::varnokgames::statemachine::ObjectRef& ref) const override;

 private:
  const balancing::BalancingContent& content;
};

}  // namespace varnok::minigame
