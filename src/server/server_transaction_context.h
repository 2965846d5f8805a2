// Where the server applies transactions: server side, in the environment of the endpoint.
#pragma once

#include "gamedb/transaction_context.h"

namespace varnok::server {

class ServerTransactionContext final : public gamedb::ITransactionContext {
 public:
  explicit ServerTransactionContext(bool liveEnvironment) : liveEnvironment(liveEnvironment) {}

  bool IsLiveEnvironment() const override { return liveEnvironment; }
  bool IsServerSide() const override { return true; }

 private:
  bool liveEnvironment;
};

}  // namespace varnok::server
