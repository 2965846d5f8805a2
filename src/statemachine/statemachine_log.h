// The one tag logger of the script interpreter and its commands and conditions.
#pragma once

#include "engine/core/logger.h"

namespace com::varnokgames::statemachine {

const varnok::Logger& StatemachineLog();

}  // namespace com::varnokgames::statemachine
