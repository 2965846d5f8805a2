// varnok-save dump FILE [--offset N]: the diagnostic dump of one serialized root record.
#pragma once

#include "command.h"

namespace varnok::tools {

Command DumpCommand();

}  // namespace varnok::tools
