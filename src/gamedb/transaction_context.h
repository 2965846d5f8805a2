// What a transaction may ask about where it runs.
#pragma once

namespace varnok::gamedb {

class ITransactionContext {
 public:
  virtual ~ITransactionContext() = default;
  virtual bool IsLiveEnvironment() const = 0;
  virtual bool IsServerSide() const = 0;
};

// Every transaction on the device runs with this context.
class ClientTransactionContext final : public ITransactionContext {
 public:
  bool IsLiveEnvironment() const override { return true; }
  bool IsServerSide() const override { return false; }
};

}  // namespace varnok::gamedb
