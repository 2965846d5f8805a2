// varnok-save reencode NAME IN OUT: reads IN as the partition or transaction registered under NAME
// and writes it back to OUT, so that bytes from another writer can be compared with ours.
#pragma once

#include "command.h"

namespace varnok::tools {

Command ReencodeCommand();

}  // namespace varnok::tools
