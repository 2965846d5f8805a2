/*
 * Declares ConsoleLogger as the default through its descriptor getter, so that descriptor is built
 * only when asked for.
 */
#include "core/logger_implementation.h"

#include "core/console_logger.h"

namespace VarnokGames::Logging {

varnok::game::TypeInfo ILoggerImplementation::DescribeType() {
  return varnok::game::DescribeInterface<ILoggerImplementation>().Declare(
      varnok::game::DefaultImplementation(varnok::game::TypeOf<ConsoleLogger>));
}

}  // namespace VarnokGames::Logging
