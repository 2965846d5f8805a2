/*
 * Holds the single process-wide store, built on the first Instance() call.
 */
#include "core/context_config_store.h"

namespace varnok::game {

ContextConfigStore& ContextConfigStore::Instance() {
  static ContextConfigStore store;
  return store;
}

}  // namespace varnok::game
