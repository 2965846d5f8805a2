// Waiting on the engine clock inside a task.
#pragma once

#include "engine/async/cancellation.h"
#include "engine/async/task.h"

namespace varnok::engine {

// Completes `seconds` of engine-clock time from now (at the next drain when not positive); throws
// OperationCanceled when the token is canceled first.
Task<> Delay(double seconds, CancellationToken token = {});

}  // namespace varnok::engine
