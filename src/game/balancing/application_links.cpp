/*
 * Picks the store page by platform, with an empty string for every platform other than Android and
 * iPhone.
 */
#include "game/balancing/application_links.h"

namespace varnok::balancing {

std::string ApplicationLinks::StoreLink(com::varnokgames::statemachine::Platform platform) const {
  using com::varnokgames::statemachine::Platform;
  switch (platform) {
    case Platform::Android: return androidLink;
    case Platform::IPhone: return iosLink;
    default: return {};
  }
}

}  // namespace varnok::balancing
