/*
 * Hands out one shared logger, built on the first call.
 */
#include "statemachine/statemachine_log.h"

namespace com::varnokgames::statemachine {

const varnok::Logger& StatemachineLog() {
  static const varnok::Logger log("Statemachine");
  return log;
}

}  // namespace com::varnokgames::statemachine
