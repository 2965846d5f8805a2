// varnok-save checked DIR NAME: the state of both copies of a checked file and the diagnostic dump
// of the payload that the game would load.
#pragma once

#include "command.h"

namespace varnok::tools {

Command CheckedCommand();

}  // namespace varnok::tools
