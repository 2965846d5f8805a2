/*
 * Binds the engine log implementation in the injector's configuration, once when the single
 * service object is first built and again on each Initialize call, so the binding must tolerate
 * being repeated.
 */
#include "core/varnok_logging_service.h"

#include "core/engine_logger_implementation.h"
#include "core/injector.h"

namespace VarnokGames::Logging {
namespace {

void routeToEngineLog() {
  varnok::game::Injector::SetConfiguration<ILoggerImplementation, EngineLoggerImplementation>();
}

}  // namespace

VarnokLoggingService& VarnokLoggingService::Instance() {
  static VarnokLoggingService service;
  return service;
}

VarnokLoggingService::VarnokLoggingService() { routeToEngineLog(); }

void VarnokLoggingService::Initialize() { routeToEngineLog(); }

}  // namespace VarnokGames::Logging
