// varnok-save log FILE: every entry of a transaction log with its transaction name (marked when the
// game does not register it), time stamp, condition and hash, and where and why reading stops if
// an entry is damaged.
#pragma once

#include "command.h"

namespace varnok::tools {

Command LogCommand();

}  // namespace varnok::tools
