// Recomputing the permanent boosts, as the boot sequence asks for it. The boosts module replaces
// the stand-in.
#pragma once

namespace varnok::boosts {

class IPremiumBoosts {
 public:
  virtual ~IPremiumBoosts() = default;
  virtual void Reset() = 0;
};

class StandInPremiumBoosts final : public IPremiumBoosts {
 public:
  void Reset() override { ++resets; }
  int resets = 0;
};

}  // namespace varnok::boosts
