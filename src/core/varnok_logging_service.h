// The logging service created at boot: it routes the category loggers to the engine log.
#pragma once

namespace VarnokGames::Logging {

class VarnokLoggingService {
 public:
  // Created on first use; creating it configures the route.
  static VarnokLoggingService& Instance();

  // Configures the route again, so that it holds even after the registry configuration was reset.
  void Initialize();

 private:
  VarnokLoggingService();
};

}  // namespace VarnokGames::Logging
