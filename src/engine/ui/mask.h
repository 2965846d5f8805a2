// Mask: clips the drawing of its children, and the pointer hits on them, to its own rectangle.
#pragma once

#include "engine/scene/component.h"

namespace varnok::engine {

class Mask : public Component {};

}  // namespace varnok::engine
