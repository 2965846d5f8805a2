#include "core/logger_hub.h"

#include <atomic>
#include <memory>

#include "core/injector.h"
#include "core/local_date_time.h"
#include "core/logger_implementation.h"

namespace VarnokGames::Logging {
namespace {

struct HubState {
  std::atomic<std::shared_ptr<ILoggerImplementation>> loggerImpl;
  LogObservers newLog;
};

HubState& state() {
  static HubState instance;
  return instance;
}

}  // namespace

void LoggerHub::Log(std::string_view category, varnok::LogSeverity severity,
                    std::string_view message) {
  auto& s = state();
  std::shared_ptr<ILoggerImplementation> impl = s.loggerImpl.load();
  if (!impl) {
    // Threads racing here may both resolve; the first stored result is what every caller uses.
    // An empty result is not kept, so a later line tries again.
    auto resolved = varnok::game::Injector::Get<ILoggerImplementation>();
    if (s.loggerImpl.compare_exchange_strong(impl, resolved)) impl = std::move(resolved);
  }
  if (impl) impl->Log(category, severity, message);
  if (s.newLog.HasObservers()) s.newLog.Notify(category, severity, LocalNow(), message);
}

LogObservers& LoggerHub::NewLog() { return state().newLog; }

void LoggerHub::ResetForTests() { state().loggerImpl.store(nullptr); }

}  // namespace VarnokGames::Logging
