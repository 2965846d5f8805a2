/*
 * Runs a task that nobody waits for, inside a root coroutine that logs its failure and swallows a
 * cancellation.
 */
#include "engine/async/task.h"

#include "engine/async/cancellation.h"
#include "engine/core/logger.h"

namespace varnok::engine {
namespace {

const Logger log("Engine");

// Parameters are taken by value so the coroutine frame owns them across suspensions.
detail::RootTask runLogged(Task<> task, std::string name) {
  try {
    co_await std::move(task);
  } catch (const OperationCanceled&) {
  } catch (const std::exception& e) {
    log.Error("Task " + name + " failed: " + e.what());
  } catch (...) {
    log.Error("Task " + name + " failed.");
  }
}

}  // namespace

void Spawn(Task<> task, std::string name) { runLogged(std::move(task), std::move(name)); }

}  // namespace varnok::engine
