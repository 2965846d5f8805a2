// varnok-save partitions DIR: for every partition the game registers, the valid copy of its
// checked file in DIR, its version and the diagnostic dump of its payload.
#pragma once

#include "command.h"

namespace varnok::tools {

Command PartitionsCommand();

}  // namespace varnok::tools
