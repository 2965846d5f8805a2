// The store pages of the game.
#pragma once

#include <string>

#include "statemachine/platform.h"

namespace varnok::balancing {

struct ApplicationLinks {
  std::string name;  // the record's name in the content
  std::string iosLink;
  std::string androidLink;

  // The store page for `platform`; empty where the game has none.
  std::string StoreLink(com::varnokgames::statemachine::Platform platform) const;
};

}  // namespace varnok::balancing
